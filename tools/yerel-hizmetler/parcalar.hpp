#pragma once

#include <filesystem>
#include <string>

#include "core/sonuc.hpp"
#include "taklitler/dagitim_sahnesi.hpp"
#include "taklitler/ed25519.hpp"
#include "taklitler/yerel_sunucu.hpp"

// The pieces of the local world that are its own (the stand-ins it shares with the tests live in
// tools/taklitler).
namespace velto::dunya {

// The Ed25519 key in `dosya` (PKCS#8 PEM, as `openssl genpkey -algorithm ed25519` writes it);
// when the file does not exist a new key is made and written there first (mode 0600).
Sonuc<deneme::AnahtarCifti> pem_anahtari(const std::filesystem::path& dosya);

// Publishes the mod index made at build time (`klasor`/dizin.json, see dunya-uret.mjs) on the
// signed-distribution host: every package and icon under "/files/", each version's file object
// with address, SHA-256, size and (for signed packages) the minisign signature. Gives the number
// of projects.
Sonuc<int> modlari_yayinla(deneme::DagitimSahnesi& sahne, const std::filesystem::path& klasor);

// Serves the files under `klasor` at their relative paths (the Mojang file set made when the
// development build was configured, laid out as the servers' paths). Paths with ".." or a
// backslash answer 404.
void klasoru_sun(deneme::YerelSunucu& sunucu, const std::filesystem::path& klasor);

// A Minecraft server (the minecraft-protocol npm package, tests/npm/durum_sunucusu.js) on
// 127.0.0.1 and `port` (0: a free one). It ends by itself once this process has gone (it watches
// its parent). Gives the port it listens on.
Sonuc<int> durum_sunucusu_baslat(int port);

}  // namespace velto::dunya

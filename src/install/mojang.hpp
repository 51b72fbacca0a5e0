#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the vanilla Minecraft files come from: Mojang's three public servers, the pinned version
// document, and an existing Minecraft installation of the player that is read as a source of
// identical files.
namespace velto {

struct MojangKaynaklari {
  std::string paket_sunucusu;       // version document: "https://" + metadata host
  std::string kaynak_sunucusu;      // asset objects: "https://" + resources host
  std::string launcher_sunucusu;    // Java runtime list: "https://" + launcher metadata host
  std::string surum_sha1;           // SHA-1 of the version document
  std::filesystem::path minecraft;  // the existing ".minecraft", only ever read
};

// The inputs of mojang_kaynaklari, apart so every case can be tested.
struct MojangGirdisi {
  bool deneme = false;
  std::optional<std::string> velto_mojang;       // test mode only: replaces all three servers
  std::optional<std::string> velto_mojang_sha1;  // test mode only: replaces the pinned SHA-1
  std::optional<std::filesystem::path> appdata;  // APPDATA
};

// The built-in servers and pinned SHA-1 of this build. In test mode VELTO_MOJANG (a base address
// such as "https://127.0.0.1:8443") stands for all three servers and VELTO_MOJANG_SHA1 for the
// pinned SHA-1, so a developer run can use local stand-ins. ".minecraft" lies in APPDATA; without
// APPDATA it is the relative path ".minecraft". The application's context reads the inputs.
MojangKaynaklari mojang_kaynaklari_sec(const MojangGirdisi& girdi);

// The asset object address: server + "/" + first two characters of the hash + "/" + hash.
std::string varlik_adresi(std::string_view sunucu, std::string_view hash);

// The version document address: server + "/v1/packages/" + SHA-1 + "/26.3.json".
std::string surum_belgesi_adresi(const MojangKaynaklari& kaynaklar);

// The Java runtime list address on the launcher metadata server.
std::string java_listesi_adresi(const MojangKaynaklari& kaynaklar);

}  // namespace velto

/*
 * Chooses the servers, the pinned hash and the player's own Minecraft folder, then builds download
 * addresses from them. Server texts carry no trailing slash, because the address functions add it.
 */
#include "install/mojang.hpp"

#include "core/surum.hpp"
#include "velto/dagitim.hpp"

namespace velto {

namespace {

std::string https(std::string_view host) {
  return "https://" + std::string(host);
}

}  // namespace

MojangKaynaklari mojang_kaynaklari_sec(const MojangGirdisi& girdi) {
  MojangKaynaklari k{
      .paket_sunucusu = https(dagitim::mojang_paket_sunucusu),
      .kaynak_sunucusu = https(dagitim::mojang_kaynak_sunucusu),
      .launcher_sunucusu = https(dagitim::mojang_launcher_sunucusu),
      .surum_sha1 = std::string(dagitim::mc_surum_sha1),
      .minecraft =
          girdi.appdata ? *girdi.appdata / ".minecraft" : std::filesystem::path(".minecraft"),
  };
  // Outside test mode the two overrides are ignored even when they are set.
  if (!girdi.deneme) return k;
  if (girdi.velto_mojang) {
    k.paket_sunucusu = k.kaynak_sunucusu = k.launcher_sunucusu = *girdi.velto_mojang;
  }
  // This also changes the address, since `surum_belgesi_adresi` puts the hash in the path.
  if (girdi.velto_mojang_sha1) k.surum_sha1 = *girdi.velto_mojang_sha1;
  return k;
}

// A hash "ab12" gives server + "/ab/ab12".
std::string varlik_adresi(std::string_view sunucu, std::string_view hash) {
  return std::string(sunucu) + "/" + std::string(hash.substr(0, 2)) + "/" + std::string(hash);
}

std::string surum_belgesi_adresi(const MojangKaynaklari& kaynaklar) {
  return kaynaklar.paket_sunucusu + "/v1/packages/" + kaynaklar.surum_sha1 + "/" +
         std::string(minecraft_surumu) + ".json";
}

std::string java_listesi_adresi(const MojangKaynaklari& kaynaklar) {
  return kaynaklar.launcher_sunucusu +
         "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
}

}  // namespace velto

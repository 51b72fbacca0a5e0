#include "shell/komutlar/durum.hpp"

#include <string>

#include "shell/iletiler.hpp"
#include "status/durum.hpp"
#include "velto/dagitim.hpp"

namespace velto::komutlar {

namespace {

// The game server host of the deployment without a port of its own: that port (if any) is the
// API's; the game itself listens on the default port.
std::string oyun_sunucusu_adresi() {
  const std::string_view ana_makine = dagitim::oyun_sunucusu;
  return std::string(ana_makine.substr(0, ana_makine.rfind(':')));
}

}  // namespace

Cevap sunucu_durumu(const Argumanlar& argumanlar, Baglam&, Uygulama&) {
  const std::string adres = argumanlar.secimli_metin("adres").value_or(oyun_sunucusu_adresi());
  auto durum = velto::sunucu_durumu(adres);
  if (!durum) return metin_hatasi(ileti(durum.error()));
  return durum_json(*durum);
}

}  // namespace velto::komutlar

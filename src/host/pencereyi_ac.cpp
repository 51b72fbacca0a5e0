#include "host/pencereyi_ac.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "core/urun.hpp"
#include "host/iz.hpp"
#include "host/kopru.hpp"
#include "host/pencere.hpp"
#include "platform/tek_kopya.hpp"
#include "shell/isci_havuzu.hpp"
#include "shell/komutlar.hpp"

namespace velto {

int pencereyi_ac(const PencereSecenekleri& s, Baglam& baglam) {
  std::unique_ptr<Iz> iz;
  if (s.iz_dosyasi) iz = std::make_unique<Iz>(*s.iz_dosyasi);

  PencereOrtami ortam;
  ortam.veri_klasoru = baglam.veri / "webview";
  ortam.onbellek_klasoru = baglam.yerel_dizin() / "webview-onbellek";
  ortam.yukleyici_klasoru = baglam.webview2_yukleyici_klasoru();
  ortam.iz = iz.get();
  auto pencere = pencere_olustur(pencere_ayarlari(s.kurulum_sayfasi, baglam.deneme), ortam);
  if (!pencere) {
    std::cerr << urun_adi << " açılamadı: " << pencere.error() << '\n';
    return 1;
  }

  // A second start of the launcher finds this window by its title and asks it to the front.
  // The installer page's window carries another title and is never looked for.
  std::optional<platform::PencereIlani> ilan;
  if (!s.kurulum_sayfasi) {
    Pencere& p = **pencere;
    auto ilan_edildi = platform::PencereIlani::ilan_et(pencere_ayarlari(false, baglam.deneme).baslik, [&p] {
      p.ana_iplige_gonder([&p] {
        p.geri_getir();
        p.odakla();
      });
    });
    if (ilan_edildi) ilan.emplace(std::move(*ilan_edildi));
  }

  Kopru kopru(**pencere, baglam.deneme, iz.get());
  // The pool is left behind on purpose when commands still run: joining it would keep a closed
  // launcher alive until a download or an installation ends.
  auto* havuz = new IsciHavuzu();
  KomutYuzeyi komutlar(baglam, kopru, *havuz);
  kopru.komutlari_bagla(komutlar);

  const int kod = (*pencere)->calistir(kopru);
  if (kopru.suren_komutlar() > 0) {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(kod);
  }
  delete havuz;
  return kod;
}

}  // namespace velto

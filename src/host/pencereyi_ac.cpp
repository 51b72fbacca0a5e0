#include "host/pencereyi_ac.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "core/urun.hpp"
#include "host/iz.hpp"
#include "host/kopru.hpp"
#include "host/pencere.hpp"
#include "platform/sinyal.hpp"
#include "platform/tek_kopya.hpp"
#include "shell/isci_havuzu.hpp"
#include "shell/komutlar.hpp"

namespace velto {

namespace {

// How long a closed launcher waits for its commands to see the stop request and end.
constexpr std::chrono::milliseconds bekleme_siniri{2'000};

}  // namespace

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
  // Heap-held: left behind when some command does not end in time after the stop request.
  auto* havuz = new IsciHavuzu();
  std::optional<KomutYuzeyi> komutlar(std::in_place, baglam, kopru, *havuz);
  kopru.komutlari_bagla(*komutlar);

  // SIGINT and SIGTERM (a console's Ctrl+C on Windows) close the window as the player would.
  Pencere& p = **pencere;
  auto sinyal = platform::DurdurmaSinyali::dinle([&baglam, &p] {
    baglam.durdurma.durdur();
    p.ana_iplige_gonder([&p] { p.dongu_bitir(0); });
  });

  const int kod = p.calistir(kopru);
  // Downloads, the installation, the preparation and the game watch end within about a second;
  // a command without a stop request of its own (an API call waiting on the network) is not
  // waited for past that.
  baglam.durdurma.durdur();
  // (Answers still posted to the ended window's loop are dropped with it.)
  if (!havuz->bitmesini_bekle(bekleme_siniri)) {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(kod);
  }
  komutlar.reset();
  delete havuz;
  return kod;
}

}  // namespace velto

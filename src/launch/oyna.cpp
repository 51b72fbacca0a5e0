#include "launch/oyna.hpp"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/sunucu_adresi.hpp"
#include "core/olaylar.hpp"
#include "core/surum.hpp"
#include "core/utf8.hpp"
#include "install/kurulum.hpp"
#include "platform/baglanti.hpp"
#include "platform/dosya.hpp"
#include "platform/hata.hpp"

namespace velto {

namespace fs = std::filesystem;

namespace {

struct IstemciYeri {
  fs::path program;    // E
  fs::path kaynaklar;  // R
};

IstemciYeri istemci_yeri(const OyunOrtami& ortam) {
  if (ortam.gelistirici_istemcisi) {
    const fs::path& p = *ortam.gelistirici_istemcisi;
    return {p / "target" / "fast" / "kestrel-client.exe",
            p / ".local" / "kestrel-client" / std::string(minecraft_surumu)};
  }
  return {istemci_programi(ortam.yerel), kaynak_klasoru(ortam.yerel)};
}

std::string sistem_metni(const std::error_code& kod) {
  return platform::sistem_metni(kod);
}

Bos klasor_olustur(const fs::path& klasor) {
  std::error_code kod;
  fs::create_directories(klasor, kod);
  if (kod) return hata("Klasör açılamadı: " + sistem_metni(kod));
  return {};
}

// Writes the default settings once; a file already there is the player's and stays as it is.
Bos varsayilan_ayarlari_yaz(const fs::path& oyun) {
  const fs::path ayarlar = oyun / "options.txt";
  // A link counts as there (dangling or not): writing through it would reach outside the folder.
  auto tur = platform::yol_turu(ayarlar);
  if (!tur) return hata("Ayar yazılamadı: " + sistem_metni(tur.error()));
  if (*tur != platform::YolTuru::yok) return {};
  auto dosya = platform::DosyaTutamaci::ac(ayarlar, platform::Acilis::bosalt);
  if (!dosya) return hata("Ayar yazılamadı: " + sistem_metni(dosya.error()));
  if (auto yazildi = dosya->yaz(varsayilan_ayarlar); !yazildi) {
    return hata("Ayar yazılamadı: " + sistem_metni(yazildi.error()));
  }
  if (auto kapandi = dosya->kapat(); !kapandi) {
    return hata("Ayar yazılamadı: " + sistem_metni(kapandi.error()));
  }
  return {};
}

// Split at runs of Unicode white space.
std::vector<std::string> bosluklardan_bol(std::string_view metin) {
  std::vector<std::string> parcalar;
  std::string parca;
  for (std::size_t i = 0; i < metin.size();) {
    const Utf8Karakter k = utf8_karakter_oku(metin, i);
    if (k.gecerli && unicode_bosluk_mu(k.kod)) {
      if (!parca.empty()) parcalar.push_back(std::exchange(parca, {}));
    } else {
      parca.append(metin.substr(i, k.boy));
    }
    i += k.boy;
  }
  if (!parca.empty()) parcalar.push_back(std::move(parca));
  return parcalar;
}

void cagir(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool oyuncu_adi_gecerli_mi(std::string_view ad) {
  if (ad.size() < 3 || ad.size() > 16) return false;
  return std::all_of(ad.begin(), ad.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

fs::path oyun_dizini(const fs::path& veri) {
  return veri / "oyun";
}
fs::path istemci_evi(const fs::path& veri) {
  return veri / "ev";
}
fs::path launcher_dosyalari(const fs::path& veri) {
  return veri / "velto";
}
fs::path oyun_gunlugu(const fs::path& veri) {
  return veri / "oyun-cikti.log";
}

Sonuc<platform::Surec> oyunu_baslat(const std::string& ad, const std::optional<std::string>& sunucu,
                                    const OyunOrtami& ortam) {
  const IstemciYeri istemci = istemci_yeri(ortam);
  std::error_code kod;
  // The program must be a file of its own: a folder, a link or a junction does not count.
  const auto tur = platform::yol_turu(istemci.program);
  if (!tur || *tur != platform::YolTuru::dosya || !fs::is_directory(istemci.kaynaklar, kod)) {
    return hata("Oyun kurulu değil");
  }

  const fs::path oyun = oyun_dizini(ortam.veri);
  const fs::path ev = istemci_evi(ortam.veri);
  const fs::path gunluk = oyun_gunlugu(ortam.veri);
  if (auto tamam = klasor_olustur(oyun); !tamam) return Beklenmeyen(tamam.error());
  if (auto tamam = klasor_olustur(ev); !tamam) return Beklenmeyen(tamam.error());
  if (auto tamam = varsayilan_ayarlari_yaz(oyun); !tamam) return Beklenmeyen(tamam.error());

  // The mod pass reads the previous game's log, so it runs before the log is emptied.
  if (ortam.adimlar.bozuk_modlari_kapat) ortam.adimlar.bozuk_modlari_kapat(oyun, gunluk);

  auto log = platform::DosyaTutamaci::ac(gunluk, platform::Acilis::bosalt);
  if (!log) return hata("Günlük açılamadı: " + sistem_metni(log.error()));

  platform::Komut komut;
  komut.program = istemci.program;
  komut.argumanlar = {"--resources", istemci.kaynaklar, "--game-dir", oyun, "--name", ad};
  komut.calisma_klasoru = oyun;
  komut.ortam.push_back({"KESTREL_HOME", ev});
  komut.pencere = platform::Pencere::yok;
  komut.girdi = platform::GirdiYonu::miras;
  // Both streams go to one open file through two handles that share its position, so their
  // lines stay in the order written.
  komut.cikti = platform::AcikDosya{&*log};
  komut.hata = platform::CiktiIle{};
  if (sunucu) {
    komut.argumanlar.emplace_back("--server");
    komut.argumanlar.emplace_back(*sunucu);
  }

  if (ortam.adimlar.kozmetik_kur) {
    if (auto tamam = ortam.adimlar.kozmetik_kur(); !tamam) return Beklenmeyen(tamam.error());
  }
  komut.ortam.push_back({"VELTO_HD", launcher_dosyalari(ortam.veri)});
  komut.ortam.push_back(
      {"VELTO_API", ortam.adimlar.api_adresi ? ortam.adimlar.api_adresi() : std::string()});

  if (ortam.deneme && ortam.oyun_ek) {
    for (std::string& parca : bosluklardan_bol(*ortam.oyun_ek)) {
      komut.argumanlar.emplace_back(std::move(parca));
    }
  }

  auto surec = platform::baslat(komut);
  if (!surec) return hata("Oyun açılamadı: " + surec.error());
  return surec;
}

void oyun_izle(platform::Surec istemci, std::atomic<bool>& oyun_acik, bool deneme,
               OyunPenceresi pencere, const DurdurmaIstegi& durdurma,
               const std::function<void(std::function<void()>)>& izleme_yeri) {
  if (pencere.olay) pencere.olay(oyun_acildi_olayi, nullptr);
  if (!deneme) cagir(pencere.kucult);

  // Held by a shared pointer: the places a watch may run take copyable work only.
  struct Izleme {
    platform::Surec istemci;
    OyunPenceresi pencere;
  };
  auto izleme = std::make_shared<Izleme>(Izleme{std::move(istemci), std::move(pencere)});
  auto izle = [izleme, &oyun_acik, deneme, durdurma] {
    std::int32_t kod = -1;
    for (;;) {
      auto bitti = izleme->istemci.bitti_mi();
      if (!bitti) break;
      if (*bitti) {
        kod = **bitti;
        break;
      }
      // The stop ends the watch, not the game.
      if (durdurma.bekle(izleme_araligi)) return;
    }
    // The flag goes first: a page reacting to the event already sees the game closed.
    oyun_acik.exchange(false);
    if (!deneme) cagir(izleme->pencere.geri_getir_ve_odakla);
    if (izleme->pencere.olay) izleme->pencere.olay(oyun_kapandi_olayi, kod);
  };
  if (izleme_yeri) return izleme_yeri(std::move(izle));
  std::thread(std::move(izle)).detach();
}

Bos oyna(const std::string& ad, const std::optional<std::string>& sunucu,
         std::atomic<bool>& oyun_acik, const OyunOrtami& ortam, const OyunPenceresi& pencere) {
  if (sunucu && !sunucu_adresi_coz(*sunucu)) return hata("Sunucu adresi geçersiz");
  if (!oyuncu_adi_gecerli_mi(ad)) return hata("Oyuncu adı 3-16 harf, rakam ya da _ olmalı");
  // The flag stays set when it already was: it belongs to the running game.
  if (oyun_acik.exchange(true)) return hata("Oyun zaten açık");
  // From here the flag is this launch's until the watch takes it. Whatever ends the launch
  // otherwise, an error or something thrown on the way (the command layer turns that into an
  // answer), gives it back: a flag left set would refuse every later launch and mod command.
  struct BayrakBekcisi {
    std::atomic<bool>& bayrak;
    bool devredildi = false;
    ~BayrakBekcisi() {
      if (!devredildi) bayrak.exchange(false);
    }
  } bekci{oyun_acik};

  auto baslat = [&]() -> Sonuc<platform::Surec> {
    if (!ortam.gelistirici_istemcisi && ortam.adimlar.oyunu_kur) {
      if (auto kuruldu = ortam.adimlar.oyunu_kur(); !kuruldu) {
        return Beklenmeyen(kuruldu.error());
      }
    }
    // A launcher that is closing starts no game.
    if (ortam.durdurma.istendi_mi()) return hata(std::string(kurulum_durduruldu));
    return oyunu_baslat(ad, sunucu, ortam);
  };
  auto istemci = baslat();
  if (!istemci) return Beklenmeyen(istemci.error());
  bekci.devredildi = true;
  oyun_izle(std::move(*istemci), oyun_acik, ortam.deneme, pencere, ortam.durdurma,
            ortam.izleme_yeri);
  return {};
}

}  // namespace velto

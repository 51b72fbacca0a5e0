#include "shell/baglam.hpp"

#include "base/http.hpp"
#include "core/surum.hpp"
#include "core/urun.hpp"
#include "platform/gecici.hpp"
#include "platform/imza.hpp"
#include "platform/klasorler.hpp"
#include "platform/sistem.hpp"
#include "platform/surec.hpp"
#include "platform/webview.hpp"
#include "platform/yollar.hpp"
#include "shell/ortam.hpp"
#include "social/api.hpp"
#include "velto/dagitim.hpp"

namespace velto {

namespace fs = std::filesystem;

fs::path Baglam::yerel_dizin() const {
  return yerel_dizin_hesapla(deneme, veri, ortam.localappdata()).value_or(fs::path());
}

fs::path Baglam::kurulu_exe() const {
  return yerel_dizin() / (std::string(urun_adi) + ".exe");
}

fs::path Baglam::webview2_yukleyici_klasoru() const {
  return yerel_dizin() / setup::webview2_yukleyici_klasoru;
}

std::string Baglam::yayin_adresi() const {
  return yayin_adresi_sec(deneme, ortam.metin("VELTO_DAGITIM"));
}

YayinKaynagi Baglam::yayin_kaynagi() const {
  return [this](const fs::path& veri_dizini) {
    return yayin_al(veri_dizini, yayin_anahtari, yayin_adresi(), durdurma.istek());
  };
}

MojangKaynaklari Baglam::mojang_kaynaklari() const {
  return mojang_kaynaklari_sec({
      .deneme = deneme,
      .velto_mojang = ortam.metin("VELTO_MOJANG"),
      .velto_mojang_sha1 = ortam.metin("VELTO_MOJANG_SHA1"),
      .appdata = ortam.yol("APPDATA"),
  });
}

KurulumOrtami Baglam::kurulum_ortami() const {
  KurulumOrtami o;
  o.yayin = yayin_kaynagi();
  o.mojang = mojang_kaynaklari();
  o.bekle = bekle;
  o.durdurma = durdurma.istek();
  return o;
}

GuncellemeOrtami Baglam::guncelleme_ortami() const {
  Sonuc<fs::path> calisan = platform::calisan_program();
  return GuncellemeOrtami{
      .yerel = yerel_dizin(),
      .kurulu = kurulu_exe(),
      .calisan = calisan ? *calisan : fs::path(),
      .surec_kimligi = platform::bu_surecin_kimligi(),
      .tasi = GuncellemeOrtami::varsayilan_tasi,
      .bekle = bekle,
      .durdurma = durdurma.istek(),
  };
}

setup::KurulumOrtami Baglam::yerlestirme_ortami() const {
  const fs::path yerel = yerel_dizin();
  return setup::KurulumOrtami{
      .yerel = yerel,
      .kurulu = kurulu_exe(),
      .masaustu = deneme ? std::optional(yerel) : platform::masaustu_klasoru(),
      .baslat_menusu = deneme ? std::nullopt : platform::baslat_menusu_programlari(),
      .deneme = deneme,
      .surum = std::string(program_surumu),
      .web_sitesi = std::string(dagitim::web_sitesi),
      .calisan = platform::calisan_program(),
      .surec_kimligi = platform::bu_surecin_kimligi(),
  };
}

setup::WebView2Ortami Baglam::webview2_ortami() const {
  return setup::WebView2Ortami{
      .yokla = [klasor = webview2_yukleyici_klasoru()] { return platform::webview_surumu(klasor); },
      .adres = std::string(setup::webview2_adresi),
      .gecici = platform::gecici_klasoru(),
      .dogrula = platform::microsoft_imzali,
  };
}

std::string Baglam::api_tabani() const {
  return sosyal::api_adresi(deneme, ortam.metin("VELTO_ARKADAS"), dagitim::oyun_sunucusu);
}

std::string Baglam::site_adresi() const {
  return sosyal::site_adresi(deneme, ortam.metin("VELTO_SITE"), dagitim::web_sitesi);
}

OrtamKaynagi surecin_ortami() {
  return OrtamKaynagi{
      .metin = [](std::string_view ad) { return platform::ortam_degiskeni(ad); },
      .yol = [](std::string_view ad) { return platform::ortam_yolu(ad); },
      .localappdata = [] { return platform::localappdata_klasoru(); },
  };
}

namespace {

// In test mode the mod index can be trusted from a local host: the root-keys text in
// VELTO_DENEME_KOK_ANAHTARLAR and one base template in VELTO_DENEME_DAGITIM_TABANI, both needed.
// Outside test mode neither is read.
mods::DizinKaynagi dizin_kaynagi(bool deneme, const OrtamKaynagi& ortam) {
  if (!deneme) return mods::yerlesik_dizin_kaynagi();
  auto kok = ortam.metin("VELTO_DENEME_KOK_ANAHTARLAR");
  auto taban = ortam.metin("VELTO_DENEME_DAGITIM_TABANI");
  if (!kok || !taban) return mods::yerlesik_dizin_kaynagi();
  return {.kok_anahtarlar = std::move(*kok), .tabanlar = {std::move(*taban)}, .saat = {}};
}

}  // namespace

Baglam surecin_baglami() {
  const bool deneme = deneme_mi();
  OrtamKaynagi ortam = surecin_ortami();
  mods::DizinKaynagi mod_dizini = dizin_kaynagi(deneme, ortam);
  // OpenSSL's own variables, for every client of the process: a deployment or a test peer may
  // bring its own authority.
  auto yol_metni = [&ortam](std::string_view ad) {
    return ortam.yol(ad).value_or(std::filesystem::path()).string();
  };
  http::guven_kaynaklarini_ayarla({yol_metni("SSL_CERT_FILE"), yol_metni("SSL_CERT_DIR")});
  // Test peers bring their own authority in SSL_CERT_FILE. Where the program trusts the system's
  // store alone (Windows), that file is trusted on top of it, in test mode only, so programs a
  // test starts reach the test's servers as they do on Linux.
  if (deneme && platform::sistem_sertifika_deposu) {
    if (auto pem = ortam.metin("SSL_CERT_FILE"); pem && !pem->empty()) {
      (void)http::guvenilir_ca_ekle(platform::utf8_yol(*pem));
    }
  }
  // Resolved once per context: the process builds one at its entry.
  const Sonuc<fs::path> veri = veri_dizini_coz({.deneme = deneme,
                                                .velto_veri = ortam.yol("VELTO_VERI"),
                                                .appdata = platform::appdata_klasoru()});
  std::optional<std::string> klasor_hatasi;
  if (!veri) {
    klasor_hatasi = veri.error();
  } else if (auto yerel = yerel_dizin_hesapla(deneme, *veri, ortam.localappdata()); !yerel) {
    klasor_hatasi = yerel.error();
  }
  return Baglam{
      .deneme = deneme,
      .veri = veri.value_or(fs::path()),
      .klasor_hatasi = std::move(klasor_hatasi),
      .ortam = std::move(ortam),
      .yayin_anahtari = std::string(dagitim::yayin_anahtari),
      .saat = {},
      .bekle = {},
      .mod_dizini = std::move(mod_dizini),
  };
}

}  // namespace velto

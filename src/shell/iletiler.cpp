/*
 * Turns an error from the lower layers into the sentence shown to the player. ileti looks the
 * error's reason up in a constant table and doldur puts the detail into the sentence found. Errors
 * without a table entry fall back to their kind or their bare detail.
 */
#include "shell/iletiler.hpp"

#include <array>
#include <string_view>

#include "mods/hatalar.hpp"
#include "setup/hatalar.hpp"
#include "social/hatalar.hpp"
#include "status/hatalar.hpp"

namespace velto {

namespace {

// A sentence with at most one "{}", which the detail fills.
struct Kalip {
  // The key compared with Hata::neden. It is a view, so it must refer to text that lives as long
  // as the program, as a constant does.
  std::string_view neden;
  std::string_view metin;
};

namespace mn = mods::neden;

// The array's size is deduced, so a new sentence needs only a new row. The search stops at the
// first match, so a second row with the same reason would never be reached.
constexpr std::array kaliplar = {
    // The mod index.
    Kalip{mn::liste_dogrulanamadi, "Mod listesi doğrulanamadı: {}"},
    Kalip{mn::liste_turu, "Mod listesi beklenen türde değil"},
    Kalip{mn::dizin_cok_buyuk, "Dizin çok büyük"},
    Kalip{mn::dizin_indirilemedi, "Mod dizini indirilemedi"},
    Kalip{mn::dizin_uyusmuyor, "Mod dizini imzalı listeyle uyuşmuyor"},
    Kalip{mn::dizin_okunamadi, "Mod dizini okunamadı: {}"},
    Kalip{mn::dizin_bicimi, "Mod dizininin biçimi değişmiş; launcher güncellenmeli"},
    // Choosing, downloading and proving a package.
    Kalip{mn::proje_yok, "Bu paket dizinde yok"},
    Kalip{mn::kimlik_gecersiz, "Paket kimliği geçersiz"},
    Kalip{mn::surum_yok, "Bu oyun sürümü için dosyası yok"},
    Kalip{mn::istemciye_uymuyor, "Bu paket bu istemcide çalışmıyor"},
    Kalip{mn::kayit_eksik, "Dizindeki kayıt eksik"},
    Kalip{mn::boyut_gecersiz, "Dosya boyutu geçersiz"},
    Kalip{mn::dosya_reddedildi, "Dizindeki dosya adı ya da adresi kabul edilmedi"},
    Kalip{mn::indirilemedi, "İndirilemedi: {}"},
    Kalip{mn::indirilen_uyusmuyor, "İndirilen dosya dizindekiyle uyuşmuyor"},
    Kalip{mn::imza_eksik, "Paketin imzası eksik"},
    Kalip{mn::anahtar_okunamadi, "Yazar anahtarı okunamadı: {}"},
    Kalip{mn::imza_okunamadi, "İmza okunamadı: {}"},
    Kalip{mn::imza_uyusmuyor, "Dosya yazarın imzasıyla uyuşmuyor"},
    Kalip{mn::paket_acilamadi, "Paket açılamadı: {}"},
    Kalip{mn::bildirim_yok, "Paketin bildirimi yok: {}"},
    Kalip{mn::bildirim_okunamadi, "Paketin bildirimi okunamadı: {}"},
    // Installing, removing and switching.
    Kalip{mn::gerekli_kurulamadi, "Bu mod {} modunu istiyor; o bu istemcide çalışmıyor."},
    Kalip{mn::elle_konmus, "{} klasörde zaten var (elle konmuş); önce onu kaldır"},
    Kalip{mn::paket_yuklu_degil, "Bu paket yüklü değil"},
    Kalip{mn::mod_yuklu_degil, "Bu mod yüklü değil"},
    Kalip{mn::oyunda_secilir, "Bu paket oyunun içinden seçilir"},
    Kalip{mn::iptal_edilmis, "Dizinden kaldırıldı: {}"},
    Kalip{mn::silinemedi, "Silinemedi: {}"},
    Kalip{mn::kayitlar_okunamadi,
          "Yüklü modların kaydı (velto-modlar.json) okunamadı; kayıtlar kaybolmasın diye dosyaya "
          "dokunulmadı: {}"},
    // The server list ping.
    Kalip{durum_neden::adres_gecersiz, "adres geçersiz"},
    Kalip{durum_neden::adres_cozulemedi, "adres çözülemedi"},
    Kalip{durum_neden::cevap_cok_buyuk, "cevap çok büyük"},
    Kalip{durum_neden::bozuk_sayi, "bozuk sayı"},
    Kalip{durum_neden::oyuncu_sayisi_yok, "oyuncu sayısı yok"},
    Kalip{durum_neden::baglanti_kapandi, "bağlantı kapandı"},
    // The launcher's own installation.
    Kalip{setup::neden::yerlestirilemedi, "Launcher yerine konamadı: {}"},
    // The cosmetics selection and the opener.
    Kalip{sosyal::neden::secim_gecersiz, "Geçersiz seçim"},
    Kalip{sosyal::neden::klasor_acilamadi, "Klasör açılamadı: {}"},
    Kalip{sosyal::neden::secim_yazilamadi, "Seçim yazılamadı: {}"},
    Kalip{sosyal::neden::hedef_bilinmiyor, "bilinmeyen hedef"},
};

// Only the template is searched, so a "{}" inside the detail stays as it is. A template without a
// placeholder drops the detail. For "Bu mod {} modunu istiyor" and the detail "abc", yer is 7: the
// first 7 characters, "abc" and the text from position 9 give "Bu mod abc modunu istiyor".
std::string doldur(std::string_view kalip, const std::string& ayrinti) {
  const auto yer = kalip.find("{}");
  if (yer == std::string_view::npos) return std::string(kalip);
  std::string metin(kalip.substr(0, yer));
  metin += ayrinti;
  // When "{}" ends the template, yer + 2 equals its length and substr gives an empty view instead
  // of throwing.
  metin += kalip.substr(yer + 2);
  return metin;
}

}  // namespace

std::string ileti(const Hata& hata) {
  // The reason takes precedence over the kind: an error with an unknown reason returns its detail
  // even if its kind is oyun_acik. The kind is looked at only when the reason is empty.
  if (!hata.neden.empty()) {
    for (const Kalip& k : kaliplar) {
      if (k.neden == hata.neden) return doldur(k.metin, hata.ayrinti);
    }
    return hata.ayrinti;
  }
  if (hata.tur == HataTuru::oyun_acik) return "Önce oyunu kapat";
  return hata.ayrinti;
}

}  // namespace velto

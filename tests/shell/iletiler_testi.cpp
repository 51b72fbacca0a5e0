// The player's sentences made from an error of the layers below: every named failure of the mods
// gives its sentence byte for byte, with the detail where the sentence takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mods/hatalar.hpp"
#include "setup/hatalar.hpp"
#include "shell/iletiler.hpp"
#include "social/hatalar.hpp"
#include "status/hatalar.hpp"

namespace velto {
namespace {

namespace mn = mods::neden;

// One error and the sentence the player must read for it. The tests in this file share the type
// and run the same loop: `ileti` turns `hata` into text, and the result must equal `ileti` of the
// row.
struct Ornek {
  // The braces fill the kind, then the detail, then the name of the failure. A row may stop early:
  // `{HataTuru::oyun_acik}` has neither detail nor name.
  Hata hata;
  // The whole expected text, with the detail already in its place where the sentence uses one.
  std::string ileti;
};

TEST(Iletiler, ModHatalarininCumleleri) {
  // The sentences treat the detail in four ways. It follows a colon ("Silinemedi: Permission
  // denied"), stands inside the sentence ("lib" gives "Bu mod lib modunu istiyor"), opens it ("a
  // b.kmod klasörde zaten var"), or is left out: "33554433 bytes" gives just "Dizin çok büyük".
  // Rows of the last sort still carry a detail, so a sentence that starts to print it fails here.
  const std::vector<Ornek> ornekler = {
      {{HataTuru::imza_reddi, "no verified registry list yet", mn::liste_dogrulanamadi},
       "Mod listesi doğrulanamadı: no verified registry list yet"},
      {{HataTuru::bozuk, "no registry body", mn::liste_turu}, "Mod listesi beklenen türde değil"},
      {{HataTuru::bozuk, "33554433 bytes", mn::dizin_cok_buyuk}, "Dizin çok büyük"},
      {{HataTuru::ag, "no base served it", mn::dizin_indirilemedi}, "Mod dizini indirilemedi"},
      {{HataTuru::bozuk, "13 bytes", mn::dizin_uyusmuyor}, "Mod dizini imzalı listeyle uyuşmuyor"},
      {{HataTuru::bozuk, "line 1: unexpected end", mn::dizin_okunamadi},
       "Mod dizini okunamadı: line 1: unexpected end"},
      {{HataTuru::bozuk, "schema 2", mn::dizin_bicimi},
       "Mod dizininin biçimi değişmiş; launcher güncellenmeli"},
      {{HataTuru::bulunamadi, "x", mn::proje_yok}, "Bu paket dizinde yok"},
      {{HataTuru::gecersiz, "X", mn::kimlik_gecersiz}, "Paket kimliği geçersiz"},
      {{HataTuru::bulunamadi, "x", mn::surum_yok}, "Bu oyun sürümü için dosyası yok"},
      {{HataTuru::gecersiz, "x", mn::istemciye_uymuyor}, "Bu paket bu istemcide çalışmıyor"},
      {{HataTuru::bozuk, "no url", mn::kayit_eksik}, "Dizindeki kayıt eksik"},
      {{HataTuru::bozuk, "size 0", mn::boyut_gecersiz}, "Dosya boyutu geçersiz"},
      {{HataTuru::bozuk, "../x.kmod", mn::dosya_reddedildi},
       "Dizindeki dosya adı ya da adresi kabul edilmedi"},
      {{HataTuru::ag, "https://h/x: status 404", mn::indirilemedi},
       "İndirilemedi: https://h/x: status 404"},
      {{HataTuru::bozuk, "12 bytes", mn::indirilen_uyusmuyor},
       "İndirilen dosya dizindekiyle uyuşmuyor"},
      {{HataTuru::imza_reddi, "no signature", mn::imza_eksik}, "Paketin imzası eksik"},
      {{HataTuru::imza_reddi, "the public key is 3 bytes, not 42", mn::anahtar_okunamadi},
       "Yazar anahtarı okunamadı: the public key is 3 bytes, not 42"},
      {{HataTuru::imza_reddi, "a signature has four lines", mn::imza_okunamadi},
       "İmza okunamadı: a signature has four lines"},
      {{HataTuru::imza_reddi, "does not verify", mn::imza_uyusmuyor},
       "Dosya yazarın imzasıyla uyuşmuyor"},
      {{HataTuru::bozuk, "Not a zip archive", mn::paket_acilamadi},
       "Paket açılamadı: Not a zip archive"},
      {{HataTuru::bozuk, "No such file", mn::bildirim_yok}, "Paketin bildirimi yok: No such file"},
      {{HataTuru::bozuk, "line 2", mn::bildirim_okunamadi}, "Paketin bildirimi okunamadı: line 2"},
      {{HataTuru::ag, "lib", mn::gerekli_kurulamadi},
       "Bu mod lib modunu istiyor; o bu istemcide çalışmıyor."},
      {{HataTuru::yazma, "a b.kmod", mn::elle_konmus},
       "a b.kmod klasörde zaten var (elle konmuş); önce onu kaldır"},
      {{HataTuru::bulunamadi, "x", mn::paket_yuklu_degil}, "Bu paket yüklü değil"},
      {{HataTuru::bulunamadi, "x", mn::mod_yuklu_degil}, "Bu mod yüklü değil"},
      {{HataTuru::gecersiz, "x", mn::oyunda_secilir}, "Bu paket oyunun içinden seçilir"},
      {{HataTuru::gecersiz, "kötü sürüm", mn::iptal_edilmis}, "Dizinden kaldırıldı: kötü sürüm"},
      {{HataTuru::yazma, "Permission denied", mn::silinemedi}, "Silinemedi: Permission denied"},
      {{HataTuru::bozuk, "oyun/velto-modlar.json: not an object", mn::kayitlar_okunamadi},
       "Yüklü modların kaydı (velto-modlar.json) okunamadı; kayıtlar kaybolmasın diye dosyaya "
       "dokunulmadı: oyun/velto-modlar.json: not an object"},
  };
  for (const Ornek& o : ornekler) {
    // The name of the failure goes into the message, because a loop over a table would not
    // otherwise tell which row broke.
    EXPECT_EQ(ileti(o.hata), o.ileti) << o.hata.neden;
  }
}

TEST(Iletiler, SunucuDurumuHatalarininCumleleri) {
  namespace dn = durum_neden;
  // The named rows drop their detail: "1000001 bytes" becomes "cevap çok büyük". The last row has
  // no name, so its detail is the whole text. The sunucu_durumu tests expect several of these same
  // sentences as the "hata" member, so a changed wording has to change in both places.
  const std::vector<Ornek> ornekler = {
      {{HataTuru::gecersiz, "h:0", dn::adres_gecersiz}, "adres geçersiz"},
      {{HataTuru::bulunamadi, "no address for h", dn::adres_cozulemedi}, "adres çözülemedi"},
      {{HataTuru::bozuk, "1000001 bytes", dn::cevap_cok_buyuk}, "cevap çok büyük"},
      {{HataTuru::bozuk, "six bytes", dn::bozuk_sayi}, "bozuk sayı"},
      {{HataTuru::bozuk, "no players", dn::oyuncu_sayisi_yok}, "oyuncu sayısı yok"},
      {{HataTuru::ag, "closed", dn::baglanti_kapandi}, "bağlantı kapandı"},
      {{HataTuru::ag, "Connection refused"}, "Connection refused"},
  };
  for (const Ornek& o : ornekler) {
    EXPECT_EQ(ileti(o.hata), o.ileti) << o.hata.neden;
  }
}

TEST(Iletiler, SosyalHatalarinCumleleri) {
  namespace sn = sosyal::neden;
  // The two refused choices hide what was sent: "Sifre" must not appear in "bilinmeyen hedef". The
  // two file failures keep the system's text after the colon, since it tells the player what to
  // put right. The unnamed row falls back to its detail.
  const std::vector<Ornek> ornekler = {
      {{HataTuru::gecersiz, R"({"mod":"hizli"})", sn::secim_gecersiz}, "Geçersiz seçim"},
      {{HataTuru::yazma, "Not a directory", sn::klasor_acilamadi},
       "Klasör açılamadı: Not a directory"},
      {{HataTuru::disk_dolu, "No space left on device", sn::secim_yazilamadi},
       "Seçim yazılamadı: No space left on device"},
      {{HataTuru::gecersiz, "Sifre", sn::hedef_bilinmiyor}, "bilinmeyen hedef"},
      {{HataTuru::ic, "No such file"}, "No such file"},
  };
  for (const Ornek& o : ornekler) {
    EXPECT_EQ(ileti(o.hata), o.ileti) << o.hata.neden;
  }
}

TEST(Iletiler, LauncherKurulumuHatalarininCumleleri) {
  // The first two rows share a name but differ in kind, yazma and disk_dolu, and get the same
  // opening. The name picks the sentence, and only the detail after the colon differs.
  const std::vector<Ornek> ornekler = {
      {{HataTuru::yazma, "Permission denied", setup::neden::yerlestirilemedi},
       "Launcher yerine konamadı: Permission denied"},
      {{HataTuru::disk_dolu, "No space left on device", setup::neden::yerlestirilemedi},
       "Launcher yerine konamadı: No space left on device"},
      {{HataTuru::ic, "Program yolu alınamadı"}, "Program yolu alınamadı"},
  };
  for (const Ornek& o : ornekler) {
    EXPECT_EQ(ileti(o.hata), o.ileti) << o.hata.neden;
  }
}

// Without a name the kind says it where it has a sentence; otherwise the detail is the text (a
// system error text, the signed distribution's refusal). A name this table does not know never
// gives an empty answer.
TEST(Iletiler, AdsizHatalar) {
  // oyun_acik has a sentence of its own, so "the game runs" is not shown and a missing detail does
  // no harm. The yazma and bozuk rows have no name and return their detail unchanged. The last row
  // has a name that no sentence belongs to, and it too must fall back to the detail, "entry x".
  const std::vector<Ornek> ornekler = {
      {{HataTuru::oyun_acik, "the game runs"}, "Önce oyunu kapat"},
      {{HataTuru::oyun_acik}, "Önce oyunu kapat"},
      {{HataTuru::yazma, "oyun/kestrel-mods.txt: No space left on device"},
       "oyun/kestrel-mods.txt: No space left on device"},
      {{HataTuru::bozuk, "the manifest is not valid UTF-8"}, "the manifest is not valid UTF-8"},
      {{HataTuru::bulunamadi, "entry x", "baska.bilinmeyen"}, "entry x"},
  };
  for (const Ornek& o : ornekler) {
    // Kind and detail identify the row here, since nearly all of these errors have no name to
    // print.
    EXPECT_EQ(ileti(o.hata), o.ileti) << tur_adi(o.hata.tur) << " " << o.hata.ayrinti;
  }
}

}  // namespace
}  // namespace velto

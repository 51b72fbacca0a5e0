/*
 * Keeps the player's login in one JSON file under the data folder and hands pages and folders to a
 * caller-supplied opener. Login asks the API first and writes the token and name to disk only
 * after a usable answer; later reads and logout start from that file. Nothing is cached in memory,
 * so each call sees what the disk holds at that moment.
 */
#include "social/hesap.hpp"

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "platform/hata.hpp"
#include "platform/yollar.hpp"
#include "social/klasor.hpp"

namespace velto::sosyal {

namespace {

// The account file is a few hundred bytes; anything much larger is not one.
constexpr std::uint64_t hesap_siniri = 1'000'000;

// Gives disk failures the same {kod, hata} shape as API failures, so a caller of the login handles
// one error type.
Beklenmeyen<Json> dosya_hatasi_nesnesi(std::string_view metin, const std::error_code& kod) {
  return api_hata("dosya", std::string(metin) + " " + platform::sistem_metni(kod));
}

}  // namespace

fs::path velto_klasoru(const fs::path& veri_dizini) {
  return veri_dizini / "velto";
}

fs::path hesap_yolu(const fs::path& veri_dizini) {
  return velto_klasoru(veri_dizini) / "hesap.json";
}

// A file that cannot be read or parsed, or that lacks either text member, counts as no account, so
// a damaged file looks the same as being logged out.
std::optional<Hesap> hesap_oku(const fs::path& veri_dizini) {
  auto metin = dosya_oku(hesap_yolu(veri_dizini), hesap_siniri);
  if (!metin) return std::nullopt;
  auto nesne = json_oku(*metin);
  if (!nesne) return std::nullopt;
  auto jeton = uye_metin(*nesne, "jeton");
  auto ad = uye_metin(*nesne, "ad");
  if (!jeton || !ad) return std::nullopt;
  return Hesap{std::move(*jeton), std::move(*ad)};
}

std::optional<std::string> ark_hesap(const fs::path& veri_dizini) {
  auto hesap = hesap_oku(veri_dizini);
  if (!hesap) return std::nullopt;
  return std::move(hesap->ad);
}

Sonuc<std::string, Json> ark_giris(const fs::path& veri_dizini,
                                           const std::string& api_tabani, const std::string& ad,
                                           const std::string& sifre,
                                           const std::optional<std::string>& kod) {
  Json govde = Json::object();
  govde["ad"] = ad;
  govde["sifre"] = sifre;
  // Without a code the member is left out entirely, not sent as null.
  if (kod) govde["kod"] = *kod;
  ApiSonuc cevap = api_istegi(api_tabani, std::nullopt, "giris", govde);
  if (!cevap) return Beklenmeyen(std::move(cevap.error()));

  auto jeton = uye_metin(*cevap, "jeton");
  auto sunucudaki_ad = uye_metin(*cevap, "ad");
  // A successful status is not enough: without both texts nothing is written, and an earlier login
  // stays as it was.
  if (!jeton || !sunucudaki_ad) return api_hata("ag", anlasilmadi);

  if (auto sorun = klasoru_hazirla(velto_klasoru(veri_dizini))) {
    return dosya_hatasi_nesnesi("Klasör açılamadı:", sorun);
  }
  Json kayit = Json::object();
  kayit["jeton"] = *jeton;
  kayit["ad"] = *sunucudaki_ad;
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw here.
  const std::string metin = kayit.dump(-1, ' ', false, Json::error_handler_t::replace);
  const fs::path hedef = hesap_yolu(veri_dizini);
  if (auto sorun = atomik_yaz_yeni_kodlu(hedef, metin, platform::Erisim::yalniz_sahip)) {
    // The sibling may hold the token: it must not outlive the failed write. Only a file is ours
    // to remove (a folder of that name is what made the write fail).
    const fs::path gecici = yeni_yolu(hedef);
    std::error_code yoksay;
    // symlink_status does not follow links, so a link under that name is left alone too.
    if (fs::is_regular_file(fs::symlink_status(gecici, yoksay))) fs::remove(gecici, yoksay);
    return dosya_hatasi_nesnesi("Giriş kaydedilemedi:", sorun);
  }
  return std::move(*sunucudaki_ad);
}

// The token is read before the file goes, because the request still needs it. Deleting first makes
// the local logout independent of the server: the call may block or fail, and its result is
// ignored.
void ark_ayril(const fs::path& veri_dizini, const std::string& api_tabani) {
  auto hesap = hesap_oku(veri_dizini);
  if (!hesap) return;
  std::error_code yoksay;
  fs::remove(hesap_yolu(veri_dizini), yoksay);
  (void)api_istegi(api_tabani, hesap->jeton, "ayril", Json::object());
}

namespace {

// The opener's failure: its text is what the player is shown.
HSonuc<> ac_ve_bildir(const Acici& acici, const fs::path& hedef) {
  if (auto acildi = acici(hedef); !acildi) return hata(HataTuru::ic, std::move(acildi).error());
  return {};
}

}  // namespace

HSonuc<> ac(std::string_view hedef, const fs::path& veri_dizini, std::string_view site,
            std::string_view discord, const Acici& acici) {
  if (hedef == "sifre") {
    // The opener takes a path, so web addresses are wrapped in one as well.
    return ac_ve_bildir(acici, platform::utf8_yol(std::string(site) + "/giris.html#sifre"));
  }
  if (hedef == "kayit") {
    return ac_ve_bildir(acici, platform::utf8_yol(std::string(site) + "/giris.html#kayit"));
  }
  if (hedef == "discord") return ac_ve_bildir(acici, platform::utf8_yol(discord));
  if (hedef == "klasor") {
    if (auto sorun = klasoru_hazirla(veri_dizini)) {
      return hata(platform::disk_dolu_mu(sorun) ? HataTuru::disk_dolu : HataTuru::yazma,
                  platform::sistem_metni(sorun));
    }
    return ac_ve_bildir(acici, veri_dizini);
  }
  // Targets match exactly, case included; any other text opens nothing and is returned as the
  // error's detail.
  return hata(HataTuru::gecersiz, neden::hedef_bilinmiyor, std::string(hedef));
}

}  // namespace velto::sosyal

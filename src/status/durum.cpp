/*
 * Pings a game server and turns its answer into the status the player sees. sunucu_durumu parses
 * the address, resolves it, connects and gives the connection to durum_al, which sends the
 * request, reads the reply through Okuyucu and leaves the JSON to durum_metnini_coz. One deadline,
 * fixed before the lookup, bounds the lookup, the connect and each receive, so a slow early step
 * leaves less time for the later ones.
 */
#include "status/durum.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/json.hpp"
#include "base/sunucu_adresi.hpp"
#include "core/utf8.hpp"
#include "platform/soket.hpp"

namespace velto {

namespace {

using namespace std::chrono;
using nlohmann::json;

constexpr std::string_view png_onegi = "data:image/png;base64,";
constexpr std::string_view paragraf = "\xC2\xA7";  // "§"

// Seven bits go into each byte, lowest first, with the top bit set while more follow: 300 becomes
// AC 02. Zero still takes one byte, hence the do-while.
void varint_yaz(std::string& hedef, std::int32_t deger) {
  // Shifting must be unsigned: a negative int would keep shifting in sign bits and never reach
  // zero. This way -1 ends after five bytes, FF FF FF FF 0F.
  auto kalan = static_cast<std::uint32_t>(deger);
  do {
    auto bayt = static_cast<unsigned char>(kalan & 0x7F);
    kalan >>= 7;
    if (kalan != 0) bayt |= 0x80;
    hedef.push_back(static_cast<char>(bayt));
  } while (kalan != 0);
}

// The handshake (next state: status) and the status request, sent together in one write.
std::string istek(const SunucuAdresi& adres) {
  // The body is built apart because its length in bytes has to stand in front of it.
  std::string govde;
  varint_yaz(govde, 0);   // packet id: handshake
  varint_yaz(govde, -1);  // protocol version: none in particular
  varint_yaz(govde, static_cast<std::int32_t>(adres.ana_makine.size()));
  govde += adres.ana_makine;
  // The port goes high byte first: 25565 is sent as 63 DD.
  govde.push_back(static_cast<char>(adres.port >> 8));
  govde.push_back(static_cast<char>(adres.port & 0xFF));
  varint_yaz(govde, 1);  // next state: status
  std::string paket;
  varint_yaz(paket, static_cast<std::int32_t>(govde.size()));
  paket += govde;
  // The explicit length is needed: taken as a plain C string, the literal would end before its
  // zero byte.
  paket += std::string_view("\x01\x00", 2);  // status request: length 1, packet id 0
  return paket;
}

// A socket's or the name lookup's failure: its system text is what the player is shown.
Beklenmeyen<Hata> ag_hatasi(const platform::SoketHatasi& h) {
  return hata(HataTuru::ag, h.metin);
}

// Reads the answer through a buffer. Every receive waits at most the per-receive limit and never
// past the end of the whole exchange.
class Okuyucu {
 public:
  Okuyucu(platform::Baglanti& baglanti, milliseconds alma, steady_clock::time_point bitis)
      : baglanti_(baglanti), alma_(alma), bitis_(bitis) {}

  HSonuc<std::int32_t> varint() {
    std::uint32_t deger = 0;
    // Five groups of seven bits cover all 32; the fifth is shifted by 28, so its bits beyond the
    // 32nd fall away. A fifth byte that still announces another one is an error.
    for (int i = 0; i < 5; ++i) {
      auto bayt = bir_bayt();
      VELTO_DENE(bayt);
      deger |= static_cast<std::uint32_t>(*bayt & 0x7F) << (7 * i);
      if ((*bayt & 0x80) == 0) return static_cast<std::int32_t>(deger);
    }
    return hata(HataTuru::bozuk, durum_neden::bozuk_sayi, "a VarInt longer than five bytes");
  }

  // Receives until `sayi` unread bytes are there; bytes beyond them stay buffered for the next
  // read. Zero returns an empty string without receiving. The buffer grows to hold the whole
  // amount, so the caller must bound `sayi` first.
  HSonuc<std::string> baytlar(std::size_t sayi) {
    while (tampon_.size() - konum_ < sayi) VELTO_DENE(doldur());
    std::string sonuc = tampon_.substr(konum_, sayi);
    konum_ += sayi;
    return sonuc;
  }

 private:
  HSonuc<unsigned char> bir_bayt() {
    if (konum_ == tampon_.size()) VELTO_DENE(doldur());
    return static_cast<unsigned char>(tampon_[konum_++]);
  }

  HSonuc<> doldur() {
    const auto simdi = steady_clock::now();
    if (simdi >= bitis_) return ag_hatasi(platform::zaman_asimi_hatasi());
    // With 4000 ms allowed per receive and 1500 ms left of the exchange, this waits 1500 ms.
    const auto sure = std::min(alma_, duration_cast<milliseconds>(bitis_ - simdi));
    std::array<char, 64 * 1024> parca;
    auto gelen = baglanti_.al(parca, sure);
    if (!gelen) return ag_hatasi(gelen.error());
    // Zero bytes mean the peer closed its side. It must end the read here, or baytlar would keep
    // asking for bytes that never come.
    if (*gelen == 0) {
      return hata(HataTuru::ag, durum_neden::baglanti_kapandi, "the server closed the connection");
    }
    // The buffer is emptied only when all of it has been read. Otherwise new bytes go behind the
    // unread ones and konum_ keeps pointing at the right place.
    if (konum_ == tampon_.size()) {
      tampon_.clear();
      konum_ = 0;
    }
    tampon_.append(parca.data(), *gelen);
    return {};
  }

  // Borrowed, not owned: the connection must outlive the reader.
  platform::Baglanti& baglanti_;
  milliseconds alma_;
  steady_clock::time_point bitis_;
  std::string tampon_;
  // Index of the next unread byte. It never exceeds the buffer's size, so the subtraction in
  // baytlar cannot wrap.
  std::size_t konum_ = 0;
};

using Adresler = platform::SoketSonucu<std::vector<platform::AgAdresi>>;

// A system resolver cannot be interrupted, so it runs on a thread of its own that owns all it
// touches (a copy of the resolver, the name, the promise), and the ping stops waiting for it at
// `bitis`. A lookup left behind ends when the resolver gives up by itself; its answer goes
// nowhere.
Adresler sinirli_coz(const Cozumleyici& cozumleyici, const SunucuAdresi& adres,
                     steady_clock::time_point bitis) {
  // Shared, so that the task lives until both the thread and this function are done with it. A
  // future taken from a packaged_task does not wait in its destructor, as one from std::async
  // would, so giving up at the deadline really returns.
  auto is = std::make_shared<std::packaged_task<Adresler()>>(
      [cozumleyici, ana_makine = adres.ana_makine, port = adres.port] {
        return cozumleyici(ana_makine, port);
      });
  auto gelecek = is->get_future();
  // Starting a thread throws when the system has none to give; that becomes an ordinary socket
  // error.
  try {
    std::thread([is] { (*is)(); }).detach();
  } catch (const std::system_error& e) {
    return Beklenmeyen(platform::SoketHatasi{platform::SoketHatasi::Tur::diger, e.what()});
  }
  if (gelecek.wait_until(bitis) != std::future_status::ready) {
    return Beklenmeyen(platform::zaman_asimi_hatasi());
  }
  return gelecek.get();
}

HSonuc<SunucuDurumu> durum_al(platform::Baglanti& baglanti, const SunucuAdresi& adres,
                              milliseconds alma, steady_clock::time_point bitis) {
  const auto baslangic = steady_clock::now();
  if (auto gitti = baglanti.gonder(istek(adres)); !gitti) return ag_hatasi(gitti.error());

  Okuyucu okuyucu(baglanti, alma, bitis);
  VELTO_DENE(okuyucu.varint());  // the packet's length
  // Taken right after the length arrives, so waiting for the rest of the text and parsing it do
  // not count towards the ping.
  const auto ms = duration_cast<milliseconds>(steady_clock::now() - baslangic).count();
  VELTO_DENE(okuyucu.varint());  // the packet id, whatever it is
  auto metin_boyu = okuyucu.varint();
  VELTO_DENE(metin_boyu);
  // A negative length is no length at all.
  if (*metin_boyu < 0) {
    return hata(HataTuru::bozuk, durum_neden::bozuk_sayi, "a negative length of the status text");
  }
  // The cast relies on the check above, as a negative length would turn into a huge one. The
  // announced length is judged before the text is awaited: 1,000,000 passes, 1,000,001 is refused.
  if (static_cast<std::size_t>(*metin_boyu) > en_fazla_durum_metni) {
    return hata(HataTuru::bozuk, durum_neden::cevap_cok_buyuk,
                "a status text of " + std::to_string(*metin_boyu) + " bytes");
  }
  auto metin = okuyucu.baytlar(static_cast<std::size_t>(*metin_boyu));
  VELTO_DENE(metin);

  auto durum = durum_metnini_coz(*metin);
  if (!durum) return durum;
  durum->ms = static_cast<std::uint64_t>(std::max<milliseconds::rep>(0, ms));
  return durum;
}

// nlohmann's is_number_integer is also true for unsigned values, so those are tested first;
// otherwise 9223372036854775808 would come out negative. A number with a fraction part, even 20.0,
// gives none.
std::optional<std::int64_t> tam_sayi(const json& deger) {
  if (deger.is_number_unsigned()) {
    const auto u = deger.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
    return static_cast<std::int64_t>(u);
  }
  if (deger.is_number_integer()) return deger.get<std::int64_t>();
  return {};
}

// Whole characters only: stops before the first one that would take `hedef` past the cap.
void kodsuz_ekle(std::string& hedef, std::string_view metin) {
  std::size_t i = 0;
  while (i < metin.size()) {
    // "§aMerhaba" leaves "Merhaba". The character after the sign is skipped whole, so a multi-byte
    // one is not split, and a sign at the very end is dropped alone.
    if (metin.substr(i).starts_with(paragraf)) {
      i += paragraf.size();
      if (i < metin.size()) i += utf8_karakter_oku(metin, i).boy;
      continue;
    }
    const std::size_t boy = utf8_karakter_oku(metin, i).boy;
    if (hedef.size() + boy > motd_tavani) return;
    hedef.append(metin.substr(i, boy));
    i += boy;
  }
}

void topla(const json& deger, int seviye, std::string& hedef) {
  // Both limits are checked per value, not inside a string.
  // {"text":"A","extra":["B",{"text":"C"}]} gives "ABC", with "C" at level 4. Numbers, booleans
  // and null add nothing.
  if (seviye > en_derin_motd || hedef.size() > en_fazla_motd) return;
  if (deger.is_string()) {
    kodsuz_ekle(hedef, deger.get_ref<const std::string&>());
  } else if (deger.is_array()) {
    for (const json& oge : deger) topla(oge, seviye + 1, hedef);
  } else if (deger.is_object()) {
    if (auto metin = deger.find("text"); metin != deger.end()) topla(*metin, seviye + 1, hedef);
    if (auto ek = deger.find("extra"); ek != deger.end()) topla(*ek, seviye + 1, hedef);
  }
}

}  // namespace

std::string motd_metni(const json& aciklama) {
  std::string metin;
  topla(aciklama, 1, metin);
  return metin;
}

HSonuc<SunucuDurumu> durum_metnini_coz(std::string_view metin) {
  auto belge = json_oku(metin);
  if (!belge) return hata(HataTuru::bozuk, belge.error());

  std::optional<std::int64_t> cevrimici, en_fazla;
  if (belge->is_object()) {
    if (auto oyuncular = belge->find("players");
        oyuncular != belge->end() && oyuncular->is_object()) {
      if (auto o = oyuncular->find("online"); o != oyuncular->end()) cevrimici = tam_sayi(*o);
      if (auto m = oyuncular->find("max"); m != oyuncular->end()) en_fazla = tam_sayi(*m);
    }
  }
  // The counts are set only inside an object, so passing this check also proves that `belge` is
  // one for the lookups below.
  if (!cevrimici || !en_fazla) {
    return hata(HataTuru::bozuk, durum_neden::oyuncu_sayisi_yok,
                "players.online or players.max is missing or not a 64-bit integer");
  }

  SunucuDurumu durum;
  durum.cevrimici = *cevrimici;
  durum.en_fazla = *en_fazla;
  // From here on everything is optional: a missing or mistyped member leaves its field empty and
  // does not fail the ping.
  if (auto aciklama = belge->find("description"); aciklama != belge->end()) {
    durum.motd = motd_metni(*aciklama);
  }
  if (auto surum = belge->find("version"); surum != belge->end() && surum->is_object()) {
    if (auto ad = surum->find("name"); ad != surum->end() && ad->is_string()) {
      durum.surum = std::string(utf8_kes(ad->get_ref<const std::string&>(), surum_tavani));
    }
  }
  if (auto simge = belge->find("favicon"); simge != belge->end() && simge->is_string()) {
    const auto& s = simge->get_ref<const std::string&>();
    // Cut short, a data address would be a broken picture; too large, it is no icon at all.
    if (s.starts_with(png_onegi) && s.size() <= simge_tavani) durum.simge = s;
  }
  return durum;
}

HSonuc<SunucuDurumu> sunucu_durumu(std::string_view adres_metni, const DurumSureleri& sureler,
                                   const Cozumleyici& cozumleyici) {
  const auto adres = sunucu_adresi_coz(adres_metni);
  if (!adres) {
    return hata(HataTuru::gecersiz, durum_neden::adres_gecersiz, std::string(adres_metni));
  }

  const auto bitis = steady_clock::now() + sureler.toplam;
  auto adresler = sinirli_coz(cozumleyici, *adres, bitis);
  if (!adresler) return ag_hatasi(adresler.error());
  if (adresler->empty()) {
    return hata(HataTuru::bulunamadi, durum_neden::adres_cozulemedi,
                "no address for " + adres->ana_makine);
  }

  const auto kalan = duration_cast<milliseconds>(bitis - steady_clock::now());
  // The lookup may succeed just before the deadline. Less than a whole millisecond rounds down to
  // zero and counts as timed out, so the connect is given a positive limit.
  if (kalan <= milliseconds::zero()) return ag_hatasi(platform::zaman_asimi_hatasi());
  auto baglanti = platform::Baglanti::kur(adresler->front(), std::min(sureler.baglanma, kalan));
  if (!baglanti) return ag_hatasi(baglanti.error());
  return durum_al(*baglanti, *adres, sureler.alma, bitis);
}

nlohmann::ordered_json durum_json(const SunucuDurumu& durum) {
  nlohmann::ordered_json nesne;
  nesne["cevrimici"] = durum.cevrimici;
  nesne["en_fazla"] = durum.en_fazla;
  nesne["ms"] = durum.ms;
  nesne["motd"] = durum.motd;
  nesne["surum"] = durum.surum;
  // Without an icon the member is still written, as null, so the object has the same members each
  // time.
  nesne["simge"] = durum.simge ? nlohmann::ordered_json(*durum.simge) : nullptr;
  return nesne;
}

}  // namespace velto

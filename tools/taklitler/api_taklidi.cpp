/*
 * Runs an in-memory account and chat service behind routes registered on a local server, with one
 * shared, mutex-guarded state that both the HTTP handlers and the test-side methods of ApiTaklidi
 * read and change. A request passes from the route to api(), which checks the token and hands over
 * to a query method or to eylem(). Changes end in degistir(), which raises the version and wakes
 * status polls waiting on the condition variable. Accounts, tokens, skins and messages refer to
 * each other by lower-case name, so a name goes through kucuk() before a lookup.
 */
#include "taklitler/api_taklidi.hpp"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

namespace velto::deneme {

namespace {

using Json = nlohmann::ordered_json;

// Folds ASCII letters only, byte by byte and independent of the locale: "Ali_1" becomes "ali_1",
// while the bytes of a UTF-8 letter such as "Ö" stay as they are.
std::string kucuk(std::string s) {
  for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}

// dump() throws on strings that are not valid UTF-8, so texts put into the state by a test must be
// UTF-8 before an answer can carry them.
Cevap json_cevap(int durum, const Json& govde) {
  return {durum, govde.dump(), {{"Content-Type", "application/json"}}};
}

Cevap hata_cevabi(int durum, const char* kod, const char* metin) {
  return json_cevap(durum, Json{{"kod", kod}, {"hata", metin}});
}

Cevap jeton_hatasi() {
  return hata_cevabi(401, "jeton", "Oturumun kapandı, yeniden giriş yap");
}

// Decodes one query key or value: "a%20b+c" gives "a b c". A '%' without two hex digits after it
// is kept as plain text.
std::string yuzde_coz(std::string_view s) {
  std::string cikti;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned bayt = 0;
    // from_chars must stop exactly after the second digit. For "%4g" it stops after the 4, the
    // pointers differ, and the '%' is copied literally.
    if (s[i] == '%' && i + 2 < s.size() &&
        std::from_chars(s.data() + i + 1, s.data() + i + 3, bayt, 16).ptr == s.data() + i + 3) {
      cikti.push_back(static_cast<char>(bayt));
      i += 2;
    } else {
      cikti.push_back(s[i] == '+' ? ' ' : s[i]);
    }
  }
  return cikti;
}

// Splits the query part of a request target into decoded pairs: "/x?surum=5&y" gives surum → "5"
// and y → "". When a key is repeated the last value wins.
std::map<std::string, std::string> sorgu(const std::string& hedef) {
  std::map<std::string, std::string> degerler;
  const auto soru = hedef.find('?');
  if (soru == std::string::npos) return degerler;
  std::string_view kalan = std::string_view(hedef).substr(soru + 1);
  while (!kalan.empty()) {
    const auto ve = kalan.find('&');
    std::string_view cift = kalan.substr(0, ve);
    const auto esit = cift.find('=');
    // Decoding comes after the split at '&' and '=', so an encoded "%26" or "%3D" inside a value
    // does not cut it short.
    degerler[yuzde_coz(cift.substr(0, esit))] =
        esit == std::string_view::npos ? "" : yuzde_coz(cift.substr(esit + 1));
    if (ve == std::string_view::npos) break;
    kalan.remove_prefix(ve + 1);
  }
  return degerler;
}

// Messages of all conversations share one list in rising id order; paging in mesajlari_ver relies
// on that order.
struct Mesaj {
  long long id;
  long long zaman;
  std::string gonderen, alici;  // lower-case keys
  std::string tur;              // "yazi", "oyun", "takim"
  std::string metin;
};

struct Oyuncu {
  std::string ad;  // the account's own spelling
  std::string sifre;
  // Without a value the account logs in with the password alone.
  std::optional<std::string> iki_adim;
  std::set<std::string> arkadaslar;  // lower-case keys
  std::set<std::string> gelen;       // incoming requests
  std::set<std::string> engelli;
  std::map<std::string, int> okunmamis;  // from → count
  std::string secim = "hazir";
  // Whatever JSON the client last sent, stored and returned unread; null until then.
  Json esya = nullptr;
  // These keys are also the list of accepted ones: the "ayar" action ignores a privacy key that is
  // not here already.
  Json gizlilik = {{"istek", true}, {"gorun", true}, {"davet", true}};
  int deri_surumu = 0;
};

}  // namespace

// The mutex is not recursive. Methods here expect it to be held, except giris, durum_yokla and
// api, which take it themselves.
struct ApiTaklidi::Durum {
  Ayarlar ayarlar;
  mutable std::mutex kilit;
  std::condition_variable degisti;
  bool kapandi = false;
  long long surum = 1;
  // Raised and lowered under the lock around the wait in durum_yokla.
  int bekleyen = 0;
  long long sonraki_mesaj = 1;
  std::map<std::string, Oyuncu> oyuncular;      // by lower-case name
  std::map<std::string, std::string> jetonlar;  // token → lower-case name
  // Tokens stay here after they end; jetonlar() filters them against the map of valid ones.
  std::vector<std::string> jeton_sirasi;        // tokens in the order they were issued
  std::map<std::string, std::string> deriler;   // lower-case name → PNG
  std::vector<Mesaj> mesajlar;
  std::vector<std::string> sikayetler;
  std::mt19937_64 rastgele{std::random_device{}()};

  // A change that skips this call stays unseen by waiting polls until their time runs out. Woken
  // polls need the lock to go on, so they see the state only once the caller has released it.
  void degistir() {  // with the lock held
    ++surum;
    degisti.notify_all();
  }

  // The pointer leads into the map and is good only while the lock is held. Returns null for an
  // unknown name.
  Oyuncu* oyuncu(const std::string& ad) {
    auto bulunan = oyuncular.find(kucuk(ad));
    return bulunan == oyuncular.end() ? nullptr : &bulunan->second;
  }

  // The account a request's bearer token belongs to.
  std::optional<std::string> kimlik(const AlinanIstek& istek) const {
    // The scheme is matched with its exact case and one space, 7 characters, and the rest is
    // looked up as the token.
    const std::string baslik = istek.baslik("Authorization");
    if (!baslik.starts_with("Bearer ")) return std::nullopt;
    auto bulunan = jetonlar.find(baslik.substr(7));
    if (bulunan == jetonlar.end()) return std::nullopt;
    return bulunan->second;
  }

  // The key must belong to an account, as at() throws otherwise. This is why request and friend
  // sets may hold only names of existing accounts.
  Json kayit(const std::string& anahtar) {
    const Oyuncu& o = oyuncular.at(anahtar);
    return {{"ad", o.ad}, {"skin", o.deri_surumu}};
  }

  // Online means holding at least one valid token; there is no timeout, so a player stays online
  // until the last token is removed.
  bool cevrimici(const std::string& anahtar) const {
    return std::any_of(jetonlar.begin(), jetonlar.end(),
                       [&](const auto& j) { return j.second == anahtar; });
  }

  // Builds the whole status answer as seen by one account, including the version the client sends
  // back with its next poll.
  Json durum_nesnesi(const std::string& ben) {
    Oyuncu& o = oyuncular.at(ben);
    Json arkadaslar = Json::array();
    for (const std::string& a : o.arkadaslar) {
      const Oyuncu& f = oyuncular.at(a);
      // Either the privacy switch or the choice "gizli" hides a player: a friend with a valid
      // token is then still reported as "kapali".
      const bool gorunur = f.gizlilik.value("gorun", true) && f.secim != "gizli";
      arkadaslar.push_back({{"ad", f.ad},
                            {"durum", gorunur && cevrimici(a) ? "launcher" : "kapali"},
                            {"skin", f.deri_surumu},
                            {"esya", f.esya},
                            {"okunmamis", o.okunmamis.count(a) ? o.okunmamis.at(a) : 0},
                            {"gun", 0},
                            {"bilgi", Json::object()}});
    }
    Json istekler = Json::array(), gonderilen = Json::array(), engelli = Json::array();
    for (const std::string& g : o.gelen) istekler.push_back(kayit(g));
    // Sent requests are not stored with the sender. They are found by looking for this account in
    // the incoming set of the others.
    for (auto& [anahtar, diger] : oyuncular) {
      if (diger.gelen.count(ben)) gonderilen.push_back(kayit(anahtar));
    }
    for (const std::string& e : o.engelli) engelli.push_back(oyuncular.at(e).ad);
    return {{"surum", surum},
            {"ben",
             {{"ad", o.ad},
              {"skin", o.deri_surumu},
              {"esya", o.esya},
              {"secim", o.secim},
              {"gizlilik", o.gizlilik},
              {"bilgi", Json::object()}}},
            {"arkadaslar", std::move(arkadaslar)},
            {"istekler", std::move(istekler)},
            {"gonderilen", std::move(gonderilen)},
            {"engelli", std::move(engelli)}};
  }

  // Appends the entry and raises the receiver's unread count for this sender. It leaves the
  // version alone, so the caller must call degistir() afterwards; the receiver must be an existing
  // account.
  void mesaj_ekle(const std::string& gonderen, const std::string& alici, std::string tur,
                  std::string metin) {
    const long long zaman = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    mesajlar.push_back({sonraki_mesaj++, zaman, gonderen, alici, std::move(tur), std::move(metin)});
    ++oyuncular.at(alici).okunmamis[gonderen];
  }

  Cevap giris(const AlinanIstek& istek) {
    // With exceptions switched off, a broken body gives a discarded value, which fails the
    // is_object() test and ends as a 400.
    Json govde = Json::parse(istek.govde, nullptr, false);
    if (!govde.is_object() || !govde.contains("ad") || !govde.contains("sifre") ||
        !govde["ad"].is_string() || !govde["sifre"].is_string()) {
      return hata_cevabi(400, "istek", "Eksik bilgi");
    }
    std::lock_guard k(kilit);
    Oyuncu* o = oyuncu(govde["ad"].get<std::string>());
    if (o == nullptr || o->sifre != govde["sifre"].get<std::string>()) {
      return hata_cevabi(401, "yanlis", "Ad ya da şifre yanlış");
    }
    // The code is asked for only after the password matched, so a wrong password gives "yanlis"
    // even for an account with two steps.
    if (o->iki_adim) {
      auto kod = govde.find("kod");
      if (kod == govde.end() || !kod->is_string()) {
        return hata_cevabi(401, "iki-adim", "Doğrulama kodunu yaz");
      }
      if (kod->get<std::string>() != *o->iki_adim) {
        return hata_cevabi(401, "iki-adim", "Doğrulama kodu yanlış");
      }
    }
    return json_cevap(200, Json{{"jeton", jeton_ver(kucuk(o->ad))}, {"ad", o->ad}});
  }

  // A new token for the account (with the lock held).
  std::string jeton_ver(const std::string& anahtar) {
    // The token takes 33 characters, one 'j' and twice 16 hex digits, plus the closing zero, which
    // fits in 40.
    char metin[40];
    std::snprintf(metin, sizeof metin, "j%016llx%016llx",
                  static_cast<unsigned long long>(rastgele()),
                  static_cast<unsigned long long>(rastgele()));
    // Friends see a player come online; a second login of one already online changes nothing.
    const bool gelen = !cevrimici(anahtar);
    // The online check above has to come before this line, since afterwards the account would
    // always count as online and friends would never be told.
    jetonlar[metin] = anahtar;
    jeton_sirasi.push_back(metin);
    if (gelen) degistir();
    return metin;
  }

  // Answers at once when the client's version is absent or differs, otherwise holds the request
  // until something changes.
  Cevap durum_yokla(const AlinanIstek& istek) {
    std::unique_lock k(kilit);
    auto ben = kimlik(istek);
    if (!ben) return jeton_hatasi();
    auto q = sorgu(istek.hedef);
    // The versions are compared as text, so "07" does not match version 7 and is answered
    // immediately.
    if (q.count("surum") && q["surum"] == std::to_string(surum)) {
      ++bekleyen;
      const auto son = std::chrono::steady_clock::now() + ayarlar.uzun_bekleme;
      const long long eski = surum;
      // The wait releases the lock, so other requests can change the state meanwhile. A timeout is
      // no error: the unchanged state goes out with 200.
      degisti.wait_until(k, son, [&] { return kapandi || surum != eski; });
      --bekleyen;
      if (kapandi) return hata_cevabi(503, "kapali", "Sunucu kapanıyor");
      // The token may have been withdrawn during the wait, so the identity from before it cannot
      // be reused.
      ben = kimlik(istek);
      if (!ben) return jeton_hatasi();
    }
    return json_cevap(200, durum_nesnesi(*ben));
  }

  // Gives one page of the conversation between two players, oldest entry first within the page.
  // Called with the lock held.
  Cevap mesajlari_ver(const std::string& ben, const AlinanIstek& istek) {
    auto q = sorgu(istek.hedef);
    Oyuncu* diger = oyuncu(q["ad"]);
    if (diger == nullptr) return hata_cevabi(404, "yok", "Böyle bir oyuncu yok");
    const std::string o = kucuk(diger->ad);
    long long once = std::numeric_limits<long long>::max();
    // If the text is not a number, from_chars leaves the maximum in place and the newest page is
    // returned.
    if (q.count("once"))
      std::from_chars(q["once"].data(), q["once"].data() + q["once"].size(), once);
    std::vector<const Mesaj*> uygun;
    for (const Mesaj& m : mesajlar) {
      const bool aramizda =
          (m.gonderen == ben && m.alici == o) || (m.gonderen == o && m.alici == ben);
      if (aramizda && m.id < once) uygun.push_back(&m);
    }
    // With ids 1 to 45 between the two and pages of 20, the first call starts at index 25 and
    // gives 26 to 45. `once=26` then gives 6 to 25, and `once=6` gives 1 to 5 with "daha" false.
    const std::size_t bas = uygun.size() > ayarlar.sayfa ? uygun.size() - ayarlar.sayfa : 0;
    Json liste = Json::array();
    for (std::size_t i = bas; i < uygun.size(); ++i) {
      const Mesaj& m = *uygun[i];
      Json kayit = {{"id", m.id}, {"zaman", m.zaman}, {"ben", m.gonderen == ben}, {"tur", m.tur}};
      // Invitations carry no text, so the field is left out for them.
      if (m.tur == "yazi") kayit["metin"] = m.metin;
      liste.push_back(std::move(kayit));
    }
    return json_cevap(200, Json{{"mesajlar", std::move(liste)}, {"daha", bas > 0}});
  }

  Cevap profil(const std::string& ben, const AlinanIstek& istek) {
    Oyuncu* diger = oyuncu(sorgu(istek.hedef)["ad"]);
    if (diger == nullptr) return hata_cevabi(404, "yok", "Böyle bir oyuncu yok");
    Json ortak = Json::array();
    for (const std::string& a : oyuncular.at(ben).arkadaslar) {
      if (diger->arkadaslar.count(a)) ortak.push_back(kayit(a));
    }
    return json_cevap(200, Json{{"ortak", std::move(ortak)}});
  }

  // One of the actions that take a JSON body; `ben` and `hedef` are lower-case keys.
  Cevap eylem(const std::string& uc, const std::string& ben, const Json& govde) {
    Oyuncu& o = oyuncular.at(ben);
    // Settings concern only the caller, so they are handled before the checks that demand another
    // player's name. One request changes one group: "gizlilik" goes before "secim", and "secim"
    // before "esya".
    if (uc == "ayar") {
      if (govde.contains("gizlilik") && govde["gizlilik"].is_object()) {
        for (auto& [ad, deger] : govde["gizlilik"].items()) {
          if (o.gizlilik.contains(ad) && deger.is_boolean()) o.gizlilik[ad] = deger;
        }
      } else if (govde.contains("secim") && govde["secim"].is_string()) {
        o.secim = govde["secim"].get<std::string>();
      } else if (govde.contains("esya")) {
        o.esya = govde["esya"];
      } else {
        return hata_cevabi(400, "istek", "Geçersiz ayar");
      }
      degistir();
      return json_cevap(200, Json::object());
    }
    if (!govde.contains("ad") || !govde["ad"].is_string()) {
      return hata_cevabi(400, "istek", "Eksik bilgi");
    }
    Oyuncu* diger = oyuncu(govde["ad"].get<std::string>());
    if (diger == nullptr) return hata_cevabi(404, "yok", "Böyle bir oyuncu yok");
    const std::string h = kucuk(diger->ad);
    if (h == ben) return hata_cevabi(400, "kendin", "Bu sensin");

    if (uc == "istek") {
      if (o.arkadaslar.count(h)) return hata_cevabi(409, "zaten", "Zaten arkadaşsınız");
      // A block and switched-off requests give the same answer, so the sender cannot tell which
      // applies.
      if (diger->engelli.count(ben) || !diger->gizlilik.value("istek", true)) {
        return hata_cevabi(403, "kapali", "Bu oyuncu istek almıyor");
      }
      // If B has already asked A, a request from A to B acts as an acceptance: the waiting entry
      // goes and both friend sets are filled. Otherwise a repeated request changes nothing in the
      // set.
      if (o.gelen.count(h)) {  // both asked: friends
        o.gelen.erase(h);
        o.arkadaslar.insert(h);
        diger->arkadaslar.insert(ben);
      } else {
        diger->gelen.insert(ben);
      }
    } else if (uc == "kabul") {
      // erase() returns how many entries it removed, so 0 means there was no such request and
      // nothing has changed yet.
      if (!o.gelen.erase(h)) return hata_cevabi(404, "yok", "Böyle bir istek yok");
      o.arkadaslar.insert(h);
      diger->arkadaslar.insert(ben);
    } else if (uc == "ret") {
      if (!o.gelen.erase(h)) return hata_cevabi(404, "yok", "Böyle bir istek yok");
    } else if (uc == "iptal") {
      if (!diger->gelen.erase(ben)) return hata_cevabi(404, "yok", "Böyle bir istek yok");
    } else if (uc == "sil") {
      o.arkadaslar.erase(h);
      diger->arkadaslar.erase(ben);
    } else if (uc == "engelle") {
      o.engelli.insert(h);
      // Blocking also ends the friendship and drops pending requests in both directions. Lifting
      // the block later restores none of these.
      o.arkadaslar.erase(h), diger->arkadaslar.erase(ben);
      o.gelen.erase(h), diger->gelen.erase(ben);
    } else if (uc == "engel-kaldir") {
      o.engelli.erase(h);
    } else if (uc == "sikayet") {
      sikayetler.push_back(o.ad + " " + diger->ad + " " + govde.value("neden", ""));
    } else if (uc == "mesaj" || uc == "davet") {
      if (!o.arkadaslar.count(h)) return hata_cevabi(403, "arkadas-degil", "Önce arkadaş olun");
      if (uc == "mesaj") {
        if (!govde.contains("metin") || !govde["metin"].is_string()) {
          return hata_cevabi(400, "istek", "Eksik bilgi");
        }
        mesaj_ekle(ben, h, "yazi", govde["metin"].get<std::string>());
      } else {
        const std::string tur = govde.value("tur", "");
        if (tur != "oyun" && tur != "takim") return hata_cevabi(400, "istek", "Geçersiz davet");
        mesaj_ekle(ben, h, tur, "");
      }
    } else if (uc == "davet-kabul") {
      // Nothing to keep: joining a team happens in the game.
    } else if (uc == "okundu") {
      o.okunmamis.erase(h);
    } else {
      return hata_cevabi(404, "yok", "Böyle bir uç yok");
    }
    // Reached by successful actions only, since refusals return earlier. It also wakes polls when
    // the action left the data as it was.
    degistir();
    return json_cevap(200, Json::object());
  }

  Cevap api(const std::string& uc, const AlinanIstek& istek) {
    // These two lock the mutex themselves, so they must be dispatched before the lock below;
    // taking it twice in one thread is not allowed.
    if (uc == "giris") return giris(istek);
    if (uc == "durum") return durum_yokla(istek);
    std::lock_guard k(kilit);
    if (kapandi) return hata_cevabi(503, "kapali", "Sunucu kapanıyor");
    auto ben = kimlik(istek);
    if (!ben) return jeton_hatasi();
    if (uc == "ayril") {
      // kimlik() has already confirmed the "Bearer " prefix, so cutting 7 characters is valid
      // here.
      jetonlar.erase(istek.baslik("Authorization").substr(7));
      degistir();
      return json_cevap(200, Json::object());
    }
    if (uc == "mesajlar") return mesajlari_ver(*ben, istek);
    if (uc == "profil") return profil(*ben, istek);
    Json govde = Json::parse(istek.govde, nullptr, false);
    if (istek.yontem != "POST" || !govde.is_object()) {
      return hata_cevabi(400, "istek", "Eksik bilgi");
    }
    return eylem(uc, *ben, govde);
  }
};

ApiTaklidi::ApiTaklidi(YerelSunucu& sunucu) : ApiTaklidi(sunucu, Ayarlar{}) {}

ApiTaklidi::ApiTaklidi(YerelSunucu& sunucu, Ayarlar ayarlar)
    : d_(std::make_shared<Durum>()), sunucu_(sunucu) {
  // Set before the routes exist, so no request can run with the default settings.
  d_->ayarlar = ayarlar;
  // The routes hold the state, not this object: a request may still arrive after it is gone.
  std::shared_ptr<Durum> d = d_;
  // The handler gets the path after the prefix as the endpoint name: "/istemci/v1/durum" becomes
  // "durum".
  sunucu_.onekle_isle("/istemci/v1/", [d](const AlinanIstek& istek) {
    return d->api(istek.yol.substr(std::string_view("/istemci/v1/").size()), istek);
  });
  sunucu_.onekle_isle("/api/skin/tam-deri/", [d](const AlinanIstek& istek) {
    std::lock_guard k(d->kilit);
    auto bulunan =
        d->deriler.find(kucuk(istek.yol.substr(std::string_view("/api/skin/tam-deri/").size())));
    if (bulunan == d->deriler.end())
      return Cevap{404, "<html>yok</html>", {{"Content-Type", "text/html"}}};
    return Cevap{200, bulunan->second, {{"Content-Type", "image/png"}}};
  });
  sunucu_.yanit("/giris.html", 200, "<!doctype html><title>VeltoMC giriş</title>",
                {{"Content-Type", "text/html; charset=utf-8"}});
}

// Wakes the waiting polls but does not wait for them to finish; they keep the state alive through
// the pointer their route holds.
ApiTaklidi::~ApiTaklidi() {
  std::lock_guard k(d_->kilit);
  d_->kapandi = true;
  d_->degisti.notify_all();
}

std::string ApiTaklidi::api_tabani() const {
  return sunucu_.taban() + "/istemci";
}

std::string ApiTaklidi::site_tabani() const {
  return sunucu_.taban();
}

// An account with the same name in any case is replaced whole, losing its friends, requests and
// settings, while tokens already issued for that name stay valid.
void ApiTaklidi::hesap_ekle(const std::string& ad, const std::string& sifre,
                            std::optional<std::string> iki_adim_kodu) {
  std::lock_guard k(d_->kilit);
  Oyuncu o;
  o.ad = ad;
  o.sifre = sifre;
  o.iki_adim = std::move(iki_adim_kodu);
  d_->oyuncular[kucuk(ad)] = std::move(o);
  d_->degistir();
}

void ApiTaklidi::deri_koy(const std::string& ad, std::string png) {
  std::lock_guard k(d_->kilit);
  d_->deriler[kucuk(ad)] = std::move(png);
  // The skin is stored even for a name without an account; only an existing account has a version
  // to raise, which tells clients that the picture changed.
  if (Oyuncu* o = d_->oyuncu(ad)) ++o->deri_surumu;
  d_->degistir();
}

// Both accounts must exist. Pending requests between them are left as they are.
void ApiTaklidi::arkadas_yap(const std::string& a, const std::string& b) {
  std::lock_guard k(d_->kilit);
  d_->oyuncular.at(kucuk(a)).arkadaslar.insert(kucuk(b));
  d_->oyuncular.at(kucuk(b)).arkadaslar.insert(kucuk(a));
  d_->degistir();
}

// Unlike the "mesaj" action, this does not require the two to be friends.
void ApiTaklidi::mesaj_koy(const std::string& gonderen, const std::string& alici,
                           const std::string& metin) {
  std::lock_guard k(d_->kilit);
  d_->mesaj_ekle(kucuk(gonderen), kucuk(alici), "yazi", metin);
  d_->degistir();
}

// Skips the block and privacy checks of the "istek" action. The sender must exist too, because the
// receiver's status answer looks the name up.
void ApiTaklidi::istek_koy(const std::string& gonderen, const std::string& alici) {
  std::lock_guard k(d_->kilit);
  d_->oyuncular.at(kucuk(alici)).gelen.insert(kucuk(gonderen));
  d_->degistir();
}

void ApiTaklidi::davet_koy(const std::string& gonderen, const std::string& alici,
                           const std::string& tur) {
  std::lock_guard k(d_->kilit);
  d_->mesaj_ekle(kucuk(gonderen), kucuk(alici), tur, "");
  d_->degistir();
}

// Needs neither password nor code; at() throws for an unknown name.
std::string ApiTaklidi::oturum_ac(const std::string& ad) {
  std::lock_guard k(d_->kilit);
  return d_->jeton_ver(kucuk(d_->oyuncular.at(kucuk(ad)).ad));
}

std::vector<std::string> ApiTaklidi::jetonlar(const std::string& ad) const {
  std::lock_guard k(d_->kilit);
  std::vector<std::string> liste;
  for (const std::string& j : d_->jeton_sirasi) {
    // A token that was logged out or withdrawn is no longer in the map and is skipped.
    auto bulunan = d_->jetonlar.find(j);
    if (bulunan != d_->jetonlar.end() && bulunan->second == kucuk(ad)) liste.push_back(j);
  }
  return liste;
}

// Takes the bare token, without "Bearer ". The version rises even if the token was unknown.
void ApiTaklidi::jetonu_iptal_et(const std::string& jeton) {
  std::lock_guard k(d_->kilit);
  d_->jetonlar.erase(jeton);
  d_->degistir();
}

long long ApiTaklidi::surum() const {
  std::lock_guard k(d_->kilit);
  return d_->surum;
}

// The count rises under the lock, which the poll gives up only by waiting. A test that reads 1
// here knows the poll has reached its wait and can then make the change it should notice.
int ApiTaklidi::bekleyen_yoklama() const {
  std::lock_guard k(d_->kilit);
  return d_->bekleyen;
}

std::vector<std::string> ApiTaklidi::sikayetler() const {
  std::lock_guard k(d_->kilit);
  return d_->sikayetler;
}

}  // namespace velto::deneme

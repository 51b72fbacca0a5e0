/*
 * Takes a command call from a page, checks its arguments against the command's definition, runs
 * the handler and turns the outcome into JSON text. KomutYuzeyi::cagir drives this, running the
 * handler either at once or on the worker pool. The handler reads its arguments through
 * Argumanlar, whose typed getters rely on the check made beforehand.
 */
#include "shell/komutlar.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace velto {

namespace {

using enum ArgumanTuru;
using enum Calisma;

std::string_view tur_adi(ArgumanTuru tur) {
  switch (tur) {
    case metin:
    case secimli_metin:
      return "metin";
    case mantik:
      return "true ya da false";
    case json:
      return "JSON değeri";
    case metin_listesi:
      return "metin listesi";
  }
  return "";
}

bool tur_uyuyor_mu(ArgumanTuru tur, const Json& deger) {
  switch (tur) {
    case metin:
      return deger.is_string();
    case secimli_metin:
      return deger.is_string() || deger.is_null();
    case mantik:
      return deger.is_boolean();
    case json:
      return true;
    case metin_listesi:
      // An empty list passes. Checking every element here keeps the later conversion to a vector
      // of strings from throwing.
      return deger.is_array() &&
             std::all_of(deger.begin(), deger.end(), [](const Json& o) { return o.is_string(); });
  }
  return false;
}

// These kinds may be missing or null; the others must be present.
bool secimli_mi(ArgumanTuru tur) {
  return tur == secimli_metin || tur == json;
}

// No failure crosses the command boundary in any other form than an answer, so a command that
// throws (a library bug, memory exhaustion) still answers and never takes the process down.
Cevap guvenle_calistir(const KomutTanimi& tanim, const Json& argumanlar, Baglam& baglam,
                       Uygulama& uygulama) {
  try {
    return tanim.isleyici(Argumanlar(argumanlar), baglam, uygulama);
  } catch (const std::exception& e) {
    return metin_hatasi(std::string("Beklenmeyen hata: ") + e.what());
  }
}

}  // namespace

// Wraps JSON that is already serialized, so a large answer is shared instead of being parsed and
// dumped again. The text must be valid JSON, because yaz copies it out unchecked.
CevapDegeri CevapDegeri::hazir(std::shared_ptr<const std::string> json_metni) {
  CevapDegeri d;
  d.metin_ = std::move(json_metni);
  return d;
}

Json CevapDegeri::json() const {
  return metin_ ? Json::parse(*metin_) : deger_;
}

void CevapDegeri::yaz(std::string& hedef) const {
  if (metin_) {
    hedef += *metin_;
  } else {
    // Appends compact JSON. The replace handler substitutes invalid UTF-8, where the default one
    // would throw.
    hedef += deger_.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

std::string CevapDegeri::dump() const {
  std::string metin;
  yaz(metin);
  return metin;
}

// An answer has exactly one key: a result of 5 gives {"sonuc":5}, an error "x" gives {"hata":"x"}.
std::string cevap_metni(const Cevap& cevap) {
  if (!cevap) {
    return Json{{"hata", cevap.error()}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  constexpr std::string_view bas = "{\"sonuc\":";
  std::string metin;
  // The prefix is 9 characters long, so a ready text of 100 bytes reserves 9 + 100 + 1 = 110, the
  // last one for the closing brace.
  if (const std::string* hazir = cevap->hazir_metin()) metin.reserve(bas.size() + hazir->size() + 1);
  metin += bas;
  cevap->yaz(metin);
  metin += '}';
  return metin;
}

// A missing key and an explicit null look the same to the getters. The pointer leads into the
// argument object and is valid only as long as that object is.
const Json* Argumanlar::deger(std::string_view ad) const {
  auto bulunan = nesne_->find(ad);
  if (bulunan == nesne_->end() || bulunan->is_null()) return nullptr;
  return &*bulunan;
}

std::string Argumanlar::metin(std::string_view ad) const {
  const Json* d = deger(ad);
  // Absent text reads as an empty string; secimli_metin keeps the two apart. The conversion throws
  // on another JSON type, which the earlier check rules out for arguments declared as text.
  return d ? d->get<std::string>() : std::string();
}

std::optional<std::string> Argumanlar::secimli_metin(std::string_view ad) const {
  const Json* d = deger(ad);
  if (!d) return std::nullopt;
  return d->get<std::string>();
}

bool Argumanlar::mantik(std::string_view ad) const {
  const Json* d = deger(ad);
  return d && d->get<bool>();
}

Json Argumanlar::json(std::string_view ad) const {
  const Json* d = deger(ad);
  return d ? *d : Json(nullptr);
}

std::vector<std::string> Argumanlar::metin_listesi(std::string_view ad) const {
  const Json* d = deger(ad);
  if (!d) return {};
  return d->get<std::vector<std::string>>();
}

// Gives the first problem in the order of the definition, or nothing when the call may run.
// Arguments the definition does not name are ignored.
std::optional<std::string> argumanlari_denetle(const KomutTanimi& tanim, const Json& argumanlar) {
  const std::string komut(tanim.ad);
  if (!argumanlar.is_object()) return komut + ": argümanlar bir JSON nesnesi olmalı";
  for (const ArgumanTanimi& a : tanim.argumanlar) {
    const std::string ad(a.ad);
    auto bulunan = argumanlar.find(a.ad);
    const bool yok = bulunan == argumanlar.end() || bulunan->is_null();
    if (yok) {
      if (secimli_mi(a.tur)) continue;
      return komut + ": '" + ad + "' argümanı eksik";
    }
    if (!tur_uyuyor_mu(a.tur, *bulunan)) {
      return komut + ": '" + ad + "' argümanı " + std::string(tur_adi(a.tur)) + " olmalı";
    }
  }
  return std::nullopt;
}

KomutYuzeyi::KomutYuzeyi(Baglam& baglam, Uygulama& uygulama, IsciHavuzu& havuz)
    : KomutYuzeyi(komut_tablosu(), baglam, uygulama, havuz) {}

KomutYuzeyi::KomutYuzeyi(std::vector<KomutTanimi> tablo, Baglam& baglam, Uygulama& uygulama,
                         IsciHavuzu& havuz)
    : tablo_(std::move(tablo)), baglam_(baglam), uygulama_(uygulama), havuz_(havuz) {
  // Lets code that has only the context queue background work. The lambda refers to the pool, so
  // the destructor clears it again and no call through the context reaches the pool afterwards.
  baglam_.arka_plan = [&havuz](std::function<void()> is) { havuz.gonder(std::move(is)); };
}

KomutYuzeyi::~KomutYuzeyi() {
  baglam_.arka_plan = {};
}

const KomutTanimi* KomutYuzeyi::bul(std::string_view ad) const {
  auto bulunan =
      std::find_if(tablo_.begin(), tablo_.end(), [&](const KomutTanimi& t) { return t.ad == ad; });
  // Points into tablo_, so it is valid only while this object lives and the table is unchanged.
  return bulunan == tablo_.end() ? nullptr : &*bulunan;
}

// bitti runs on the caller's thread for refusals and inline commands, and on a worker for
// background ones. A pool that is already ending drops the work, and then bitti is not called at
// all.
void KomutYuzeyi::cagir(std::string_view ad, const Json& argumanlar,
                        std::function<void(Cevap)> bitti) {
  const KomutTanimi* tanim = bul(ad);
  if (!tanim) return bitti(metin_hatasi("Bilinmeyen komut: " + std::string(ad)));
  if (auto sorun = argumanlari_denetle(*tanim, argumanlar)) return bitti(metin_hatasi(*sorun));

  if (tanim->calisma == satir_ici)
    return bitti(guvenle_calistir(*tanim, argumanlar, baglam_, uygulama_));

  // The worker owns its copy of the arguments: the caller's may be gone before it runs.
  havuz_.gonder([tanim, kopya = argumanlar, bitti = std::move(bitti), this]() {
    // Only the arguments are copied. The definition, the context and the application are reached
    // through this object, so they and it must outlive the queued work.
    bitti(guvenle_calistir(*tanim, kopya, baglam_, uygulama_));
  });
}

}  // namespace velto

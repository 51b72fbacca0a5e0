#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/sonuc.hpp"
#include "shell/baglam.hpp"
#include "shell/isci_havuzu.hpp"
#include "shell/uygulama.hpp"

namespace velto {

using Json = nlohmann::ordered_json;

// The result of a command: a JSON value, or JSON text written ahead of time and shared read-only.
// A long answer built straight as text (the mod list) passes through the command surface and into
// the printed line as it is: never parsed, copied or built again.
class CevapDegeri {
 public:
  // Anything a JSON value is made from.
  template <class U = Json>
  requires(!std::is_same_v<std::remove_cvref_t<U>, CevapDegeri> &&
           std::is_constructible_v<Json, U&&>) CevapDegeri(U&& deger)
      : deger_(std::forward<U>(deger)) {}

  // `json_metni` is one JSON value as the library prints it (compact, see yaz()).
  static CevapDegeri hazir(std::shared_ptr<const std::string> json_metni);

  // The ready text; null for a JSON value.
  const std::string* hazir_metin() const { return metin_.get(); }

  // The value; ready text is parsed.
  Json json() const;
  // Appends the value's text: Json::dump(-1, ' ', false, error_handler_t::replace), or the ready
  // text.
  void yaz(std::string& hedef) const;
  std::string dump() const;

  friend bool operator==(const CevapDegeri& a, const Json& b) { return a.json() == b; }

 private:
  CevapDegeri() = default;
  Json deger_;
  std::shared_ptr<const std::string> metin_;
};

// The answer of a command: its result, or its error value. Errors are one Turkish text (a JSON
// string) except for the two friends-API commands, which answer the API's error object.
using Cevap = Sonuc<CevapDegeri, Json>;

// The line an answer is printed as and handed to the page: {"sonuc":value} or {"hata":error}.
std::string cevap_metni(const Cevap& cevap);

enum class Calisma { satir_ici, arka_plan };

enum class ArgumanTuru {
  metin,          // string
  secimli_metin,  // string or null/missing
  mantik,         // boolean
  json,           // any JSON value, null when missing
  metin_listesi,  // list of strings
};

struct ArgumanTanimi {
  std::string_view ad;
  ArgumanTuru tur;
};

// The arguments of one call, already checked against the command's declared types, so the
// getters never fail for a declared name.
class Argumanlar {
 public:
  explicit Argumanlar(const Json& nesne) : nesne_(&nesne) {}

  std::string metin(std::string_view ad) const;
  std::optional<std::string> secimli_metin(std::string_view ad) const;
  bool mantik(std::string_view ad) const;
  Json json(std::string_view ad) const;
  std::vector<std::string> metin_listesi(std::string_view ad) const;

 private:
  const Json* deger(std::string_view ad) const;
  const Json* nesne_;
};

// A command handler: the checked arguments, the run's context and the application. Handlers live
// in shell/komutlar/, one file per subsystem; the table is komut_tablosu.cpp.
using Isleyici = std::function<Cevap(const Argumanlar&, Baglam&, Uygulama&)>;

struct KomutTanimi {
  std::string_view ad;
  std::vector<ArgumanTanimi> argumanlar;
  Calisma calisma;
  Isleyici isleyici;
  // Ends, replaces or installs the program itself (restart, the installer's hand-over, the
  // launcher's installation): what a host that only shows the pages must not do.
  bool programa_dokunur = false;
};

// The 27 commands the pages may call.
const std::vector<KomutTanimi>& komut_tablosu();

// Checks `argumanlar` against `tanim`; the error names the argument.
std::optional<std::string> argumanlari_denetle(const KomutTanimi& tanim, const Json& argumanlar);

// Dispatches calls by name. Inline commands answer before `cagir` returns, on the calling thread;
// background commands are handed to the worker pool at once and answer from a worker. `bitti` is
// called exactly once per call. While it lives, the context's `arka_plan` runs on the same pool,
// so the entry that ends the pool ends what the commands left running too.
class KomutYuzeyi {
 public:
  KomutYuzeyi(Baglam& baglam, Uygulama& uygulama, IsciHavuzu& havuz);
  KomutYuzeyi(std::vector<KomutTanimi> tablo, Baglam& baglam, Uygulama& uygulama,
              IsciHavuzu& havuz);
  ~KomutYuzeyi();
  KomutYuzeyi(const KomutYuzeyi&) = delete;
  KomutYuzeyi& operator=(const KomutYuzeyi&) = delete;

  void cagir(std::string_view ad, const Json& argumanlar, std::function<void(Cevap)> bitti);

  const KomutTanimi* bul(std::string_view ad) const;

 private:
  std::vector<KomutTanimi> tablo_;
  Baglam& baglam_;
  Uygulama& uygulama_;
  IsciHavuzu& havuz_;
};

// Turns an operation's text error into a command answer.
inline Cevap metin_hatasi(std::string metin) {
  return Beklenmeyen(Json(std::move(metin)));
}

// The answer of an operation without a value: null, or its text error.
inline Cevap bos_ya_da_hata(const Bos& sonuc) {
  if (!sonuc) return metin_hatasi(sonuc.error());
  return Json(nullptr);
}

}  // namespace velto

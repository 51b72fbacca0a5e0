#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/sonuc.hpp"

// The error of the layers below the command surface: what went wrong as a kind the callers branch
// on, and technical detail for the log and for the sentence that the command surface makes from
// both. Nothing below the command surface writes a player's sentence into `ayrinti`.
namespace velto {

enum class HataTuru {
  ag,           // the network or a server let it down; trying again may help
  disk_dolu,    // the disk (or the quota) is full
  yazma,        // a folder or file could not be made, written or renamed
  bulunamadi,   // what was asked for does not exist (a file, a project, an entry of a list)
  bozuk,        // bytes or a document that do not match their digest or do not parse
  imza_reddi,   // a signature, a key or a role document was refused
  oyun_acik,    // the game runs, and this work must not change its files meanwhile
  gecersiz,     // the caller's input was refused before any work began
  iptal,        // a stop request ended the work; what was done stays resumable
  ic,           // anything else: a fault of the program or of the platform
};

// A kind's name as the log shows it ("ag", "disk_dolu", ...).
constexpr std::string_view tur_adi(HataTuru tur) {
  switch (tur) {
    case HataTuru::ag: return "ag";
    case HataTuru::disk_dolu: return "disk_dolu";
    case HataTuru::yazma: return "yazma";
    case HataTuru::bulunamadi: return "bulunamadi";
    case HataTuru::bozuk: return "bozuk";
    case HataTuru::imza_reddi: return "imza_reddi";
    case HataTuru::oyun_acik: return "oyun_acik";
    case HataTuru::gecersiz: return "gecersiz";
    case HataTuru::iptal: return "iptal";
    case HataTuru::ic: return "ic";
  }
  return "?";
}

struct Hata {
  Hata() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): `{HataTuru::oyun_acik}` is an error too.
  Hata(HataTuru t, std::string a = {}, std::string_view n = {})
      : tur(t), ayrinti(std::move(a)), neden(n) {}

  HataTuru tur = HataTuru::ic;
  std::string ayrinti;  // technical detail in English: a path, a status code, a library's text
  // Which failure of its kind this is, where the command surface words the failures of one kind
  // apart ("mods.proje_yok", ...); empty where the kind alone says it. Always a constant of the
  // layer that fails (its header names them), never built at run time.
  std::string_view neden;

  bool operator==(const Hata&) const = default;
};

template <class T = void>
using HSonuc = Sonuc<T, Hata>;

// The error side of an `HSonuc`: `return hata(HataTuru::bulunamadi, yol);`.
inline Beklenmeyen<Hata> hata(HataTuru tur, std::string ayrinti = {}) {
  return Beklenmeyen<Hata>(Hata{tur, std::move(ayrinti)});
}
// The same with the failure named: `return hata(HataTuru::bulunamadi, neden::proje_yok, id);`.
inline Beklenmeyen<Hata> hata(HataTuru tur, std::string_view neden, std::string ayrinti) {
  return Beklenmeyen<Hata>(Hata{tur, std::move(ayrinti), neden});
}

}  // namespace velto

// Passes an error up unchanged: `VELTO_DENE(yaz(yol, veri));` returns the error of the result if
// there is one and goes on otherwise. The enclosing function's error type must be buildable from
// the result's. A result made inside the macro ends with its statement: one whose value must live
// on (a lock, say) is named first and then passed, `auto k = al(); VELTO_DENE(k);`.
#define VELTO_DENE(ifade)                                              \
  do {                                                                 \
    if (auto&& velto_dene_sonuc_ = (ifade); !velto_dene_sonuc_)        \
      return ::velto::Beklenmeyen(std::move(velto_dene_sonuc_).error()); \
  } while (false)

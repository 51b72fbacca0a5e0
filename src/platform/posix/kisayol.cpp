/*
 * Writes a program shortcut as a desktop entry and reads its target and icon back. Each escaping
 * helper has a counterpart that undoes it, so a change to exec_degeri needs the matching change in
 * ilk_arguman, and likewise for the two string-escape functions. Writing goes to a neighbouring
 * file first, which then replaces the shortcut.
 */
#include "platform/kisayol.hpp"

#include <fstream>
#include <string>

#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/yollar.hpp"

// The shortcut stand-in is a desktop entry: "[Desktop Entry]" with Type, Name, Exec and Icon.
// Exec holds the target as one quoted argument; writing applies, in order, the field-code rule
// (% doubled), the quoting rule (\ " ` $ escaped inside double quotes) and the string escapes
// (\\ \n \t \r); reading undoes them in the opposite order.
namespace velto::platform {

namespace fs = std::filesystem;

namespace {

std::string dize_kacisi(std::string_view metin) {
  std::string sonuc;
  for (char c : metin) {
    switch (c) {
      case '\\':
        sonuc += "\\\\";
        break;
      case '\n':
        sonuc += "\\n";
        break;
      case '\t':
        sonuc += "\\t";
        break;
      case '\r':
        sonuc += "\\r";
        break;
      default:
        sonuc += c;
    }
  }
  return sonuc;
}

std::string dize_kacisini_coz(std::string_view metin) {
  std::string sonuc;
  for (std::size_t i = 0; i < metin.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (metin[i] != '\\' || i + 1 == metin.size()) {
      sonuc += metin[i];
      continue;
    }
    switch (metin[++i]) {
      case 's':
        sonuc += ' ';
        break;
      case 'n':
        sonuc += '\n';
        break;
      case 't':
        sonuc += '\t';
        break;
      case 'r':
        sonuc += '\r';
        break;
      // This turns a doubled backslash into one; an unknown escape loses its backslash and keeps
      // the character.
      default:
        sonuc += metin[i];
    }
  }
  return sonuc;
}

// The string escapes come last and double the backslashes that quoting added: /a/5% $x is first
// quoted as "/a/5%% \$x" and then stored as "/a/5%% \\$x".
std::string exec_degeri(std::string_view program) {
  std::string alintili = "\"";
  for (char c : program) {
    if (c == '%') {
      alintili += "%%";
      continue;
    }
    if (c == '"' || c == '`' || c == '$' || c == '\\') alintili += '\\';
    alintili += c;
  }
  alintili += '"';
  return dize_kacisi(alintili);
}

// The first argument of an Exec value whose string escapes are already undone.
std::string ilk_arguman(std::string_view exec) {
  std::string arguman;
  // An unquoted value ends at its first space, or is taken whole when it has none.
  if (exec.empty() || exec.front() != '"') {
    arguman = std::string(exec.substr(0, exec.find(' ')));
  } else {
    for (std::size_t i = 1; i < exec.size() && exec[i] != '"'; ++i) {
      // Stepping over the backslash takes the next character as it is, so an escaped quote does
      // not end the argument.
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      arguman += exec[i];
    }
  }
  std::string sonuc;
  for (std::size_t i = 0; i < arguman.size(); ++i) {
    sonuc += arguman[i];
    // Each pair of percent signs becomes one; a single sign is kept, so 5%% and 5% both read as
    // 5%.
    if (arguman[i] == '%' && i + 1 < arguman.size() && arguman[i + 1] == '%') ++i;
  }
  return sonuc;
}

}  // namespace

Bos kisayol_yaz(const fs::path& dosya, const Kisayol& kisayol) {
  const std::string metin =
      "[Desktop Entry]\nType=Application\nName=" + dize_kacisi(utf8_metin(dosya.stem())) +
      "\nExec=" + exec_degeri(utf8_metin(kisayol.hedef)) +
      "\nIcon=" + dize_kacisi(utf8_metin(kisayol.simge)) + "\n";
  // The suffix is appended to the full name, so x.desktop is prepared as x.desktop.yeni in the
  // same folder.
  fs::path yeni = dosya;
  yeni += ".yeni";
  auto d = DosyaTutamaci::ac(yeni, Acilis::bosalt);
  if (!d) return hata(sistem_metni(d.error()));
  auto yazildi = d->yaz(metin);
  d->kapat();
  // The move happens only after a complete write, so a failed write leaves an existing shortcut
  // untouched.
  if (yazildi) yazildi = yerine_tasi(yeni, dosya);
  if (!yazildi) {
    // The clean-up has its own error code, so the error that is returned is the one from the write
    // or the move.
    std::error_code yok_say;
    fs::remove(yeni, yok_say);
    return hata(sistem_metni(yazildi.error()));
  }
  return {};
}

Sonuc<Kisayol> kisayol_oku(const fs::path& dosya) {
  std::ifstream okuyucu(dosya, std::ios::binary);
  if (!okuyucu) return hata(sistem_metni(son_hata()));
  Kisayol kisayol;
  bool bolum = false;
  bool hedef_var = false;
  std::string satir;
  while (std::getline(okuyucu, satir)) {
    // Any section header switches bolum, so Exec and Icon lines of other sections, such as desktop
    // actions, are ignored.
    if (satir.starts_with('[')) {
      bolum = satir == "[Desktop Entry]";
      continue;
    }
    if (!bolum) continue;
    if (satir.starts_with("Exec=")) {
      // The string escapes must be undone before the quoting, or the doubled backslashes would be
      // misread.
      kisayol.hedef = utf8_yol(ilk_arguman(dize_kacisini_coz(satir.substr(5))));
      hedef_var = true;
    } else if (satir.starts_with("Icon=")) {
      kisayol.simge = utf8_yol(dize_kacisini_coz(satir.substr(5)));
    }
  }
  // Exec is required, while a missing Icon just leaves simge empty.
  if (!hedef_var) return hata(utf8_metin(dosya) + ": kısayol değil");
  return kisayol;
}

}  // namespace velto::platform

namespace velto::platform {

std::filesystem::path kisayol_dosya_adi(std::string_view ad) {
  return utf8_yol(std::string(ad) + ".desktop");
}

}  // namespace velto::platform

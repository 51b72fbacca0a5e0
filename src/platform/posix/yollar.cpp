/*
 * Finds the running program's path, resolves paths to their canonical form and converts between
 * paths and text, whose bytes pass through unchanged and unchecked.
 */
#include "platform/yollar.hpp"

#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/hata.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

Sonuc<fs::path> calisan_program() {
  std::error_code kod;
  fs::path yol = fs::read_symlink("/proc/self/exe", kod);
  if (kod) return hata(sistem_metni(kod));
  return yol;
}

std::optional<fs::path> kanonik_yol(const fs::path& yol) {
  // With a null buffer realpath allocates the result, so free must release it; a path that does
  // not exist gives null.
  std::unique_ptr<char, decltype(&std::free)> tam(realpath(yol.c_str(), nullptr), &std::free);
  if (!tam) return std::nullopt;
  return fs::path(tam.get());
}

std::string utf8_metin(const fs::path& yol) {
  return yol.native();
}

fs::path utf8_yol(std::string_view metin) {
  return fs::path(std::string(metin));
}

}  // namespace velto::platform

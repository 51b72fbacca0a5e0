/*
 * Makes sure a folder exists, reporting trouble by error code.
 */
#include "social/klasor.hpp"

namespace velto::sosyal {

std::error_code klasoru_hazirla(const std::filesystem::path& klasor) {
  std::error_code kod;
  std::filesystem::create_directories(klasor, kod);
  if (kod) return kod;
  if (!std::filesystem::is_directory(klasor, kod)) {
    // A plain false leaves kod empty, so a reason is supplied.
    return kod ? kod : std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

}  // namespace velto::sosyal

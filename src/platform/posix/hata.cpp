/*
 * Turns errno into an error_code and classifies codes by number, comparing only within the system
 * or generic category, since equal numbers elsewhere mean other things. Call son_hata before
 * another call changes errno.
 */
#include "platform/hata.hpp"

#include <cerrno>

namespace velto::platform {

std::error_code son_hata() {
  return {errno, std::system_category()};
}

std::string sistem_metni(const std::error_code& kod) {
  return kod.message();
}

bool disk_dolu_mu(const std::error_code& kod) {
  if (kod.category() != std::system_category() && kod.category() != std::generic_category()) {
    return false;
  }
  return kod.value() == ENOSPC || kod.value() == EDQUOT;
}

bool yok_mu(const std::error_code& kod) {
  if (kod.category() != std::system_category() && kod.category() != std::generic_category()) {
    return false;
  }
  return kod.value() == ENOENT;
}

}  // namespace velto::platform

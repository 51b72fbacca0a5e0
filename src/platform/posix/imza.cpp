#include "platform/imza.hpp"

namespace velto::platform {

Bos microsoft_imzali(const std::filesystem::path&) {
  // Nothing on this system can vouch for a Windows program's signer: refusing every file keeps
  // an unverified program from ever being run in its name.
  return hata("Authenticode imzası bu sistemde doğrulanamaz");
}

}  // namespace velto::platform

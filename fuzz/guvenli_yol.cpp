// Relative paths taken from documents and archive entries: an accepted path never leaves its
// folder and names no device.
#include <algorithm>
#include <cctype>

#include "install/guvenli_yol.hpp"
#include "ortak.hpp"

namespace {

namespace fs = std::filesystem;

// An accepted path stays relative and holds only parts that name what they spell. (A zip entry
// may name the folder itself: an empty path.)
void denetle(const fs::path& yol) {
  VELTO_DOGRULA(yol.is_relative());
  VELTO_DOGRULA(!yol.has_root_name() && !yol.has_root_directory());
  const std::string metin = yol.string();
  VELTO_DOGRULA(metin.find('\0') == std::string::npos);
  VELTO_DOGRULA(metin.find('\\') == std::string::npos);
  for (const fs::path& parca : yol) {
    const std::string p = parca.string();
    VELTO_DOGRULA(!p.empty() && p != "." && p != "..");
    VELTO_DOGRULA(p.back() != '.' && p.back() != ' ');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  if (const auto yol = guvenli_goreli_yol(girdi)) {
    VELTO_DOGRULA(!yol->empty());
    denetle(*yol);
  }
  if (const auto yol = paket_girdisi_yolu(girdi)) denetle(*yol);
  return 0;
}

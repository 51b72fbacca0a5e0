// The launcher's release manifest: its envelope and its document.
#include "indirme/yayin.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  (void)zarf_oku(girdi);
  (void)yayin_oku(girdi);
  return 0;
}

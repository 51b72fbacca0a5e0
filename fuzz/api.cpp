// The bodies of the accounts and friends API, for a success status and for an error status.
#include "ortak.hpp"
#include "social/api.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto::sosyal;
  const std::string govde(velto::fuzz::metin(veri, boy));
  for (const long durum : {200L, 404L, 500L}) {
    const ApiSonuc sonuc = cevabi_coz(durum, govde);
    if (sonuc) {
      (void)sonuc->dump();
      continue;
    }
    // The caller shows the error's `hata` text.
    const Json& hata = sonuc.error();
    VELTO_DOGRULA(hata.is_object() && hata.contains("hata") && hata["hata"].is_string());
    (void)hata.dump();
  }
  return 0;
}

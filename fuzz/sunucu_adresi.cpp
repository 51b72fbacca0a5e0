// The address of a game server as the player types it: host[:port].
#include "base/sunucu_adresi.hpp"
#include "ortak.hpp"

// Parses the input as a server address and aborts if an accepted one breaks the host or port
// rules; rejected input simply passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const auto adres = sunucu_adresi_coz(fuzz::metin(veri, boy));
  if (!adres) return 0;
  const std::string& ana = adres->ana_makine;
  VELTO_DOGRULA(!ana.empty() && ana.size() <= 253 && ana.front() != '-');
  for (const char c : ana) {
    // No ':' here, so a host still carrying its port, like "a.b:25", aborts.
    const bool uygun = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_';
    VELTO_DOGRULA(uygun);
  }
  // Also applies when an accepted text names no port.
  VELTO_DOGRULA(adres->port >= 1);
  return 0;
}

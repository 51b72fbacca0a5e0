// Role documents and lists past their signatures: the input is the payload, signed at run time by
// the key that the roles in force name for every role. The first byte picks the role.
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "ortak.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/roles.hpp"

namespace {

using namespace velto;
using namespace velto::dist;

// The key of the 32 zero bytes seed, so the committed seeds can name it.
struct Imzaci {
  unsigned char acik[crypto_sign_PUBLICKEYBYTES];
  unsigned char gizli[crypto_sign_SECRETKEYBYTES];
  Imzaci() {
    if (sodium_init() < 0) std::abort();
    const unsigned char tohum[crypto_sign_SEEDBYTES] = {};
    crypto_sign_seed_keypair(acik, gizli, tohum);
  }
  Key anahtar() const {
    Key k;
    std::copy(std::begin(acik), std::end(acik), k.begin());
    return k;
  }
  std::string zarf(std::string_view rol, std::string_view yuk) const {
    const std::string girdi = signing_input(rol, yuk);
    unsigned char imza[crypto_sign_BYTES];
    crypto_sign_detached(imza, nullptr, reinterpret_cast<const unsigned char*>(girdi.data()),
                         girdi.size(), gizli);
    nlohmann::json z;
    z["payload"] = base64_yaz(yuk);
    z["signatures"] = {base64_yaz({reinterpret_cast<const char*>(imza), sizeof imza})};
    return z.dump();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  static const Imzaci imzaci;
  static const VerifiedRoles yururlukte = [] {
    VerifiedRoles r;
    r.root = {{imzaci.anahtar()}, 1};
    r.releases = {imzaci.anahtar()};
    r.registry = {imzaci.anahtar()};
    r.epoch = 1;
    return r;
  }();
  if (boy == 0) return 0;
  const Role rol = static_cast<Role>(veri[0] % 3);
  const std::string_view yuk = fuzz::metin(veri + 1, boy - 1);
  const std::string zarf = imzaci.zarf(role_name(rol), yuk);
  if (rol == Role::roles) {
    if (const auto yeni = advance_roles(yururlukte, zarf)) {
      VELTO_DOGRULA(yeni->epoch >= yururlukte.epoch);
      VELTO_DOGRULA(yeni->root.keys.size() <= max_keys);
      (void)verify_stored_roles(yeni->envelope);
    }
    return 0;
  }
  const auto liste = verify_list(rol, zarf, yururlukte);
  if (!liste) return 0;
  VELTO_DOGRULA(liste->role() == rol);
  VELTO_DOGRULA((liste->registry() != nullptr) == (rol == Role::registry));
  VELTO_DOGRULA((liste->releases() != nullptr) == (rol == Role::releases));
  for (const std::string& taban : liste->bases()) (void)url_for(taban, "v1", "a.zip");
  (void)verify_newer_list(rol, zarf, yururlukte, &*liste);
  return 0;
}

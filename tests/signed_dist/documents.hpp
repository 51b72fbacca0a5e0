#pragma once

// Signed documents made at test time with keys made at test time.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "signed_dist/dist.hpp"
#include "signed_dist/roles.hpp"
#include "taklitler/ed25519.hpp"

namespace velto::dist_test {

using Json = nlohmann::ordered_json;
using dist::Key;

struct Signer {
  deneme::AnahtarCifti pair = deneme::anahtar_cifti_uret();

  Key key() const;
  std::string b64() const { return pair.acik_base64(); }
  // Base64 signature over the signing input of `role` and `payload`.
  std::string sign(std::string_view role, std::string_view payload) const;
};

using Signers = std::vector<const Signer*>;

// {"payload": Base64(payload), "signatures": [...]} as compact JSON.
std::string envelope_of(std::string_view payload, const std::vector<std::string>& signatures);
// The payload signed under `role` by each signer in order.
std::string signed_envelope(std::string_view role, std::string_view payload, const Signers& by);
// The JSON text of an envelope padded with spaces after the object to exactly `size` bytes.
std::string padded(std::string envelope, std::size_t size);

// A roles document; every member can be changed before it is dumped.
struct RolesParts {
  std::uint64_t epoch = 1;
  Signers root;
  std::uint64_t threshold = 1;
  Signers releases, launcher, registry;
  std::uint64_t floor_releases = 0, floor_registry = 0;
};
Json roles_payload(const RolesParts& parts);
// Signed by `by` (the previous root and the new one, as a real roles document is).
std::string roles_envelope(const RolesParts& parts, const Signers& by);

inline const std::string kSha = std::string(64, 'a');
inline const std::string kSha2 = std::string(64, 'b');

Json registry_payload(std::uint64_t epoch, std::uint64_t seq,
                      std::vector<std::string> bases = {"https://h.example/{tag}/{file}"},
                      std::string sha256 = kSha, std::uint64_t size = 10);
Json releases_payload(std::uint64_t epoch, std::uint64_t seq,
                      std::vector<std::string> bases = {"https://h.example/{tag}/{file}"});

// The roles that a test wants in force, without going through a roles document.
dist::VerifiedRoles roles_at(std::uint64_t epoch, const Signers& root, const Signers& releases,
                             const Signers& registry);

}  // namespace velto::dist_test

#pragma once

// The verified distribution state on disk and its refresh from the download hosts. Several
// processes may share a state folder: a byte-range lock on its ".lock" file and atomic
// replacement keep every stored document whole. No state is kept in memory between calls.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/hata.hpp"
#include "core/sonuc.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/roles.hpp"

namespace velto::dist {

inline constexpr std::uint64_t stored_file_limit = 4'194'305;  // bytes read of a stored file
inline constexpr std::size_t max_bases = 4;
inline constexpr std::size_t max_roles_per_refresh = 64;

// "https://" + the signed-distribution host + "/{tag}/{file}".
const std::string& builtin_base_template();
// The built-in templates this program refreshes from (one).
const std::vector<std::string>& builtin_base_templates();

enum class ListState { absent, verified, stale, damaged };

// What a stored "releases.json" or "registry.json" turned out to be.
struct StoredList {
  ListState state = ListState::absent;
  std::optional<VerifiedList> verified;  // when verified
  std::uint64_t stale_epoch = 0;         // when stale: the epoch its header names
  std::string damage;                    // when damaged: the refusal message
  std::string envelope;                  // the stored bytes (empty when absent)
};

struct Refusal {
  Role role;
  std::string message;
};

enum class WalkEnd {
  normal,   // no base had the next roles document
  limit,    // 64 documents were accepted; the rest waits for the next refresh
  refused,  // a roles document arrived and was refused; `message` says why
};

struct RolesWalk {
  WalkEnd end = WalkEnd::normal;
  std::string message;  // "roles-{N}.json refused: {why}" when refused
};

struct DistState {
  std::filesystem::path folder;          // the state folder
  VerifiedRoles roles;                   // current roles
  std::uint64_t stored_roles_epoch = 0;  // epoch of "roles.json" (0 when absent)
  StoredList releases;
  StoredList registry;
  std::vector<Refusal> refusals;  // empty after read_state
  std::optional<RolesWalk> walk;  // only after refresh_state

  const StoredList& stored(Role role) const;  // releases or registry
};

// The state folder of `base`: named after the first 16 characters of the root's fingerprint, so
// a build with other root keys never reads the state of this one.
std::filesystem::path state_folder(const std::filesystem::path& base, const RootKeys& keys);

// Loads what is stored, under a shared lock. A folder never refreshed gives the built-in roles
// and two absent lists. Errors, with English detail: a lock file that cannot be opened or locked
// (yazma, or disk_dolu), a stored file that cannot be read (ic), stored roles that no longer
// verify (bozuk, "{path} is damaged (...)").
HSonuc<DistState> read_state(const std::filesystem::path& base,
                             const RootKeys& keys = builtin_root_keys());

// Walks the roles forward, fetches the lists from every base, and stores what verifies and is
// newer. Network failures and refused documents never make it fail; only local trouble does
// (the errors of read_state, and a folder or file that cannot be made or written: yazma or
// disk_dolu).
HSonuc<DistState> refresh_state(
    const std::filesystem::path& base, const RootKeys& keys = builtin_root_keys(),
    const std::vector<std::string>& base_templates = builtin_base_templates());

// The verified list of `role`, or the English sentence that says why there is none, of kind ag
// (nothing has arrived from the hosts), imza_reddi (what arrived was refused), bozuk (the stored
// list no longer verifies) or gecersiz (roles asked for as a list).
HSonuc<VerifiedList> list_status(const DistState& state, Role role);

// HTTPS GET of a whole body of at most `limit` bytes with a client of its own (connect 30 s,
// whole request 90 s, up to 5 redirects). A status of 400 or above is an error naming the
// address and the code.
Sonuc<std::string> fetch_bounded(const std::string& address, std::uint64_t limit);

}  // namespace velto::dist

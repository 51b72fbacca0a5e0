#include "signed_dist/dist_store.hpp"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "base/dosya.hpp"
#include "base/http.hpp"
#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "signed_dist/dist_detail.hpp"
#include "velto/dagitim.hpp"

namespace velto::dist {

namespace {

namespace fs = std::filesystem;
using detail::decimal;

// Roles documents are missing here because they follow their own path, epoch by epoch. Code that
// tests for Role::releases treats the other entry as the registry, so a third list role would need
// changes in those places too.
constexpr Role list_roles[] = {Role::releases, Role::registry};

std::string path_error(const fs::path& path, const std::error_code& code) {
  return yol_metni(path) + ": " + platform::sistem_metni(code);
}

fs::path lock_path(const fs::path& folder) {
  // One separate file is locked instead of the documents, so a single lock covers roles and both
  // lists together. Its presence also tells read_state that the folder has been set up.
  return folder / ".lock";
}
fs::path roles_path(const fs::path& folder) {
  return folder / "roles.json";
}
fs::path list_path(const fs::path& folder, Role role) {
  return folder / (std::string(role_name(role)) + ".json");
}

std::string damaged(const fs::path& file, const std::string& why) {
  return yol_metni(file) + " is damaged (" + why + "): no new downloads until it is repaired";
}

// A folder or file of the state that could not be made, opened, locked or written.
Beklenmeyen<Hata> local_error(const fs::path& path, const std::error_code& code) {
  return hata(platform::disk_dolu_mu(code) ? HataTuru::disk_dolu : HataTuru::yazma,
              path_error(path, code));
}

// A write's outcome, its error ("{path}: {why}") of kind yazma.
HSonuc<> written(const Bos& outcome) {
  if (!outcome) return hata(HataTuru::yazma, outcome.error());
  return {};
}

// A file that does not exist gives an empty optional, not an error, so callers test twice: first
// for a failed read, then for absence.
Sonuc<std::optional<std::string>> read_stored(const fs::path& file) {
  return dosya_oku_varsa(file, stored_file_limit);
}

// Opens ".lock" (creating it, never truncating it) and locks the whole of it, waiting.
HSonuc<platform::DosyaTutamaci> lock_folder(const fs::path& folder, platform::KilitTuru kind) {
  const fs::path path = lock_path(folder);
  auto file = platform::DosyaTutamaci::ac(path, platform::Acilis::olustur);
  if (!file) return local_error(path, file.error());
  auto locked = file->kilitle(kind);
  if (!locked) return local_error(path, locked.error());
  return std::move(*file);
}

struct CurrentRoles {
  VerifiedRoles roles;
  // Epoch of the stored document, 0 when there is none. It is kept even when the built-in roles
  // win, so that refresh_state can tell whether the disk is behind.
  std::uint64_t stored_epoch = 0;
};

// The roles in force for a folder: the stored roles when they are ahead of the built-in ones.
HSonuc<CurrentRoles> open_current_roles(const fs::path& folder, const RootKeys& keys) {
  auto builtin = builtin_roles(keys);
  // The build's own roles do not verify with its own keys: a fault of the program.
  if (!builtin) return hata(HataTuru::ic, builtin.error());
  CurrentRoles current{std::move(*builtin), 0};
  const fs::path path = roles_path(folder);
  auto bytes = read_stored(path);
  if (!bytes) return hata(HataTuru::ic, bytes.error());
  if (!*bytes) return current;
  auto stored = verify_stored_roles(**bytes);
  if (!stored) return hata(HataTuru::bozuk, damaged(path, stored.error()));
  current.stored_epoch = stored->epoch;
  if (stored->epoch > current.roles.epoch) current.roles = std::move(*stored);
  return current;
}

// A list whose header is readable, of the right role and of an earlier epoch than `epoch`.
std::optional<std::uint64_t> stale_epoch(Role role, const std::string& envelope,
                                         std::uint64_t epoch) {
  auto opened = open_envelope(envelope, list_limit);
  if (!opened) return std::nullopt;
  auto header = read_header(opened->payload);
  // With roles at epoch 5, a list of epoch 4 is stale, and one of epoch 5 or later is left for
  // full verification. Signatures are not looked at, so the answer says nothing about who made the
  // list.
  if (!header || header->role != role_name(role) || header->epoch >= epoch) return std::nullopt;
  return header->epoch;
}

HSonuc<StoredList> load_list(const fs::path& folder, Role role, const VerifiedRoles& roles) {
  auto bytes = read_stored(list_path(folder, role));
  if (!bytes) return hata(HataTuru::ic, bytes.error());
  StoredList list;
  if (!*bytes) return list;
  list.envelope = std::move(**bytes);
  if (auto epoch = stale_epoch(role, list.envelope, roles.epoch)) {
    list.state = ListState::stale;
    list.stale_epoch = *epoch;
    return list;
  }
  auto verified = verify_list(role, list.envelope, roles);
  if (!verified) {
    list.state = ListState::damaged;
    list.damage = verified.error();
    return list;
  }
  list.state = ListState::verified;
  list.verified = std::move(*verified);
  return list;
}

// Loads roles and both lists; the caller holds a lock on the folder.
HSonuc<DistState> load_state(const fs::path& folder, const RootKeys& keys) {
  auto current = open_current_roles(folder, keys);
  VELTO_DENE(current);
  DistState state;
  state.folder = folder;
  state.roles = std::move(current->roles);
  state.stored_roles_epoch = current->stored_epoch;
  for (Role role : list_roles) {
    auto list = load_list(folder, role, state.roles);
    VELTO_DENE(list);
    (role == Role::releases ? state.releases : state.registry) = std::move(*list);
  }
  return state;
}

// The built-in templates, then the bases named by the stored lists; no template twice, at most 4.
std::vector<std::string> bases_to_try(const std::vector<std::string>& templates,
                                      const DistState& state) {
  std::vector<std::string> bases;
  // The order of calls is the order of preference: once the limit is reached, later bases are
  // dropped, so the built-in templates are never pushed out by those from lists.
  auto take = [&](const std::string& base) {
    if (bases.size() >= max_bases) return;
    if (std::find(bases.begin(), bases.end(), base) != bases.end()) return;
    bases.push_back(base);
  };
  for (const std::string& base : templates) take(base);
  for (Role role : list_roles) {
    const StoredList& list = state.stored(role);
    if (list.state == ListState::verified) {
      for (const std::string& base : list.verified->bases()) take(base);
    } else if (list.state == ListState::stale) {
      // These bases come from a list whose signatures were not checked. They only decide where to
      // ask; what they deliver must still pass advance_roles or verify_list. Absent and damaged
      // lists add no bases.
      for (const std::string& base : detail::unsigned_list_bases(role, list.envelope)) take(base);
    }
  }
  return bases;
}

std::string roles_file_name(std::uint64_t epoch) {
  return "roles-" + decimal(epoch) + ".json";
}

std::string roles_refused(std::uint64_t epoch, const std::string& why) {
  return roles_file_name(epoch) + " refused: " + why;
}

struct Walk {
  VerifiedRoles roles;                                       // the roles reached
  std::vector<std::pair<std::uint64_t, std::string>> chain;  // (epoch, envelope) accepted
  RolesWalk outcome;
};

// Asks the bases for the roles documents that follow `start`, one epoch at a time.
Walk walk_roles(const VerifiedRoles& start, const std::vector<std::string>& bases) {
  Walk walk{start, {}, {}};
  while (walk.chain.size() < max_roles_per_refresh) {
    // Adding 1 to the largest value would wrap to epoch 0.
    if (walk.roles.epoch == std::numeric_limits<std::uint64_t>::max()) return walk;
    const std::uint64_t next = walk.roles.epoch + 1;
    std::optional<std::string> last_refusal;
    bool accepted = false;
    for (const std::string& base : bases) {
      auto body = fetch_bounded(url_for(base, "dist", roles_file_name(next)), roles_limit);
      // A host that does not deliver is passed over silently; only a document that arrived and
      // failed the check counts as a refusal.
      if (!body) continue;
      auto advanced = advance_roles(walk.roles, *body);
      if (!advanced) {
        last_refusal = advanced.error();
        continue;
      }
      // The first base with an acceptable document settles this epoch and the others are not asked
      // for it. From epoch 3, an accepted roles-4.json moves the walk to 4, and the next round
      // asks for roles-5.json.
      walk.roles = std::move(*advanced);
      walk.chain.emplace_back(next, std::move(*body));
      accepted = true;
      break;
    }
    if (accepted) continue;
    // No base moved the walk on. If one delivered a bad document, the last refusal is reported;
    // otherwise the outcome keeps its default and the roles reached so far stand.
    if (last_refusal) walk.outcome = {WalkEnd::refused, roles_refused(next, *last_refusal)};
    return walk;
  }
  // The loop ended by its count, so further epochs may exist that a later refresh can pick up from
  // here.
  walk.outcome = {WalkEnd::limit, ""};
  return walk;
}

// Fetches the list of `role` from every base and keeps the best that verifies: higher epoch,
// then higher seq, the earlier base on a tie.
std::optional<VerifiedList> fetch_best_list(Role role, const VerifiedRoles& roles,
                                            const std::vector<std::string>& bases,
                                            std::vector<Refusal>& refusals) {
  std::optional<VerifiedList> best;
  const std::string file = std::string(role_name(role)) + ".json";
  for (const std::string& base : bases) {
    auto body = fetch_bounded(url_for(base, "dist", file), list_limit);
    if (!body) continue;
    auto list = verify_list(role, *body, roles);
    if (!list) {
      refusals.push_back({role, list.error()});
      continue;
    }
    // Pairs compare by epoch first and by seq only when the epochs are equal: (4, 1) beats (3, 9).
    // A tie is skipped, which keeps the earlier base.
    if (best && std::pair(list->header.epoch, list->header.seq) <=
                    std::pair(best->header.epoch, best->header.seq)) {
      continue;
    }
    best = std::move(*list);
  }
  return best;
}

// Applies the downloaded chain to the roles found on the disk now, which another process may
// have moved forward meanwhile.
VerifiedRoles apply_chain(VerifiedRoles roles, const Walk& walk, RolesWalk& outcome) {
  for (std::size_t applied = 0; applied < max_roles_per_refresh; ++applied) {
    if (roles.epoch == std::numeric_limits<std::uint64_t>::max()) break;
    const std::uint64_t next = roles.epoch + 1;
    // The entry is looked up by epoch because the disk may have moved. If the walk fetched 4 and 5
    // and the disk is now at 4, only 5 is applied; if it is at 5, nothing matches 6 and the roles
    // stay.
    auto doc = std::find_if(walk.chain.begin(), walk.chain.end(),
                            [&](const auto& entry) { return entry.first == next; });
    if (doc == walk.chain.end()) break;
    auto advanced = advance_roles(roles, doc->second);
    if (!advanced) {
      // Steps already applied are kept; only the outcome changes to tell why the rest was not.
      outcome = {WalkEnd::refused, roles_refused(next, advanced.error())};
      break;
    }
    roles = std::move(*advanced);
  }
  return roles;
}

// Stores the best list of `role` if it is newer than the one stored (or replaces a stored list
// that no longer verifies).
HSonuc<> store_list(const fs::path& folder, Role role, const VerifiedRoles& roles,
                    const std::optional<VerifiedList>& best, std::vector<Refusal>& refusals) {
  if (!best) return {};
  auto stored = load_list(folder, role, roles);
  VELTO_DENE(stored);
  const VerifiedList* verified =
      stored->state == ListState::verified ? &*stored->verified : nullptr;
  auto newer = verify_newer_list(role, best->envelope, roles, verified);
  if (!newer) {
    refusals.push_back({role, newer.error()});
    return {};
  }
  if (verified && verified->envelope == newer->envelope) return {};
  return written(atomik_yaz_json_new(list_path(folder, role), newer->envelope));
}

std::string joined_refusals(const DistState& state, Role role) {
  std::vector<std::string> messages;
  for (const Refusal& refusal : state.refusals) {
    if (refusal.role == role) messages.push_back(refusal.message);
  }
  // Several hosts often refuse for the same reason. Sorting brings equal messages together, which
  // std::unique needs, so "b", "a", "b" becomes "a; b".
  std::sort(messages.begin(), messages.end());
  messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
  std::string text;
  for (const std::string& message : messages) {
    if (!text.empty()) text += "; ";
    text += message;
  }
  return text;
}

}  // namespace

const std::string& builtin_base_template() {
  static const std::string base =
      "https://" + std::string(dagitim::dagitim_sunucusu) + "/{tag}/{file}";
  return base;
}

const std::vector<std::string>& builtin_base_templates() {
  static const std::vector<std::string> bases{builtin_base_template()};
  return bases;
}

const StoredList& DistState::stored(Role role) const {
  // Any role other than releases yields the registry, even Role::roles, so callers must pass a
  // list role; list_status checks this first.
  return role == Role::releases ? releases : registry;
}

fs::path state_folder(const fs::path& base, const RootKeys& keys) {
  // The first 16 of the 64 hexadecimal characters name the folder. Another key set or threshold
  // gets another folder, so documents accepted under different roots do not mix.
  return base / key_set_fingerprint(keys.root).substr(0, 16);
}

HSonuc<DistState> read_state(const fs::path& base, const RootKeys& keys) {
  const fs::path folder = state_folder(base, keys);
  const fs::path path = lock_path(folder);
  auto file = platform::DosyaTutamaci::varsa_ac(path);
  if (!file) return local_error(path, file.error());
  if (!*file) {
    // Never refreshed: nothing is stored, so nothing needs a lock either.
    auto roles = builtin_roles(keys);
    if (!roles) return hata(HataTuru::ic, roles.error());
    DistState state;
    state.folder = folder;
    state.roles = std::move(*roles);
    return state;
  }
  auto locked = (*file)->kilitle(platform::KilitTuru::paylasimli);
  if (!locked) return local_error(path, locked.error());
  return load_state(folder, keys);
}

HSonuc<DistState> refresh_state(const fs::path& base, const RootKeys& keys,
                                const std::vector<std::string>& base_templates) {
  const fs::path folder = state_folder(base, keys);
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return local_error(folder, code);

  // What is stored decides where to start and which hosts to ask; no lock is held while the
  // hosts are asked, so a slow host never blocks another process's reads.
  VerifiedRoles start;
  std::vector<std::string> bases;
  {
    auto lock = lock_folder(folder, platform::KilitTuru::paylasimli);
    VELTO_DENE(lock);
    auto state = load_state(folder, keys);
    VELTO_DENE(state);
    bases = bases_to_try(base_templates, *state);
    start = std::move(state->roles);
  }

  Walk walk = walk_roles(start, bases);
  std::vector<Refusal> refusals;
  std::optional<VerifiedList> best[2];
  for (Role role : list_roles) {
    best[role == Role::releases ? 0 : 1] = fetch_best_list(role, walk.roles, bases, refusals);
  }

  // The writing phase re-reads everything under the exclusive lock, so an overlapping refresh
  // that stored something newer meanwhile is never overwritten by an older document.
  auto lock = lock_folder(folder, platform::KilitTuru::ozel);
  VELTO_DENE(lock);
  auto current = open_current_roles(folder, keys);
  VELTO_DENE(current);
  RolesWalk outcome = walk.outcome;
  VerifiedRoles reached = apply_chain(std::move(current->roles), walk, outcome);
  if (reached.epoch > current->stored_epoch && !reached.envelope.empty()) {
    VELTO_DENE(written(atomik_yaz_json_new(roles_path(folder), reached.envelope)));
  }
  for (Role role : list_roles) {
    VELTO_DENE(store_list(folder, role, reached, best[role == Role::releases ? 0 : 1], refusals));
  }

  auto state = load_state(folder, keys);
  VELTO_DENE(state);
  state->refusals = std::move(refusals);
  state->walk = std::move(outcome);
  return state;
}

HSonuc<VerifiedList> list_status(const DistState& state, Role role) {
  if (role == Role::roles) return hata(HataTuru::gecersiz, "roles are not a list");
  const std::string name(role_name(role));
  const std::string refused = joined_refusals(state, role);
  const StoredList& list = state.stored(role);
  switch (list.state) {
    case ListState::verified:
      return *list.verified;
    case ListState::absent:
      if (refused.empty()) {
        return hata(HataTuru::ag,
                    "no verified " + name + " list yet: Kestrel's download hosts haven't answered");
      }
      return hata(HataTuru::imza_reddi,
                  "Kestrel's " + name + " list arrived but was refused: " + refused);
    case ListState::stale: {
      const std::string head = "the " + name + " list is from epoch " + decimal(list.stale_epoch) +
                               ", before the current roles (epoch " + decimal(state.roles.epoch) +
                               ")";
      // The roles moved on and no list of theirs has arrived: the hosts have not served one.
      if (refused.empty()) return hata(HataTuru::ag, head + ": no newer one has arrived yet");
      return hata(HataTuru::imza_reddi,
                  head + ", and the newer one that arrived was refused: " + refused);
    }
    case ListState::damaged:
      break;
  }
  return hata(HataTuru::bozuk, damaged(list_path(state.folder, role), list.damage));
}

Sonuc<std::string> fetch_bounded(const std::string& address, std::uint64_t limit) {
  return http::fetch_bounded(address, limit);
}

}  // namespace velto::dist

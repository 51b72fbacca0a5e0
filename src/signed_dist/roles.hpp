#pragma once

// The signed documents of the distribution: the roles document that moves trust forward one
// epoch at a time, and the releases and registry lists that pin files by SHA-256 and size.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/sonuc.hpp"
#include "signed_dist/dist.hpp"

namespace velto::dist {

// Lowest list sequence numbers still accepted in an epoch.
struct Floors {
  std::uint64_t releases = 0;
  std::uint64_t registry = 0;
};

// The roles in force. The built-in roles are epoch 0 with empty role key lists and no envelope.
struct VerifiedRoles {
  KeySet root;
  std::vector<Key> releases;
  std::vector<Key> launcher;  // validated and carried; no document here is verified with it
  std::vector<Key> registry;
  Floors floors;
  std::uint64_t epoch = 0;
  std::string envelope;  // the raw envelope bytes these roles were read from

  // The key list that may sign a list of `role` (empty for Role::roles).
  const std::vector<Key>& keys_of(Role role) const;
  std::uint64_t floor_of(Role role) const;
};

// A file pinned by its digest and size.
struct Pin {
  std::string sha256;  // 64 lowercase hexadecimal characters
  std::uint64_t size = 0;
};

struct File {
  std::string name;
  std::string sha256;
  std::uint64_t size = 0;
};

struct Tag {
  std::string tag;
  std::string title;
  std::string sums;
  std::vector<File> files;
};

struct Object {
  std::string sha256;
  std::uint64_t size = 0;
  std::optional<std::string> date;
};

struct Releases {
  std::vector<Tag> tags;
  std::map<std::string, Object> objects;  // by name, in ascending byte order
  std::string links = "null";             // carried as its JSON text, never interpreted
  std::vector<std::string> bases;
};

struct Registry {
  std::vector<std::string> bases;
  Pin index;  // the mod index file
};

// A list that passed verify_list.
struct VerifiedList {
  Header header;
  std::variant<Releases, Registry> body;
  std::string envelope;  // raw envelope bytes

  Role role() const;
  const std::vector<std::string>& bases() const;
  const Registry* registry() const;  // null for a releases list
  const Releases* releases() const;  // null for a registry list
};

// The roles this program starts from: the root of `keys` at epoch 0, moved forward by each of its
// built-in roles envelopes. Error: "the built-in roles: {}".
Sonuc<VerifiedRoles> builtin_roles(const RootKeys& keys);

// Accepts the roles document of the next epoch: signed by the current root and by its own.
Sonuc<VerifiedRoles> advance_roles(const VerifiedRoles& current, std::string_view envelope);

// Accepts a stored roles document signed by its own root (it was traced when it was stored).
Sonuc<VerifiedRoles> verify_stored_roles(std::string_view envelope);

// Verifies a releases or registry list against the current roles.
Sonuc<VerifiedList> verify_list(Role role, std::string_view envelope, const VerifiedRoles& roles);

// verify_list, then refuses a list that is older than the one already stored and verified (or as
// old but with other bytes). `stored` may be null.
Sonuc<VerifiedList> verify_newer_list(Role role, std::string_view envelope,
                                      const VerifiedRoles& roles, const VerifiedList* stored);

// The address of `file` under `tag`: the template's "{tag}" and "{file}" replaced by the
// percent-encoded values.
std::string url_for(std::string_view base, std::string_view tag, std::string_view file);

// Tries the bases in order with url_for(base, "objects", sha256), each fetch bounded by `size`,
// and gives the first body that arrives. The caller checks its length and digest against the pin.
std::optional<std::string> fetch_pinned(const std::vector<std::string>& bases,
                                        std::string_view sha256, std::uint64_t size);

}  // namespace velto::dist

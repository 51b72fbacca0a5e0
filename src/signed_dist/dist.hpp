#pragma once

// Keys, key sets and signed envelopes: the lowest layer of the signed distribution. Everything
// here is pure computation over bytes; nothing touches the network or the disk. Messages are
// English; the consumer wraps them in its own text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sonuc.hpp"

namespace velto::dist {

// An Ed25519 public key (RFC 8032). Ordered byte by byte, which is the order of the canonical
// key-set text.
using Key = std::array<std::uint8_t, 32>;

struct KeySet {
  std::vector<Key> keys;
  std::uint64_t threshold = 0;
};

// The trust anchor: the root key set plus roles envelopes built into the program that extend the
// built-in trust by whole epochs (this program passes none).
struct RootKeys {
  KeySet root;
  std::vector<std::string> roles_envelopes;
};

// The documents of the distribution. The number is used only inside the program.
enum class Role { roles = 0, releases = 1, registry = 2 };

// "roles", "releases" or "registry".
std::string_view role_name(Role role);

inline constexpr std::uint64_t list_limit = 4'194'304;  // envelope bytes of a list
inline constexpr std::uint64_t roles_limit = 65'536;    // envelope bytes of a roles document
inline constexpr std::size_t max_signatures = 16;       // entries of "signatures"
inline constexpr std::size_t max_keys = 8;              // keys of a root or of a role
inline constexpr std::uint64_t document_format = 2;

// ---- Keys ----------------------------------------------------------------------------------

// The 116-byte root-keys text built into this program (three lines, each ending in a line feed).
const std::string& builtin_root_keys_text();

// The built-in text, parsed. A build whose text does not parse is broken: the program stops with
// "root-keys.txt parses (a test checks it)".
const RootKeys& builtin_root_keys();

// Reads a root-keys text: "threshold N" once, Base64 keys one per line, "#" comments and blank
// lines allowed. The built-in roles envelopes are left empty.
Sonuc<RootKeys> parse_root_keys(std::string_view text);

// Reads one key entry of a roles document: exactly one Base64 key, "#" comment lines allowed.
Sonuc<Key> parse_key_entry(std::string_view entry);

// Standard Base64 of the key (44 characters).
std::string key_text(const Key& key);

// "threshold N\n" then each key's Base64 on its own line, keys in ascending byte order.
std::string key_set_canonical_text(const KeySet& keys);

// SHA-256 of the canonical text, 64 lowercase hexadecimal characters.
std::string key_set_fingerprint(const KeySet& keys);

// ---- Envelopes -----------------------------------------------------------------------------

struct OpenedEnvelope {
  std::string payload;                  // the document bytes as decoded from "payload"
  std::vector<std::string> signatures;  // decoded signatures; entries that were not Base64 dropped
};

// Checks the byte limit, reads the envelope JSON ({"payload": ..., "signatures": [...]}, no
// member twice, nothing but whitespace after it), at most 16 signatures, and decodes it.
Sonuc<OpenedEnvelope> open_envelope(std::string_view envelope, std::uint64_t limit);

// "kestrel dist v2 " + role name + "\n" + payload: what a signature covers.
std::string signing_input(std::string_view role, std::string_view payload);

// The number of keys of `keys` for which at least one signature verifies over the signing input
// of `role` and `payload`. A key counts once however many of its signatures are given.
std::uint64_t count_signers(const std::vector<std::string>& signatures, std::string_view role,
                            std::string_view payload, const std::vector<Key>& keys);

// ---- Header --------------------------------------------------------------------------------

// The members every document payload carries beside its body.
struct Header {
  std::uint64_t format = 0;
  std::string role;
  std::uint64_t epoch = 0;
  std::uint64_t seq = 0;
  std::optional<std::string> issued_at;
};

// Reads the payload as a Header, without judging it.
Sonuc<Header> read_header(std::string_view payload);

// Reads the header and checks that it is format 2 of the expected role.
Sonuc<Header> check_header(std::string_view payload, Role expected);

// A text in double quotes with backslash escapes for quotes, backslashes and control characters,
// the way messages quote a value.
std::string quote(std::string_view text);

}  // namespace velto::dist

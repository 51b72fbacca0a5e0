/*
 * Parses root keys, opens signed envelopes, counts the keys that signed them and reads document
 * headers. open_envelope hands out the decoded payload bytes, count_signers verifies signatures
 * over such bytes, and the header functions parse them, so signature and content refer to the same
 * text. Opening an envelope proves nothing about its signatures, and count_signers only returns a
 * number; comparing it with a threshold is left to the caller. Failures come back as messages,
 * except for a broken built-in key text, which ends the process.
 */
#include "signed_dist/dist.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "base/base64.hpp"
#include "base/imza.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "base/ozet.hpp"
#include "signed_dist/dist_detail.hpp"
#include "velto/dagitim.hpp"

namespace velto::dist {

namespace {

constexpr std::string_view threshold_prefix = "threshold ";

// The lines of a text, each trimmed; a carriage return before a line feed is part of the break.
std::vector<std::string_view> trimmed_lines(std::string_view text) {
  // The views point into `text`, which must outlive them. A final line feed adds no empty line:
  // "a\r\n\nb\n" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(unicode_kirp(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The key pass over lines: blank and "#" lines skipped, every other line one Base64 key.
Sonuc<std::vector<Key>> read_key_lines(const std::vector<std::string_view>& lines) {
  std::vector<Key> keys;
  for (std::string_view line : lines) {
    if (line.empty() || line.starts_with('#')) continue;
    auto bytes = base64_coz(line);
    if (!bytes) return hata(std::string(line) + ": not base64 (" + bytes.error() + ")");
    // The copy below writes into an array of exactly 32 bytes, so the length has to be settled
    // first; a longer value would run past its end.
    if (bytes->size() != Key().size()) {
      return hata(std::string(line) + ": not a 32-byte Ed25519 public key");
    }
    Key key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    keys.push_back(key);
  }
  return keys;
}

std::string_view as_bytes(const Key& key) {
  return std::string_view(reinterpret_cast<const char*>(key.data()), key.size());
}

// Lowercase hexadecimal without a leading zero, for values up to 255: 0x1b gives "1b" and 7 gives
// "7". A larger value would index past the digit table.
std::string hex2(unsigned v) {
  const char* digits = "0123456789abcdef";
  std::string s;
  if (v >= 16) s += digits[v >> 4];
  s += digits[v & 15];
  return s;
}

}  // namespace

namespace detail {

std::string decimal(std::uint64_t n) {
  return std::to_string(n);
}

Sonuc<nlohmann::json> parse_payload(std::string_view payload) {
  return json_oku(payload, CiftUye::hata);
}

Sonuc<Header> header_from(const nlohmann::json& payload) {
  // Members are read in a fixed order and the first failure ends the read, so a payload with
  // several bad members reports just the earliest of them.
  Header h;
  auto format = uye_sayi(payload, "format");
  if (!format) return hata(format.error());
  auto role = uye_metin(payload, "role");
  if (!role) return hata(role.error());
  auto epoch = uye_sayi(payload, "epoch");
  if (!epoch) return hata(epoch.error());
  auto seq = uye_sayi(payload, "seq");
  if (!seq) return hata(seq.error());
  auto issued_at = uye_metin_istege(payload, "issued_at");
  if (!issued_at) return hata(issued_at.error());
  h.format = *format;
  h.role = std::move(*role);
  h.epoch = *epoch;
  h.seq = *seq;
  h.issued_at = std::move(*issued_at);
  return h;
}

Sonuc<Header> check_header(const nlohmann::json& payload, Role expected) {
  auto h = header_from(payload);
  if (!h) return hata("its payload is not a list (" + h.error() + ")");
  std::string_view want = role_name(expected);
  // Both must match exactly: a later format is refused like an earlier one, and a releases
  // document is not accepted where the registry is expected.
  if (h->format != document_format || h->role != want) {
    return hata("it is format " + decimal(h->format) + " " + h->role + ", not format " +
                decimal(document_format) + " " + std::string(want));
  }
  return h;
}

Bos validate_root(const KeySet& keys) {
  // Compares each key with those before it. The rule matters because count_signers goes through
  // the list entry by entry: a key listed twice would count twice on a single signature.
  for (std::size_t i = 1; i < keys.keys.size(); ++i) {
    if (std::find(keys.keys.begin(), keys.keys.begin() + i, keys.keys[i]) !=
        keys.keys.begin() + i) {
      return hata("the root lists a key twice");
    }
  }
  // A threshold of 0 would be met without a signature and one above the number of keys could not
  // be met. An empty key list fails here whatever its threshold is.
  if (keys.threshold == 0 || keys.threshold > keys.keys.size()) {
    return hata("a root threshold of " + decimal(keys.threshold) + " with " +
                decimal(keys.keys.size()) + " keys");
  }
  return {};
}

}  // namespace detail

std::string_view role_name(Role role) {
  switch (role) {
    case Role::roles:
      return "roles";
    case Role::releases:
      return "releases";
    case Role::registry:
      return "registry";
  }
  // Reached only by a Role value outside the three named ones; without it the function would end
  // without a result.
  return "roles";
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      out += "\\u{" + hex2(c) + "}";
      continue;
    }
    // C1 control characters, U+0080 .. U+009F, written in UTF-8 as C2 80 .. C2 9F.
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out += "\\u{" + hex2(static_cast<unsigned char>(text[i + 1])) + "}";
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out + "\"";
}

const std::string& builtin_root_keys_text() {
  static const std::string text =
      "# Kestrel dist v2 root key (public half), made 2026-12-07.\n"
      "threshold 1\n" +
      std::string(dagitim::kok_anahtar) + "\n";
  return text;
}

const RootKeys& builtin_root_keys() {
  // The parse runs once, in the thread-safe initialisation of a local static; later calls return
  // the same object.
  static const RootKeys keys = [] {
    auto parsed = parse_root_keys(builtin_root_keys_text());
    if (!parsed) {
      std::fputs("root-keys.txt parses (a test checks it)\n", stderr);
      std::abort();
    }
    return std::move(*parsed);
  }();
  return keys;
}

Sonuc<RootKeys> parse_root_keys(std::string_view text) {
  std::optional<std::uint64_t> threshold;
  std::vector<std::string_view> key_lines;
  for (std::string_view line : trimmed_lines(text)) {
    // Comment and blank lines go to the key lines too, where read_key_lines skips them. A bare
    // "threshold" without a number lacks the trailing space of the prefix after trimming and is
    // therefore read as a key.
    if (!line.starts_with(threshold_prefix)) {
      key_lines.push_back(line);
      continue;
    }
    if (threshold) return hata("the root keys name two thresholds");
    threshold = isaretsiz_oku(unicode_kirp(line.substr(threshold_prefix.size())));
    if (!threshold) return hata(quote(line));
  }
  // This tests for a missing line, not for the value: "threshold 0" passes here and is refused by
  // validate_root.
  if (!threshold) return hata("the root keys name no threshold");

  auto keys = read_key_lines(key_lines);
  if (!keys) return hata(keys.error());
  if (keys->size() > max_keys) {
    return hata("the root lists more than " + detail::decimal(max_keys) + " keys");
  }
  RootKeys root;
  root.root.keys = std::move(*keys);
  root.root.threshold = *threshold;
  auto valid = detail::validate_root(root.root);
  if (!valid) return hata(valid.error());
  return root;
}

Sonuc<Key> parse_key_entry(std::string_view entry) {
  auto keys = read_key_lines(trimmed_lines(entry));
  if (!keys) return hata(keys.error());
  // An entry with only comments gives no key and one with two key lines gives two; both are
  // refused.
  if (keys->size() != 1) return hata(quote(entry) + " is not exactly one public key");
  return keys->front();
}

std::string key_text(const Key& key) {
  return base64_yaz(as_bytes(key));
}

std::string key_set_canonical_text(const KeySet& keys) {
  // Sorting a copy makes the text, and so the fingerprint, independent of the order in which the
  // keys were listed. The threshold is part of the text, so changing it alone also changes the
  // fingerprint.
  std::vector<Key> sorted = keys.keys;
  std::sort(sorted.begin(), sorted.end());
  std::string text = "threshold " + detail::decimal(keys.threshold) + "\n";
  for (const Key& key : sorted) text += key_text(key) + "\n";
  return text;
}

std::string key_set_fingerprint(const KeySet& keys) {
  return sha256_hex(key_set_canonical_text(keys));
}

Sonuc<OpenedEnvelope> open_envelope(std::string_view envelope, std::uint64_t limit) {
  // The size is checked before any parsing, so an oversized envelope costs no JSON work.
  if (envelope.size() > limit) return hata("larger than " + detail::decimal(limit) + " bytes");
  auto json = json_oku(envelope, CiftUye::hata);
  if (!json) return hata("not a signed envelope (" + json.error() + ")");
  auto payload = uye_metin(*json, "payload");
  if (!payload) return hata("not a signed envelope (" + payload.error() + ")");
  auto signatures = uye_metin_dizisi(*json, "signatures");
  if (!signatures) return hata("not a signed envelope (" + signatures.error() + ")");
  // The limit applies to the entries as listed, before undecodable ones are dropped, and bounds
  // the verifications that count_signers does for each key.
  if (signatures->size() > max_signatures) {
    return hata("more than " + detail::decimal(max_signatures) + " signatures");
  }
  OpenedEnvelope opened;
  auto bytes = base64_coz(*payload);
  if (!bytes) return hata("its payload is not base64");
  // The decoded bytes are kept as they came, because signatures cover exactly these bytes; writing
  // the JSON out again could change spacing or member order and break them.
  opened.payload = std::move(*bytes);
  for (const std::string& text : *signatures) {
    // A signature that is not Base64 can never count, so it is simply left out.
    auto signature = base64_coz(text);
    if (signature) opened.signatures.push_back(std::move(*signature));
  }
  return opened;
}

std::string signing_input(std::string_view role, std::string_view payload) {
  // The role is part of the signed text, so a signature made for "releases" does not verify for
  // the same payload as "registry". The line feed marks where the role name ends.
  std::string input = "kestrel dist v2 ";
  input.reserve(input.size() + role.size() + 1 + payload.size());
  input += role;
  input += '\n';
  input += payload;
  return input;
}

std::uint64_t count_signers(const std::vector<std::string>& signatures, std::string_view role,
                            std::string_view payload, const std::vector<Key>& keys) {
  const std::string input = signing_input(role, payload);
  std::uint64_t count = 0;
  for (const Key& key : keys) {
    for (const std::string& signature : signatures) {
      if (!ed25519_dogrula(as_bytes(key), signature, input)) continue;
      ++count;
      // Leaving the inner loop at the first match counts keys, not signatures: with keys A and B,
      // two signatures by A and one by B give 2.
      break;
    }
  }
  return count;
}

Sonuc<Header> read_header(std::string_view payload) {
  auto json = detail::parse_payload(payload);
  if (!json) return hata(json.error());
  return detail::header_from(*json);
}

Sonuc<Header> check_header(std::string_view payload, Role expected) {
  auto json = detail::parse_payload(payload);
  // The wording matches that of detail::check_header, so a payload that is not JSON and one with
  // bad members read alike to the caller.
  if (!json) return hata("its payload is not a list (" + json.error() + ")");
  return detail::check_header(*json, expected);
}

}  // namespace velto::dist

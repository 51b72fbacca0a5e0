/*
 * Builds the signed documents that the tests feed to the verifier. The payload builders return
 * editable JSON; its dumped text is signed for a role and wrapped in an envelope that carries the
 * same text in Base64. Little is checked on the way, so a test can also produce documents that
 * must be refused. roles_at skips signing and fills in the verified result directly.
 */
#include "documents.hpp"

#include <algorithm>

#include "base/base64.hpp"

namespace velto::dist_test {

namespace {

// Signers are borrowed pointers and must outlive the call. Order and duplicates are kept.
std::vector<std::string> key_texts(const Signers& signers) {
  std::vector<std::string> texts;
  for (const Signer* s : signers) texts.push_back(s->b64());
  return texts;
}

std::vector<Key> keys_of(const Signers& signers) {
  std::vector<Key> keys;
  for (const Signer* s : signers) keys.push_back(s->key());
  return keys;
}

}  // namespace

Key Signer::key() const {
  Key key;
  // std::copy checks no bounds, so Key must have room for all of pair.acik.
  std::copy(pair.acik.begin(), pair.acik.end(), key.begin());
  return key;
}

std::string Signer::sign(std::string_view role, std::string_view payload) const {
  // Signs the role together with the payload, so a signature made for one role doesn't verify
  // under another.
  return deneme::imzala_base64(pair, dist::signing_input(role, payload));
}

// Payload and signatures are taken as given, matching or not. The ordered JSON type keeps
// "payload" first, and tests that edit the text by position depend on that.
std::string envelope_of(std::string_view payload, const std::vector<std::string>& signatures) {
  Json envelope;
  envelope["payload"] = base64_yaz(payload);
  envelope["signatures"] = signatures;
  return envelope.dump();
}

std::string signed_envelope(std::string_view role, std::string_view payload, const Signers& by) {
  std::vector<std::string> signatures;
  for (const Signer* s : by) signatures.push_back(s->sign(role, payload));
  return envelope_of(payload, signatures);
}

std::string padded(std::string envelope, std::size_t size) {
  // JSON allows trailing spaces, so only the size changes. An envelope already longer than `size`
  // is returned as it is.
  if (envelope.size() < size) envelope.append(size - envelope.size(), ' ');
  return envelope;
}

Json roles_payload(const RolesParts& parts) {
  Json p;
  p["format"] = 2;
  p["role"] = "roles";
  p["epoch"] = parts.epoch;
  p["seq"] = 0;
  p["issued_at"] = "2026-12-14T00:00:00Z";
  // The threshold is not compared with the number of keys, so a root that can't be satisfied can
  // be written too.
  p["root"] = {{"keys", key_texts(parts.root)}, {"threshold", parts.threshold}};
  p["releases"] = key_texts(parts.releases);
  p["launcher"] = key_texts(parts.launcher);
  p["registry"] = key_texts(parts.registry);
  p["floors"] = {{"releases", parts.floor_releases}, {"registry", parts.floor_registry}};
  return p;
}

std::string roles_envelope(const RolesParts& parts, const Signers& by) {
  // Dumped once, so the signed bytes are the bytes in the envelope.
  return signed_envelope("roles", roles_payload(parts).dump(), by);
}

Json registry_payload(std::uint64_t epoch, std::uint64_t seq, std::vector<std::string> bases,
                      std::string sha256, std::uint64_t size) {
  Json p;
  p["format"] = 2;
  p["role"] = "registry";
  p["epoch"] = epoch;
  p["seq"] = seq;
  p["bases"] = std::move(bases);
  p["index"] = {{"sha256", std::move(sha256)}, {"size", size}};
  return p;
}

Json releases_payload(std::uint64_t epoch, std::uint64_t seq, std::vector<std::string> bases) {
  Json p;
  p["format"] = 2;
  p["role"] = "releases";
  p["epoch"] = epoch;
  p["seq"] = seq;
  p["issued_at"] = nullptr;
  // The explicit array matters: nlohmann reads a braced list of name and value pairs as an object.
  p["tags"] = Json::array(
      {{{"tag", "v1"},
        {"title", "First"},
        {"sums", kSha},
        {"files", Json::array({{{"name", "a.zip"}, {"sha256", kSha2}, {"size", 5}}})}}});
  // "m" has a date and "n" has none, so both shapes occur.
  p["objects"] = {{"m", {{"sha256", kSha}, {"size", 1}, {"date", "2026-01-01"}}},
                  {"n", {{"sha256", kSha2}, {"size", 2}}}};
  p["links"] = {{"home", "https://example.org"}};
  p["bases"] = std::move(bases);
  return p;
}

dist::VerifiedRoles roles_at(std::uint64_t epoch, const Signers& root, const Signers& releases,
                             const Signers& registry) {
  dist::VerifiedRoles roles;
  // One root signature is enough here, however many root keys are given.
  roles.root = {keys_of(root), 1};
  roles.releases = keys_of(releases);
  roles.registry = keys_of(registry);
  roles.epoch = epoch;
  return roles;
}

}  // namespace velto::dist_test

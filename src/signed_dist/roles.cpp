/*
 * Turns signed envelopes into verified roles and lists, or into an error that says why one was
 * refused. Trust starts at the built-in root: builtin_roles feeds envelopes one by one to
 * advance_roles, and the resulting roles supply the keys, epoch and floors that verify_list checks
 * a list against. verify_newer_list then compares the result with the list already held. The
 * anonymous helpers read the JSON member by member and stop at the first error, which the callers
 * wrap with context on its way up. No state is kept between calls, so the caller has to carry the
 * current roles and the stored list.
 */
#include "signed_dist/roles.hpp"

#include <nlohmann/json.hpp>

#include <limits>

#include "base/http.hpp"
#include "base/json.hpp"
#include "signed_dist/dist_detail.hpp"

namespace velto::dist {

namespace {

using detail::decimal;
using nlohmann::json;

// Prefixes the error of an item inside an array member, so a reader can find it.
std::string in_item(std::string_view member, std::size_t i, const std::string& error) {
  // The index counts from 0, and nested calls chain: a bad second file in the first tag reads
  // `member "tags" item 0: member "files" item 1: ...`.
  return "member \"" + std::string(member) + "\" item " + decimal(i) + ": " + error;
}

// ---- Roles document ------------------------------------------------------------------------

// The body of a roles document as read, before its key entries are checked.
struct RawRoles {
  // Still plain text; read_key_entries turns each entry into a Key or refuses the whole document.
  std::vector<std::string> root_keys;
  // Taken as read; it is judged together with the parsed keys by detail::validate_root.
  std::uint64_t threshold = 0;
  std::vector<std::string> releases, launcher, registry;
  Floors floors;
};

// Every member read here is required, and the first one that fails decides the error. An empty
// "releases", "launcher" or "registry" array passes, since only the root goes through a further
// key set check.
Sonuc<RawRoles> read_roles_body(const json& payload) {
  RawRoles raw;
  auto root = uye_nesne(payload, "root");
  if (!root) return hata(root.error());
  auto root_keys = uye_metin_dizisi(**root, "keys");
  if (!root_keys) return hata(root_keys.error());
  auto threshold = uye_sayi(**root, "threshold");
  if (!threshold) return hata(threshold.error());
  auto releases = uye_metin_dizisi(payload, "releases");
  if (!releases) return hata(releases.error());
  auto launcher = uye_metin_dizisi(payload, "launcher");
  if (!launcher) return hata(launcher.error());
  auto registry = uye_metin_dizisi(payload, "registry");
  if (!registry) return hata(registry.error());
  auto floors = uye_nesne(payload, "floors");
  if (!floors) return hata(floors.error());
  auto floor_releases = uye_sayi(**floors, "releases");
  if (!floor_releases) return hata(floor_releases.error());
  auto floor_registry = uye_sayi(**floors, "registry");
  if (!floor_registry) return hata(floor_registry.error());
  raw.root_keys = std::move(*root_keys);
  raw.threshold = *threshold;
  raw.releases = std::move(*releases);
  raw.launcher = std::move(*launcher);
  raw.registry = std::move(*registry);
  raw.floors = {*floor_releases, *floor_registry};
  return raw;
}

// The count is checked before any entry is parsed, so an oversized list costs no key parsing.
// Exactly max_keys entries are still accepted, and one bad entry refuses the whole list.
Sonuc<std::vector<Key>> read_key_entries(const std::vector<std::string>& entries) {
  if (entries.size() > max_keys) {
    return hata("a role lists more than " + decimal(max_keys) + " keys");
  }
  std::vector<Key> keys;
  for (const std::string& entry : entries) {
    auto key = parse_key_entry(entry);
    if (!key) return hata(key.error());
    keys.push_back(*key);
  }
  return keys;
}

// Reads a roles payload: header, body, root key set and the three role key lists.
Sonuc<VerifiedRoles> read_roles_payload(std::string_view payload) {
  auto json = detail::parse_payload(payload);
  if (!json) return hata("its payload is not a list (" + json.error() + ")");
  auto header = detail::check_header(*json, Role::roles);
  if (!header) return hata(header.error());
  auto raw = read_roles_body(*json);
  if (!raw) return hata("its roles don't parse (" + raw.error() + ")");

  VerifiedRoles roles;
  auto root = read_key_entries(raw->root_keys);
  if (!root) return hata(root.error());
  roles.root = {std::move(*root), raw->threshold};
  // The threshold only has meaning next to its keys, so both are put into the KeySet before this
  // check. Callers count signatures against this root afterwards, so it must be validated before
  // it leaves this function.
  auto valid = detail::validate_root(roles.root);
  if (!valid) return hata(valid.error());
  // Each pair joins the raw entries of one role to the field that receives its keys. The pairs
  // hold pointers, so the assignment in the loop writes into `roles` itself and not into a copy.
  for (auto [entries, keys] :
       {std::pair{&raw->releases, &roles.releases}, std::pair{&raw->launcher, &roles.launcher},
        std::pair{&raw->registry, &roles.registry}}) {
    auto read = read_key_entries(*entries);
    if (!read) return hata(read.error());
    *keys = std::move(*read);
  }
  roles.floors = raw->floors;
  roles.epoch = header->epoch;
  return roles;
}

// Counts signers over the payload bytes exactly as they came out of the envelope, not over
// re-serialized JSON. With three root keys and a threshold of 2, two signers are enough. A
// threshold of 0 would hold with no signature, which is why a root read from a payload is
// validated first.
bool signed_by_root(const OpenedEnvelope& opened, const KeySet& root) {
  return count_signers(opened.signatures, role_name(Role::roles), opened.payload, root.keys) >=
         root.threshold;
}

// ---- Lists ---------------------------------------------------------------------------------

Sonuc<File> read_file_entry(const json& j) {
  auto name = uye_metin(j, "name");
  if (!name) return hata(name.error());
  auto sha256 = uye_metin(j, "sha256");
  if (!sha256) return hata(sha256.error());
  auto size = uye_sayi(j, "size");
  if (!size) return hata(size.error());
  return File{std::move(*name), std::move(*sha256), *size};
}

// The text members are held aside until all files are read, so a tag is returned complete or not
// at all. The digests are only read as text here; check_list_body checks their form later.
Sonuc<Tag> read_tag(const json& j) {
  Tag tag;
  auto name = uye_metin(j, "tag");
  if (!name) return hata(name.error());
  auto title = uye_metin(j, "title");
  if (!title) return hata(title.error());
  auto sums = uye_metin(j, "sums");
  if (!sums) return hata(sums.error());
  auto files = uye_dizi(j, "files");
  if (!files) return hata(files.error());
  for (std::size_t i = 0; i < (*files)->size(); ++i) {
    auto file = read_file_entry((**files)[i]);
    if (!file) return hata(in_item("files", i, file.error()));
    tag.files.push_back(std::move(*file));
  }
  tag.tag = std::move(*name);
  tag.title = std::move(*title);
  tag.sums = std::move(*sums);
  return tag;
}

Sonuc<Object> read_object(const json& j) {
  auto sha256 = uye_metin(j, "sha256");
  if (!sha256) return hata(sha256.error());
  auto size = uye_sayi(j, "size");
  if (!size) return hata(size.error());
  auto date = uye_metin_istege(j, "date");
  if (!date) return hata(date.error());
  return Object{std::move(*sha256), *size, std::move(*date)};
}

Sonuc<std::map<std::string, Object>> read_objects(const json& payload) {
  std::map<std::string, Object> objects;
  // The member is optional: a list without "objects" gives an empty map, while one that is present
  // but malformed refuses the whole list.
  if (!payload.contains("objects")) return objects;
  auto members = uye_nesne(payload, "objects");
  if (!members) return hata(members.error());
  for (const auto& [name, value] : (*members)->items()) {
    auto object = read_object(value);
    if (!object) return hata("object " + quote(name) + ": " + object.error());
    objects.emplace(name, std::move(*object));
  }
  return objects;
}

Sonuc<Releases> read_releases(const json& payload) {
  Releases body;
  auto tags = uye_dizi(payload, "tags");
  if (!tags) return hata(tags.error());
  for (std::size_t i = 0; i < (*tags)->size(); ++i) {
    auto tag = read_tag((**tags)[i]);
    if (!tag) return hata(in_item("tags", i, tag.error()));
    body.tags.push_back(std::move(*tag));
  }
  auto objects = read_objects(payload);
  if (!objects) return hata(objects.error());
  body.objects = std::move(*objects);
  // A missing member leaves the default text "null", the same text an explicit JSON null gives, so
  // later code can't tell the two apart.
  if (auto links = payload.find("links"); links != payload.end()) body.links = links->dump();
  auto bases = uye_metin_dizisi(payload, "bases");
  if (!bases) return hata(bases.error());
  body.bases = std::move(*bases);
  return body;
}

Sonuc<Registry> read_registry(const json& payload) {
  auto bases = uye_metin_dizisi(payload, "bases");
  if (!bases) return hata(bases.error());
  auto index = uye_nesne(payload, "index");
  if (!index) return hata(index.error());
  auto sha256 = uye_metin(**index, "sha256");
  if (!sha256) return hata(sha256.error());
  auto size = uye_sayi(**index, "size");
  if (!size) return hata(size.error());
  return Registry{std::move(*bases), Pin{std::move(*sha256), *size}};
}

// Both placeholders are required because url_for only replaces what it finds: a base without
// "{file}" would give the same address for every file of a tag.
bool is_base_template(std::string_view base) {
  return base.starts_with("https://") && base.find("{tag}") != std::string_view::npos &&
         base.find("{file}") != std::string_view::npos;
}

// Uppercase digits are refused, so each digest has a single spelling. That matters because
// fetch_pinned uses the digest text itself as the file name in the address.
bool is_lowercase_sha256(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Every SHA-256 the body names, in the order they are checked.
std::vector<const std::string*> digests_of(const std::variant<Releases, Registry>& body) {
  // The pointers lead into `body`, so they are valid only while it lives and its vectors and map
  // stay unchanged.
  std::vector<const std::string*> digests;
  if (const auto* registry = std::get_if<Registry>(&body)) {
    digests.push_back(&registry->index.sha256);
    return digests;
  }
  const auto& releases = std::get<Releases>(body);
  for (const Tag& tag : releases.tags) {
    digests.push_back(&tag.sums);
    for (const File& file : tag.files) digests.push_back(&file.sha256);
  }
  // The map iterates in name order, so with several bad digests the same one is reported on each
  // run.
  for (const auto& [name, object] : releases.objects) digests.push_back(&object.sha256);
  return digests;
}

// The body checks that need no signature: every base a template, every digest lowercase hex.
Bos check_list_body(const std::variant<Releases, Registry>& body) {
  // The explicit reference return type keeps the visit from copying the vector. An empty list of
  // bases passes this check.
  const auto& bases = std::visit(
      [](const auto& b) -> const auto& { return b.bases; }, body);
  for (const std::string& base : bases) {
    if (!is_base_template(base)) {
      return hata(quote(base) + " is not an https base with {tag} and {file}");
    }
  }
  for (const std::string* digest : digests_of(body)) {
    if (!is_lowercase_sha256(*digest)) return hata(quote(*digest) + " is not a lowercase SHA-256");
  }
  return {};
}

// Every role other than releases is read as a registry, so callers must turn Role::roles away
// first, as both do.
Sonuc<std::variant<Releases, Registry>> read_list_body(Role role, const json& payload) {
  using Body = std::variant<Releases, Registry>;
  if (role == Role::releases) {
    auto body = read_releases(payload);
    if (!body) return hata(body.error());
    return Body(std::move(*body));
  }
  auto body = read_registry(payload);
  if (!body) return hata(body.error());
  return Body(std::move(*body));
}

std::string pair_text(const Header& h) {
  return "(" + decimal(h.epoch) + ", " + decimal(h.seq) + ")";
}

// Bytes outside this set are escaped, among them "/", "%" and the braces. A value therefore can't
// add a path segment or form a placeholder once it is put into a template.
bool percent_kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.' || c == '@' || c == '_';
}

std::string percent_encode(std::string_view s) {
  const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // Plain char may be signed, and a byte of 0x80 or above would then give a negative index into
    // `digits`. As unsigned, "/" (0x2F) splits into 2 and 15 and becomes "%2F".
    auto c = static_cast<unsigned char>(ch);
    if (percent_kept(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string replace_all(std::string text, std::string_view from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// Reads the bases with no signature, epoch or floor check, so the result is only a claim of the
// envelope and must not count as verified. Each failure, including a malformed digest elsewhere in
// the body, gives an empty vector rather than an error.
std::vector<std::string> detail::unsigned_list_bases(Role role, std::string_view envelope) {
  if (role == Role::roles) return {};
  auto opened = open_envelope(envelope, list_limit);
  if (!opened) return {};
  auto json = detail::parse_payload(opened->payload);
  if (!json) return {};
  auto body = read_list_body(role, *json);
  if (!body || !check_list_body(*body)) return {};
  return std::visit([](auto& b) { return std::move(b.bases); }, *body);
}

// ---- Public --------------------------------------------------------------------------------

const std::vector<Key>& VerifiedRoles::keys_of(Role role) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<Key> none;
  if (role == Role::releases) return releases;
  if (role == Role::registry) return registry;
  return none;
}

std::uint64_t VerifiedRoles::floor_of(Role role) const {
  if (role == Role::releases) return floors.releases;
  if (role == Role::registry) return floors.registry;
  // Sequence numbers are unsigned, so a floor of 0 refuses nothing.
  return 0;
}

// Derived from the alternative that `body` holds, not from the header.
Role VerifiedList::role() const {
  return std::holds_alternative<Registry>(body) ? Role::registry : Role::releases;
}

const std::vector<std::string>& VerifiedList::bases() const {
  // Without the explicit return type the lambda would return a copy, and the function a reference
  // to a destroyed temporary.
  return std::visit([](const auto& b) -> const std::vector<std::string>& { return b.bases; }, body);
}

const Registry* VerifiedList::registry() const {
  return std::get_if<Registry>(&body);
}
const Releases* VerifiedList::releases() const {
  return std::get_if<Releases>(&body);
}

Sonuc<VerifiedRoles> builtin_roles(const RootKeys& keys) {
  VerifiedRoles roles;
  roles.root = keys.root;
  // The order of the envelopes matters, since each must be exactly one epoch ahead of the one
  // before: two envelopes end at epoch 2. One refusal fails the whole start, and with no envelopes
  // the bare root at epoch 0 is returned.
  for (const std::string& envelope : keys.roles_envelopes) {
    auto next = advance_roles(roles, envelope);
    if (!next) return hata("the built-in roles: " + next.error());
    roles = std::move(*next);
  }
  return roles;
}

Sonuc<VerifiedRoles> advance_roles(const VerifiedRoles& current, std::string_view envelope) {
  auto opened = open_envelope(envelope, roles_limit);
  if (!opened) return hata(opened.error());
  const std::uint64_t e = current.epoch;
  // Stops here because e + 1 would wrap to 0 at the maximum value, and the checks below would then
  // expect epoch 0.
  if (e == std::numeric_limits<std::uint64_t>::max()) return hata("no epoch follows");
  // The current root is checked before the payload is parsed, so its contents are read only once
  // the keys already in force have signed it.
  if (!signed_by_root(*opened, current.root)) {
    return hata("epoch " + decimal(e + 1) + " lacks epoch " + decimal(e) + "'s root signatures");
  }
  auto next = read_roles_payload(opened->payload);
  if (!next) return hata(next.error());
  // Epochs can't be skipped: from epoch 4 only 5 is accepted, even if the current root also signed
  // epoch 6.
  if (next->epoch != e + 1) {
    return hata("it is epoch " + decimal(next->epoch) + ", not " + decimal(e + 1));
  }
  // The second check shows that enough holders of the new root's keys have signed. Without it, a
  // root that can't reach its own threshold could take over, and no later document could then be
  // accepted.
  if (!signed_by_root(*opened, next->root)) {
    return hata("epoch " + decimal(e + 1) + " lacks its own root's signatures");
  }
  next->envelope = std::string(envelope);
  return next;
}

Sonuc<VerifiedRoles> verify_stored_roles(std::string_view envelope) {
  auto opened = open_envelope(envelope, roles_limit);
  if (!opened) return hata(opened.error());
  auto roles = read_roles_payload(opened->payload);
  if (!roles) return hata(roles.error());
  // The root comes from the document itself, so unlike in advance_roles nothing here ties it to an
  // earlier epoch.
  if (!signed_by_root(*opened, roles->root)) return hata("its root's signatures don't match");
  roles->envelope = std::string(envelope);
  return roles;
}

Sonuc<VerifiedList> verify_list(Role role, std::string_view envelope, const VerifiedRoles& roles) {
  // Asking for a "roles" list is a mistake of the caller; no envelope can answer it.
  if (role == Role::roles) return hata("roles are not a list");
  const std::string name(role_name(role));
  auto opened = open_envelope(envelope, list_limit);
  if (!opened) return hata(opened.error());
  // One signer is enough for a list, whereas roles need the root's threshold. The check comes
  // before parsing, so the header and body are only read from a payload that a current key signed.
  if (count_signers(opened->signatures, name, opened->payload, roles.keys_of(role)) < 1) {
    return hata("no " + name + " key of epoch " + decimal(roles.epoch) +
                " signed it: it was changed after signing, or signed with another key");
  }
  auto json = detail::parse_payload(opened->payload);
  if (!json) return hata("its payload is not a list (" + json.error() + ")");
  auto header = detail::check_header(*json, role);
  if (!header) return hata(header.error());
  // The epoch must equal that of the roles. The two directions are told apart only for the
  // message: an older list is superseded, while a newer one needs roles that aren't loaded yet.
  if (header->epoch < roles.epoch) {
    return hata("it is from epoch " + decimal(header->epoch) + ", superseded by the current " +
                decimal(roles.epoch));
  }
  if (header->epoch > roles.epoch) {
    return hata("it is from epoch " + decimal(header->epoch) + ", not the current " +
                decimal(roles.epoch));
  }
  // The floor itself is still accepted: with a floor of 7, seq 6 is refused and 7 passes.
  if (header->seq < roles.floor_of(role)) {
    return hata("its seq " + decimal(header->seq) + " is below the floor " +
                decimal(roles.floor_of(role)) + ": older than the lists still accepted");
  }
  auto body = read_list_body(role, *json);
  if (!body) return hata("its " + name + " body doesn't parse (" + body.error() + ")");
  auto checked = check_list_body(*body);
  if (!checked) return hata(checked.error());
  return VerifiedList{std::move(*header), std::move(*body), std::string(envelope)};
}

Sonuc<VerifiedList> verify_newer_list(Role role, std::string_view envelope,
                                      const VerifiedRoles& roles, const VerifiedList* stored) {
  auto list = verify_list(role, envelope, roles);
  // With nothing stored there is no order to keep, so verify_list alone decides.
  if (!list || stored == nullptr) return list;
  const Header& now = list->header;
  const Header& old = stored->header;
  // Epoch outranks seq, which may start again in a new epoch. Against a stored (3, 9), (4, 1) and
  // (3, 10) are accepted and (3, 8) is refused.
  if (now.epoch > old.epoch) return list;
  if (now.epoch < old.epoch || now.seq < old.seq) {
    return hata("it is " + pair_text(now) + ", older than the " + pair_text(old) +
                " already verified");
  }
  if (now.seq > old.seq) return list;
  // The same pair must mean the same bytes, so a second (3, 9) passes only if its whole envelope
  // is identical, signatures included.
  if (list->envelope != stored->envelope) {
    return hata("it differs from the " + pair_text(old) + " already verified");
  }
  return list;
}

std::string url_for(std::string_view base, std::string_view tag, std::string_view file) {
  // The tag goes in already encoded, so a tag containing "{file}" is not filled in by the second
  // pass. For the template part "{tag}/{file}", tag "v1/a" and file "b c" give "v1%2Fa/b%20c".
  std::string address = replace_all(std::string(base), "{tag}", percent_encode(tag));
  return replace_all(std::move(address), "{file}", percent_encode(file));
}

std::optional<std::string> fetch_pinned(const std::vector<std::string>& bases,
                                        std::string_view sha256, std::uint64_t size) {
  for (const std::string& base : bases) {
    // The pinned size is the fetch limit, so a host can't deliver more than the pin allows. A
    // failed fetch moves on to the next base, and its error is dropped; nullopt means that no base
    // delivered or that there were none.
    auto body = http::fetch_bounded(url_for(base, "objects", sha256), size);
    if (body) return std::move(*body);
  }
  return std::nullopt;
}

}  // namespace velto::dist

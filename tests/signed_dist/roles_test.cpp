// Roles documents, lists, url_for and fetch_pinned.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "documents.hpp"
#include "signed_dist/dist_store.hpp"
#include "signed_dist/roles.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::dist_test {
namespace {

using dist::Role;

// Checks a result against an expected error; an empty expectation means success, and a trailing
// "*" means "starts with" (for texts that end in the JSON reader's own words).
template <class T>
void expect_outcome(const Sonuc<T>& result, const std::string& error, const std::string& name) {
  if (error.empty()) {
    EXPECT_TRUE(result) << name << ": " << result.error();
    return;
  }
  // The fatal assertion returns from this helper only, so a caller's loop still goes on to its
  // next case.
  ASSERT_FALSE(result) << name;
  if (error.ends_with("*")) {
    // Drops the star and compares the rest as a prefix.
    EXPECT_TRUE(result.error().starts_with(error.substr(0, error.size() - 1)))
        << name << ": " << result.error();
  } else {
    EXPECT_EQ(result.error(), error) << name;
  }
}

// Plays a change of root: root0 is the root in force, root1 its successor, while rel and reg sign
// the releases and registry lists.
class RolesFixture : public ::testing::Test {
 protected:
  // Must stay above epoch0, whose initializer already uses root0's key. The pairs are generated
  // anew for each test.
  Signer root0, root1, rel, reg;
  // The roles before the first document: epoch 0, root0 alone.
  dist::VerifiedRoles epoch0 = roles_at(0, {&root0}, {}, {});

  // A valid epoch 1 that hands the root over to root1. The parts hold pointers to the fixture's
  // signers, and the caller chooses who signs.
  RolesParts next_parts() const {
    RolesParts parts;
    parts.epoch = 1;
    parts.root = {&root1};
    parts.releases = {&rel};
    parts.registry = {&reg};
    return parts;
  }
};

// ---- advance_roles -------------------------------------------------------------------------

TEST_F(RolesFixture, AdvanceRolesAcceptsTheNextEpochSignedByBothRoots) {
  RolesParts parts = next_parts();
  parts.floor_registry = 7;
  parts.launcher = {&rel, &rel};  // duplicates are allowed outside the root
  // Both signatures are needed: root0 is the root that the current roles accept, root1 the one
  // that the document names.
  const std::string envelope = roles_envelope(parts, {&root0, &root1});
  auto next = dist::advance_roles(epoch0, envelope);
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->epoch, 1u);
  EXPECT_EQ(next->root.keys, std::vector<Key>{root1.key()});
  EXPECT_EQ(next->registry, std::vector<Key>{reg.key()});
  EXPECT_EQ(next->launcher.size(), 2u);
  EXPECT_EQ(next->floors.registry, 7u);
  // The envelope is kept byte for byte; verify_stored_roles takes such text when it checks a
  // document again.
  EXPECT_EQ(next->envelope, envelope);
}

// Where a row has two faults, its expected text shows which check runs first. The sequence is
// size, envelope, old root's signatures, JSON, header, body, keys, epoch number, own root's
// signatures.
TEST_F(RolesFixture, AdvanceRolesRefusesInTheDocumentedOrder) {
  struct Case {
    std::string name;
    std::function<std::string()> envelope;
    std::string error;
  };
  auto with = [&](std::function<void(Json&)> change, Signers by) {
    // Captures by copy, because `change` and `by` are parameters that are gone when the row is
    // run. The payload is changed before it is signed, so the signatures fit the changed text.
    return [=, this] {
      Json p = roles_payload(next_parts());
      change(p);
      return signed_envelope("roles", p.dump(), by);
    };
  };
  const Signers both{&root0, &root1};
  const std::vector<Case> cases = {
      {"LargerThanTheLimit", [&] { return padded(roles_envelope(next_parts(), both), 65'537); },
       "larger than 65536 bytes"},
      {"ExactlyTheLimit", [&] { return padded(roles_envelope(next_parts(), both), 65'536); }, ""},
      {"NotAnEnvelope", [] { return std::string("[1]"); }, "not a signed envelope (not an object)"},
      {"NotSignedByTheOldRoot", with([](Json&) {}, {&root1}),
       "epoch 1 lacks epoch 0's root signatures"},
      {"OldRootCheckedBeforeTheBody",
       with(
           [](Json& p) {
             // Both faults stay unreported, since the signatures fail first. The message still
             // says epoch 1 although the payload says 2: the number follows from the current
             // epoch, not from the unverified text.
             p.erase("floors");
             p["epoch"] = 2;
           },
           {&root1}),
       "epoch 1 lacks epoch 0's root signatures"},
      {"SignedAsAnotherRole",
       [&] {
         // The right keys sign the right payload, but under another role. The role is part of the
         // signing input, so these signatures don't count.
         const std::string p = roles_payload(next_parts()).dump();
         return envelope_of(p, {root0.sign("registry", p), root1.sign("registry", p)});
       },
       "epoch 1 lacks epoch 0's root signatures"},
      {"PayloadNotJson", [&] { return signed_envelope("roles", "{", both); },
       "its payload is not a list ([json.exception.parse_error.*"},
      {"PayloadOfAnotherRole", with([](Json& p) { p["role"] = "releases"; }, both),
       "it is format 2 releases, not format 2 roles"},
      {"FormatThree", with([](Json& p) { p["format"] = 3; }, both),
       "it is format 3 roles, not format 2 roles"},
      {"BodyLacksFloors", with([](Json& p) { p.erase("floors"); }, both),
       "its roles don't parse (missing member \"floors\")"},
      {"FloorNegative", with([](Json& p) { p["floors"]["registry"] = -1; }, both),
       "its roles don't parse (member \"registry\" is not an unsigned integer)"},
      {"BodyReadBeforeKeyCounts",
       with(
           [&](Json& p) {
             // Nine keys would break the limit of 8, but the wrongly typed launcher member is
             // reported: the whole body is read before keys are counted.
             p["root"]["keys"] = std::vector<std::string>(9, root1.b64());
             p["launcher"] = 5;
           },
           both),
       "its roles don't parse (member \"launcher\" is not an array of strings)"},
      {"NineRootKeys",
       with([&](Json& p) { p["root"]["keys"] = std::vector<std::string>(9, "x"); }, both),
       "a role lists more than 8 keys"},
      {"RootEntryWithTwoKeys",
       with([&](Json& p) { p["root"]["keys"] = {root1.b64() + "\n" + root0.b64()}; }, both),
       "\"" + root1.b64() + "\\n" + root0.b64() + "\" is not exactly one public key"},
      {"RootKeyTwice",
       with(
           [&](Json& p) {
             // The two texts differ by a comment line but hold the same key, so duplicates are
             // found among the parsed keys, not the strings.
             p["root"]["keys"] = {root1.b64(), "# again\n" + root1.b64()};
           },
           both),
       "the root lists a key twice"},
      {"RootThresholdZero", with([](Json& p) { p["root"]["threshold"] = 0; }, both),
       "a root threshold of 0 with 1 keys"},
      {"NineRegistryKeys",
       with([&](Json& p) { p["registry"] = std::vector<std::string>(9, reg.b64()); }, both),
       "a role lists more than 8 keys"},
      {"ReleasesCheckedBeforeRegistry",
       with(
           [&](Json& p) {
             // The registry breaks the limit of 8 as well, but the unreadable releases key is
             // reported because that role is checked first.
             p["releases"] = {"bad releases key"};
             p["registry"] = std::vector<std::string>(9, reg.b64());
           },
           both),
       "bad releases key: not base64 (" + base64_coz("bad releases key").error() + ")"},
      {"EmptyRoleListsAllowed",
       with(
           [](Json& p) {
             // Only the root must have keys. A role with an empty list is accepted; it then has no
             // key that could sign for it.
             p["registry"] = Json::array();
             p["launcher"] = Json::array();
           },
           both),
       ""},
      {"KeyEntryWithComments",
       with([&](Json& p) { p["registry"] = {"# registry key\n" + reg.b64() + "\n"}; }, both), ""},
      {"NonConsecutiveEpoch", with([](Json& p) { p["epoch"] = 2; }, both), "it is epoch 2, not 1"},
      {"SameEpochAgain", with([](Json& p) { p["epoch"] = 0; }, both), "it is epoch 0, not 1"},
      {"NotSignedByItsOwnRoot", with([](Json&) {}, {&root0}),
       "epoch 1 lacks its own root's signatures"},
  };
  for (const Case& c : cases) {
    expect_outcome(dist::advance_roles(epoch0, c.envelope()), c.error, c.name);
  }
}

// With thresholds of 2, each root has to reach its own count; signatures of one root don't make up
// for missing ones of the other.
TEST_F(RolesFixture, AdvanceRolesNeedsTheThresholdOfBothRoots) {
  Signer extra0, extra1;
  dist::VerifiedRoles two_of_two = roles_at(4, {&root0, &extra0}, {}, {});
  // Set by hand to make the old root need both of its keys, root0 and extra0.
  two_of_two.root.threshold = 2;
  RolesParts parts = next_parts();
  parts.epoch = 5;
  parts.root = {&root1, &extra1};
  parts.threshold = 2;
  // Three valid signatures, but only root0's belongs to the old root: 1 of the 2 needed.
  expect_outcome(dist::advance_roles(two_of_two, roles_envelope(parts, {&root0, &root1, &extra1})),
                 "epoch 5 lacks epoch 4's root signatures", "OneOfTheOldRoot");
  // The old root is complete now; the new one has only root1 out of root1 and extra1.
  expect_outcome(dist::advance_roles(two_of_two, roles_envelope(parts, {&root0, &extra0, &root1})),
                 "epoch 5 lacks its own root's signatures", "OneOfTheNewRoot");
  // The signatures are deliberately mixed, since their order in the envelope doesn't matter.
  expect_outcome(
      dist::advance_roles(two_of_two, roles_envelope(parts, {&extra1, &root0, &extra0, &root1})),
      "", "AllFour");
}

TEST_F(RolesFixture, NoEpochFollowsTheLargest) {
  // Adding 1 to the largest 64-bit value would wrap round to 0, so the step must be refused and
  // not computed.
  dist::VerifiedRoles last = roles_at(std::numeric_limits<std::uint64_t>::max(), {&root0}, {}, {});
  expect_outcome(dist::advance_roles(last, roles_envelope(next_parts(), {&root0, &root1})),
                 "no epoch follows", "Largest");
}

// ---- Stored and built-in roles -------------------------------------------------------------

TEST_F(RolesFixture, StoredRolesNeedOnlyTheirOwnRoot) {
  // A stored document is checked without its predecessor, so any epoch is accepted as long as its
  // own root signed it. Here that is epoch 9 with root1 alone.
  RolesParts parts = next_parts();
  parts.epoch = 9;
  auto stored = dist::verify_stored_roles(roles_envelope(parts, {&root1}));
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->epoch, 9u);
  // root0 signed validly, but the document doesn't name it as a root key, so its signature counts
  // for nothing.
  expect_outcome(dist::verify_stored_roles(roles_envelope(parts, {&root0})),
                 "its root's signatures don't match", "ForeignSignature");
  expect_outcome(dist::verify_stored_roles(padded(roles_envelope(parts, {&root1}), 65'537)),
                 "larger than 65536 bytes", "TooLarge");
}

TEST_F(RolesFixture, BuiltInRolesStartAtEpochZeroAndFollowBuiltInEnvelopes) {
  // One root key with a threshold of 1, and no built-in envelopes yet.
  dist::RootKeys keys{{{root0.key()}, 1}, {}};
  auto plain = dist::builtin_roles(keys);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->epoch, 0u);
  // With no keys for any list role, these roles can't accept a list until a roles document has
  // been applied.
  EXPECT_TRUE(plain->registry.empty() && plain->releases.empty() && plain->launcher.empty());
  EXPECT_TRUE(plain->envelope.empty());

  // Built-in envelopes go through the same step as downloaded ones, so the first must be epoch 1
  // and carry both roots' signatures.
  keys.roles_envelopes = {roles_envelope(next_parts(), {&root0, &root1})};
  auto extended = dist::builtin_roles(keys);
  ASSERT_TRUE(extended) << extended.error();
  EXPECT_EQ(extended->epoch, 1u);

  RolesParts skip = next_parts();
  // Epoch 2 straight after 0 leaves a gap. The refusal is advance_roles's own text behind a prefix
  // that names the built-in roles.
  skip.epoch = 2;
  keys.roles_envelopes = {roles_envelope(skip, {&root0, &root1})};
  expect_outcome(dist::builtin_roles(keys), "the built-in roles: it is epoch 2, not 1", "Skip");
}

// ---- verify_list ---------------------------------------------------------------------------

class ListFixture : public RolesFixture {
 protected:
  // The base fixture is already constructed when this initializer runs, so its signers can be
  // used. The floors are 4 for releases and 5 for the registry.
  dist::VerifiedRoles epoch3 = [this] {
    dist::VerifiedRoles r = roles_at(3, {&root1}, {&rel}, {&reg});
    r.floors = {4, 5};
    return r;
  }();

  // By default a list of epoch 3 with seq 5, exactly on the registry floor, so a row fails only
  // through its own change. An empty `by` means the registry key signs.
  std::string registry(std::function<void(Json&)> change, Signers by = {}) const {
    Json p = registry_payload(3, 5);
    change(p);
    return signed_envelope("registry", p.dump(), by.empty() ? Signers{&reg} : by);
  }
  std::string releases(std::function<void(Json&)> change) const {
    // Seq 4 lies exactly on the releases floor, which is still accepted.
    Json p = releases_payload(3, 4);
    change(p);
    return signed_envelope("releases", p.dump(), {&rel});
  }
};

// `role` is the role asked for, which may differ from the one the envelope was signed under. The
// envelopes are finished texts, built together with the table.
struct ListCase {
  std::string name;
  Role role;
  std::string envelope;
  std::string error;
};

// Rows with two faults fix the sequence: signature, header, epoch, floor, body, bases, digests.
// Reordering the checks changes which sentence is answered.
TEST_F(ListFixture, VerifyListRefusesInTheDocumentedOrder) {
  auto none = [](Json&) {};
  // Right length and valid hex digits; only the letter case is wrong.
  const std::string upper(64, 'A');
  // The limits are inclusive: 4,194,304 bytes pass and one more fails. Seventeen signatures are
  // refused although every one of them is valid.
  const std::vector<ListCase> cases = {
      {"Registry", Role::registry, registry(none), ""},
      {"Releases", Role::releases, releases(none), ""},
      {"SeqEqualToTheFloor", Role::releases, releases([](Json& p) { p["seq"] = 4; }), ""},
      {"ExactlyTheLimit", Role::registry, padded(registry(none), 4'194'304), ""},
      {"OneByteOver", Role::registry, padded(registry(none), 4'194'305),
       "larger than 4194304 bytes"},
      {"SeventeenSignatures", Role::registry,
       envelope_of(registry_payload(3, 5).dump(),
                   std::vector<std::string>(17, reg.sign("registry", registry_payload(3, 5).dump()))),
       "more than 16 signatures"},
      {"SignedByAnotherKey", Role::registry, registry(none, {&rel}),
       "no registry key of epoch 3 signed it: it was changed after signing, or signed with "
       "another key"},
      {"ReleasesPayloadPresentedAsRegistry", Role::registry,
       [&] {
         // Right payload and right key, but signed as "releases". Without the role in the signing
         // input, a key shared by two roles could pass one list off as the other.
         Json p = registry_payload(3, 5);
         return signed_envelope("releases", p.dump(), {&reg});
       }(),
       "no registry key of epoch 3 signed it: it was changed after signing, or signed with "
       "another key"},
      {"ReleasesListAsRegistryWithASharedKey", Role::registry,
       signed_envelope("releases", releases_payload(3, 4).dump(), {&reg}),
       "no registry key of epoch 3 signed it: it was changed after signing, or signed with "
       "another key"},
      {"SignatureCheckedBeforeTheHeader", Role::registry,
       registry([](Json& p) { p["epoch"] = 1; p["format"] = 1; }, {&rel}),
       "no registry key of epoch 3 signed it: it was changed after signing, or signed with "
       "another key"},
      {"NonBase64SignatureIgnored", Role::registry,
       envelope_of(registry_payload(3, 5).dump(),
                   {"@@@", reg.sign("registry", registry_payload(3, 5).dump())}),
       ""},
      {"PayloadNotJson", Role::registry, signed_envelope("registry", "[", {&reg}),
       "its payload is not a list ([json.exception.parse_error.*"},
      {"HeaderOfReleasesSignedAsRegistry", Role::registry,
       registry([](Json& p) { p["role"] = "releases"; }),
       "it is format 2 releases, not format 2 registry"},
      {"FormatOne", Role::registry, registry([](Json& p) { p["format"] = 1; }),
       "it is format 1 registry, not format 2 registry"},
      {"HeaderBeforeEpoch", Role::registry,
       registry([](Json& p) { p["format"] = 1; p["epoch"] = 2; }),
       "it is format 1 registry, not format 2 registry"},
      {"EarlierEpoch", Role::registry, registry([](Json& p) { p["epoch"] = 2; }),
       "it is from epoch 2, superseded by the current 3"},
      {"LaterEpoch", Role::registry, registry([](Json& p) { p["epoch"] = 4; }),
       "it is from epoch 4, not the current 3"},
      {"EpochBeforeFloor", Role::registry,
       registry([](Json& p) { p["epoch"] = 4; p["seq"] = 0; }),
       "it is from epoch 4, not the current 3"},
      {"BelowTheFloor", Role::registry, registry([](Json& p) { p["seq"] = 4; }),
       "its seq 4 is below the floor 5: older than the lists still accepted"},
      {"FloorBeforeBody", Role::registry,
       registry([](Json& p) { p["seq"] = 0; p.erase("index"); }),
       "its seq 0 is below the floor 5: older than the lists still accepted"},
      {"RegistryWithoutIndex", Role::registry, registry([](Json& p) { p.erase("index"); }),
       "its registry body doesn't parse (missing member \"index\")"},
      {"PinSizeNegative", Role::registry, registry([](Json& p) { p["index"]["size"] = -10; }),
       "its registry body doesn't parse (member \"size\" is not an unsigned integer)"},
      {"PinSizeFloat", Role::registry, registry([](Json& p) { p["index"]["size"] = 10.0; }),
       "its registry body doesn't parse (member \"size\" is not an unsigned integer)"},
      {"ReleasesWithoutTags", Role::releases, releases([](Json& p) { p.erase("tags"); }),
       "its releases body doesn't parse (missing member \"tags\")"},
      {"ReleasesObjectsOptional", Role::releases,
       releases([](Json& p) { p.erase("objects"); p.erase("links"); }), ""},
      {"BodyBeforeBases", Role::registry,
       registry([](Json& p) { p["bases"] = {"http://x/{tag}/{file}"}; p.erase("index"); }),
       "its registry body doesn't parse (missing member \"index\")"},
      {"HttpBase", Role::registry,
       registry([](Json& p) { p["bases"] = {"https://a/{tag}/{file}", "http://b/{tag}/{file}"}; }),
       "\"http://b/{tag}/{file}\" is not an https base with {tag} and {file}"},
      {"UpperCaseScheme", Role::registry,
       registry([](Json& p) { p["bases"] = {"HTTPS://b/{tag}/{file}"}; }),
       "\"HTTPS://b/{tag}/{file}\" is not an https base with {tag} and {file}"},
      {"BaseWithoutFile", Role::registry,
       registry([](Json& p) { p["bases"] = {"https://b/{tag}/", "http://c/"}; }),
       "\"https://b/{tag}/\" is not an https base with {tag} and {file}"},
      {"BaseWithoutTag", Role::releases,
       releases([](Json& p) { p["bases"] = {"https://b/x/{file}"}; }),
       "\"https://b/x/{file}\" is not an https base with {tag} and {file}"},
      {"BasesBeforeDigests", Role::registry,
       registry([&](Json& p) { p["bases"] = {"https://b/"}; p["index"]["sha256"] = upper; }),
       "\"https://b/\" is not an https base with {tag} and {file}"},
      {"UpperCaseIndexDigest", Role::registry,
       registry([&](Json& p) { p["index"]["sha256"] = upper; }),
       "\"" + upper + "\" is not a lowercase SHA-256"},
      {"ShortIndexDigest", Role::registry,
       registry([](Json& p) { p["index"]["sha256"] = std::string(63, 'a'); }),
       "\"" + std::string(63, 'a') + "\" is not a lowercase SHA-256"},
      {"UpperCaseFileDigest", Role::releases,
       releases([&](Json& p) { p["tags"][0]["files"][0]["sha256"] = upper; }),
       "\"" + upper + "\" is not a lowercase SHA-256"},
      {"SumsBeforeFiles", Role::releases,
       releases([&](Json& p) {
         // Both digests of the tag are bad; the answer names "S", so sums is checked before the
         // files.
         p["tags"][0]["files"][0]["sha256"] = upper;
         p["tags"][0]["sums"] = "S";
       }),
       "\"S\" is not a lowercase SHA-256"},
      {"TagsBeforeObjects", Role::releases,
       releases([&](Json& p) {
         // The object's digest is bad too, but the tags are walked first.
         p["objects"]["m"]["sha256"] = "O";
         p["tags"][0]["files"][0]["sha256"] = upper;
       }),
       "\"" + upper + "\" is not a lowercase SHA-256"},
      {"ObjectsInNameOrder", Role::releases,
       releases([&](Json& p) {
         // Both objects are bad and n is changed first here, yet the answer is about m.
         p["objects"]["n"]["sha256"] = "second";
         p["objects"]["m"]["sha256"] = "first";
       }),
       "\"first\" is not a lowercase SHA-256"},
      {"AskingForRoles", Role::roles, registry(none), "roles are not a list"},
  };
  for (const ListCase& c : cases) {
    expect_outcome(dist::verify_list(c.role, c.envelope, epoch3), c.error, c.name);
  }
}

TEST_F(ListFixture, BuiltInRolesAcceptNoList) {
  // The payload's epoch is set to 0 to match the roles, so the only reason left for refusing is
  // that epoch 0 has no registry keys.
  auto list = dist::verify_list(Role::registry, registry([](Json& p) { p["epoch"] = 0; }), epoch0);
  expect_outcome(list,
                 "no registry key of epoch 0 signed it: it was changed after signing, or signed "
                 "with another key",
                 "Registry");
  expect_outcome(
      dist::verify_list(Role::releases, releases([](Json& p) { p["epoch"] = 0; }), epoch0),
      "no releases key of epoch 0 signed it: it was changed after signing, or signed "
      "with another key",
      "Releases");
}

TEST_F(ListFixture, VerifiedListCarriesHeaderBodyAndBytes) {
  // 1234 replaces the payload's default size of 10, so the check below can't pass on a default.
  const std::string envelope = registry([](Json& p) { p["index"]["size"] = 1234; });
  auto list = dist::verify_list(Role::registry, envelope, epoch3);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->role(), Role::registry);
  EXPECT_EQ(list->header.seq, 5u);
  // Fatal, because the next lines dereference the pointer.
  ASSERT_NE(list->registry(), nullptr);
  EXPECT_EQ(list->registry()->index.sha256, kSha);
  EXPECT_EQ(list->registry()->index.size, 1234u);
  EXPECT_EQ(list->bases(), std::vector<std::string>{"https://h.example/{tag}/{file}"});
  EXPECT_EQ(list->envelope, envelope);

  auto rel_list = dist::verify_list(Role::releases, releases([](Json&) {}), epoch3);
  ASSERT_TRUE(rel_list) << rel_list.error();
  ASSERT_NE(rel_list->releases(), nullptr);
  // at() throws if an entry is missing, which fails the test instead of reading outside the
  // container.
  EXPECT_EQ(rel_list->releases()->tags.at(0).files.at(0).size, 5u);
  EXPECT_EQ(rel_list->releases()->objects.at("m").date, "2026-01-01");
  // The links come back as compact JSON text, not as parsed members.
  EXPECT_EQ(rel_list->releases()->links, R"({"home":"https://example.org"})");
}

// ---- verify_newer_list ---------------------------------------------------------------------

TEST_F(ListFixture, NewerListComparesEpochAndSeq) {
  // Seq 14 lies well above the floor of 5, which leaves room for lists that are older than the
  // stored one and still acceptable in themselves.
  auto stored = dist::verify_list(
      Role::registry, signed_envelope("registry", registry_payload(3, 14).dump(), {&reg}), epoch3);
  ASSERT_TRUE(stored) << stored.error();
  // Same keys and floors as epoch3; only the number differs, so the same registry key can sign for
  // both.
  dist::VerifiedRoles epoch4 = epoch3;
  epoch4.epoch = 4;

  struct Case {
    std::string name;
    std::string envelope;
    const dist::VerifiedRoles* roles;
    std::string error;
  };
  // Another `sha` gives a list with the same epoch and seq but different bytes.
  auto list = [&](std::uint64_t e, std::uint64_t s, std::string sha = kSha) {
    return signed_envelope(
        "registry", registry_payload(e, s, {"https://h.example/{tag}/{file}"}, sha).dump(), {&reg});
  };
  // The epoch is compared before the seq: (4, 5) follows (3, 14) although 5 is less than 14. An
  // equal pair passes only with identical bytes, so one number can't stand for two lists.
  const std::vector<Case> cases = {
      {"OlderSeq", list(3, 12), &epoch3, "it is (3, 12), older than the (3, 14) already verified"},
      {"NewerSeq", list(3, 15), &epoch3, ""},
      {"NewerEpoch", list(4, 5), &epoch4, ""},
      {"SameBytes", stored->envelope, &epoch3, ""},
      {"SameSeqOtherBytes", list(3, 14, kSha2), &epoch3,
       "it differs from the (3, 14) already verified"},
      {"VerifyListComesFirst", list(3, 2), &epoch3,
       "its seq 2 is below the floor 5: older than the lists still accepted"},
  };
  for (const Case& c : cases) {
    expect_outcome(dist::verify_newer_list(Role::registry, c.envelope, *c.roles, &*stored), c.error,
                   c.name);
  }
  // A stored list of a later epoch wins even over a higher seq.
  stored->header.epoch = 5;
  // Only the header in memory was changed, while the stored envelope still says epoch 3. The
  // comparison therefore uses the stored header and doesn't read the envelope again.
  expect_outcome(dist::verify_newer_list(Role::registry, list(4, 20), epoch4, &*stored),
                 "it is (4, 20), older than the (5, 14) already verified", "OlderEpoch");
  // With nothing stored, seq 6 only has to pass verify_list, where the floor is 5.
  expect_outcome(dist::verify_newer_list(Role::registry, list(3, 6), epoch3, nullptr), "",
                 "NothingStored");
}

// ---- url_for -------------------------------------------------------------------------------

TEST(UrlFor, PercentEncodesTagAndFile) {
  struct Case {
    std::string base, tag, file, expected;
  };
  // Encoding works byte by byte, so "é" becomes %C3%A9. Letters, digits and + - . @ _ stay as they
  // are. A slash becomes %2F, so a file name can't add a path segment.
  const std::vector<Case> cases = {
      {"https://h/{tag}/{file}", "dist", "a b", "https://h/dist/a%20b"},
      {"https://h/{tag}/{file}", "dist", "roles-12.json", "https://h/dist/roles-12.json"},
      {"https://h/{tag}/{file}", "o", "A+z-0.9@_~/%", "https://h/o/A+z-0.9@_%7E%2F%25"},
      {"https://h/{tag}/{file}", "t", "\xc3\xa9", "https://h/t/%C3%A9"},
      {"https://h/{tag}/{tag}/{file}?f={file}", "t", "f", "https://h/t/t/f?f=f"},
      // The tag is replaced first and encoded, so it cannot smuggle a "{file}" in.
      {"https://h/{tag}/{file}", "{file}", "x", "https://h/%7Bfile%7D/x"},
      {"https://h/{file}", "t", "{tag}", "https://h/%7Btag%7D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dist::url_for(c.base, c.tag, c.file), c.expected) << c.file;
  }
}

// ---- fetch_pinned and fetch_bounded --------------------------------------------------------

TEST(FetchPinned, GivesTheFirstBodyThatArrivesWithinTheSize) {
  deneme::YerelSunucu server;
  const std::string sha = kSha;
  // The bases are filled with the tag "objects" and the digest as the file name.
  const std::string path = "/objects/" + sha;
  server.yanit("/missing" + path, 404, "no");
  server.yanit("/big" + path, 200, "0123456789AB");
  server.yanit("/good" + path, 200, "0123456789");
  // Also 10 bytes long and acceptable, so its request count of 0 shows that the search stops at
  // the first success.
  server.yanit("/later" + path, 200, "9876543210");
  auto base = [&](std::string prefix) { return server.taban() + prefix + "/{tag}/{file}"; };

  // Tried in order: a 404, 12 bytes against a limit of 10, an http base that gives no body, then a
  // body that fits. The served bytes don't have the digest asked for, so comparing it is left to
  // the caller.
  auto body = dist::fetch_pinned({base("/missing"), base("/big"), "http://127.0.0.1:1/{tag}/{file}",
                                  base("/good"), base("/later")},
                                 sha, 10);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "0123456789");
  // A base that failed is asked once and not tried again.
  EXPECT_EQ(server.istek_sayisi("/missing" + path), 1);
  EXPECT_EQ(server.istek_sayisi("/big" + path), 1);
  EXPECT_EQ(server.istek_sayisi("/later" + path), 0);

  // No body comes back when every base fails, nor when there are no bases at all.
  EXPECT_FALSE(dist::fetch_pinned({base("/missing"), base("/big")}, sha, 10));
  EXPECT_FALSE(dist::fetch_pinned({}, sha, 10));
}

TEST(FetchBounded, RefusesHttpStatusAndOversizedBodies) {
  deneme::YerelSunucu server;
  server.yanit("/ok", 200, "12345");
  server.yanit("/gone", 404, "nope");
  // A body of exactly the limit is accepted: 5 bytes against 5 here, while the limit of 4 below
  // refuses it.
  auto ok = dist::fetch_bounded(server.adres("/ok"), 5);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(*ok, "12345");

  auto big = dist::fetch_bounded(server.adres("/ok"), 4);
  ASSERT_FALSE(big);
  // The error must name the address, so a failure can be traced to its host.
  EXPECT_NE(big.error().find(server.adres("/ok")), std::string::npos) << big.error();

  auto gone = dist::fetch_bounded(server.adres("/gone"), 100);
  ASSERT_FALSE(gone);
  EXPECT_NE(gone.error().find(server.adres("/gone")), std::string::npos) << gone.error();
  EXPECT_NE(gone.error().find("404"), std::string::npos) << gone.error();

  // The body would fit the limit of 100, so the plain http scheme is what fails. The count of 0
  // shows that it is refused before the server gets a request.
  deneme::YerelSunucu plain(deneme::YerelSunucu::Tur::http);
  plain.yanit("/ok", 200, "12345");
  EXPECT_FALSE(dist::fetch_bounded(plain.adres("/ok"), 100));
  EXPECT_EQ(plain.istek_sayisi("/ok"), 0);
}

}  // namespace
}  // namespace velto::dist_test

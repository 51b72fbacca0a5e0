// Root-keys text, key entries, fingerprints, envelopes, signer counting and the header check.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/base64.hpp"
#include "base/ozet.hpp"
#include "documents.hpp"
#include "signed_dist/dist.hpp"
#include "velto/dagitim.hpp"

namespace velto::dist_test {
namespace {

using dist::parse_key_entry;
using dist::parse_root_keys;

// ---- Built-in root keys --------------------------------------------------------------------

TEST(BuiltinRootKeys, IsTheThreeLineTextAndParses) {
  const std::string& text = dist::builtin_root_keys_text();
  // 59 bytes of comment line, 12 of threshold line and 45 of key line, each with its line feed: 59
  // + 12 + 45 = 116. A new comment or key text must keep this sum or change it here.
  EXPECT_EQ(text.size(), 116u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_TRUE(
      text.starts_with("# Kestrel dist v2 root key (public half), made 2026-12-07.\n"
                       "threshold 1\n"));
  EXPECT_TRUE(text.ends_with(std::string(dagitim::kok_anahtar) + "\n"));

  auto parsed = parse_root_keys(text);
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->root.keys.size(), 1u);
  EXPECT_EQ(parsed->root.threshold, 1u);
  // Writing the parsed key out again must give the same Base64 as the constant.
  EXPECT_EQ(dist::key_text(parsed->root.keys[0]), dagitim::kok_anahtar);
  EXPECT_TRUE(parsed->roles_envelopes.empty());
  // The ready-parsed set has to agree with a fresh parse of the text.
  EXPECT_EQ(dist::builtin_root_keys().root.keys, parsed->root.keys);
}

TEST(BuiltinRootKeys, CommentsAndBlankLinesLeaveTheFingerprintAlone) {
  const std::string& text = dist::builtin_root_keys_text();
  auto plain = parse_root_keys(text);
  // Adds an empty line, a comment ending in CR LF and a line of spaces around the same content.
  auto decorated = parse_root_keys("\n# another comment\r\n\n" + text + "\n  \n# end\n");
  ASSERT_TRUE(plain && decorated);
  const std::string fingerprint = dist::key_set_fingerprint(plain->root);
  EXPECT_EQ(fingerprint.size(), 64u);
  EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(dist::key_set_fingerprint(decorated->root), fingerprint);
  // The hash covers the threshold line and the key line, not the file's text, which is why
  // comments can change without changing the fingerprint.
  EXPECT_EQ(fingerprint, sha256_hex("threshold 1\n" + std::string(dagitim::kok_anahtar) + "\n"));
}

// ---- Root-keys text ------------------------------------------------------------------------

struct RootTextCase {
  // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  std::string name;
  std::string text;
  std::string error;            // empty: the text parses
  std::uint64_t threshold = 0;  // when it parses
  std::size_t key_count = 0;    // when it parses
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RootTextCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter is one row of the table, so each row runs and fails as a test of its own.
class RootKeysText : public ::testing::TestWithParam<RootTextCase> {};

// Keys made once for the whole table, so that names in it stay readable.
const Signer& k1() {
  // Made on the first call and kept until the process ends, so the table and the test bodies use
  // the same pair. The key differs from run to run, so no expected text may spell it out.
  static const Signer s;
  return s;
}
const Signer& k2() {
  static const Signer s;
  return s;
}

// Takes the reason from the decoder itself, so the expected message follows its wording. The line
// must really fail to decode, because error() on a success has no meaning.
std::string not_base64(const std::string& line) {
  return line + ": not base64 (" + base64_coz(line).error() + ")";
}

// Besides single faults, the table fixes the order in which faults are reported: first two
// thresholds or none, then a bad key, then a repeated key, and last a threshold that doesn't fit
// the number of keys. Rows with two faults, such as "threshold 0" with "n*pe", show which one
// wins.
std::vector<RootTextCase> root_text_cases() {
  const std::string a = k1().b64(), b = k2().b64();
  // Valid Base64 of 31 bytes, so the length check fails and not the decoding.
  const std::string short_key = base64_yaz(std::string(31, 'x'));
  std::string nine;
  // Nine different keys, one above the limit of 8; repeated ones would also break the rule against
  // duplicates.
  for (int i = 0; i < 9; ++i) nine += Signer().b64() + "\n";
  // 18446744073709551615 fits in 64 bits, so it is read and then refused for exceeding the key
  // count. One more doesn't fit, so the line itself is quoted as unreadable. "Threshold" with a
  // capital isn't the keyword and is taken as a key.
  return {
      {"OneKey", "threshold 1\n" + a + "\n", "", 1, 1},
      {"CrLfCommentsBlanks", "# c\r\n\r\n  threshold 2 \r\n" + a + "\r\n\t" + b + "\r\n", "", 2, 2},
      {"LastLineWithoutLineFeed", "threshold 1\n" + a, "", 1, 1},
      {"TwoSpacesIsStillAThreshold", "threshold  2\n" + a + "\n" + b + "\n", "", 2, 2},
      {"PlusSign", "threshold +2\n" + a + "\n" + b + "\n", "", 2, 2},
      {"LargestThresholdReadsExactly", "threshold 18446744073709551615\n" + a + "\n",
       "a root threshold of 18446744073709551615 with 1 keys"},
      {"CapitalThresholdIsAKeyLine", "Threshold 2\nthreshold 1\n" + a + "\n",
       not_base64("Threshold 2")},
      {"TwoThresholds", "threshold 1\n" + a + "\nthreshold 1\n",
       "the root keys name two thresholds"},
      {"TwoThresholdsBeforeABadKey", "bad key\nthreshold 1\nthreshold 2\n",
       "the root keys name two thresholds"},
      {"ThresholdNotANumber", "threshold one\n" + a + "\n", "\"threshold one\""},
      {"ThresholdNegative", "threshold -3\n" + a + "\n", "\"threshold -3\""},
      {"ThresholdTooLarge", "threshold 18446744073709551616\n",
       "\"threshold 18446744073709551616\""},
      {"ThresholdTwoPlusSigns", "threshold ++1\n", "\"threshold ++1\""},
      {"ThresholdQuotedWithEscapes", "threshold \"1\"\\\t2\n", "\"threshold \\\"1\\\"\\\\\\t2\""},
      {"NoThreshold", a + "\n", "the root keys name no threshold"},
      {"NoThresholdBeforeABadKey", "bad key\n", "the root keys name no threshold"},
      {"KeyNotBase64", "threshold 1\n" + a + "\nnot*base64\n", not_base64("not*base64")},
      {"KeyNot32Bytes", "threshold 1\n" + short_key + "\n",
       short_key + ": not a 32-byte Ed25519 public key"},
      {"NineKeys", "threshold 1\n" + nine, "the root lists more than 8 keys"},
      {"KeyTwice", "threshold 1\n" + a + "\n" + a + "\n", "the root lists a key twice"},
      {"ThresholdZero", "threshold 0\n" + a + "\n", "a root threshold of 0 with 1 keys"},
      {"ThresholdAboveKeys", "threshold 3\n" + a + "\n" + b + "\n",
       "a root threshold of 3 with 2 keys"},
      {"BadKeyReportedBeforeBadThreshold", "threshold 0\nn*pe\n", not_base64("n*pe")},
      {"DuplicateReportedBeforeBadThreshold", "threshold 5\n" + a + "\n" + a + "\n",
       "the root lists a key twice"},
  };
}

TEST_P(RootKeysText, ParsesOrFailsWithItsMessage) {
  const RootTextCase& c = GetParam();
  auto parsed = parse_root_keys(c.text);
  // An empty error marks a row that must parse; threshold and key_count have meaning only for
  // those rows.
  if (!c.error.empty()) {
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), c.error);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->root.threshold, c.threshold);
  EXPECT_EQ(parsed->root.keys.size(), c.key_count);
}

// The row's name replaces the default index in the test name, so a single case can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Table, RootKeysText, ::testing::ValuesIn(root_text_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(RootKeysTextOrder, KeysKeepTheOrderOfTheText) {
  auto parsed = parse_root_keys("threshold 1\n" + k2().b64() + "\n" + k1().b64() + "\n");
  ASSERT_TRUE(parsed);
  // The parser leaves the order alone; sorting belongs to the canonical text.
  EXPECT_EQ(parsed->root.keys, (std::vector<Key>{k2().key(), k1().key()}));
}

// ---- Key entries ---------------------------------------------------------------------------

TEST(KeyEntry, ReadsExactlyOneKeyWithOptionalComments) {
  const std::string a = k1().b64(), b = k2().b64();
  struct Case {
    std::string entry;
    std::string error;  // empty: gives k1
  };
  // A key entry has no threshold line, so "threshold 1" is read as a key and fails to decode. For
  // no key or two keys the message quotes the whole entry with line feeds written as \n.
  const std::vector<Case> cases = {
      {a, ""},
      {"# the registry key\n" + a + "\n# made today\n", ""},
      {"  " + a + "\r\n", ""},
      {"", "\"\" is not exactly one public key"},
      {"# only a comment", "\"# only a comment\" is not exactly one public key"},
      {a + "\n" + b, "\"" + a + "\\n" + b + "\" is not exactly one public key"},
      {"threshold 1", not_base64("threshold 1")},
      {"# c\n" + base64_yaz("short"), base64_yaz("short") + ": not a 32-byte Ed25519 public key"},
  };
  for (const Case& c : cases) {
    auto key = parse_key_entry(c.entry);
    if (c.error.empty()) {
      ASSERT_TRUE(key) << c.entry << ": " << key.error();
      // The accepted rows all hold k1, with or without comments, spaces and CR LF.
      EXPECT_EQ(*key, k1().key());
    } else {
      ASSERT_FALSE(key) << c.entry;
      EXPECT_EQ(key.error(), c.error);
    }
  }
}

// ---- Canonical text ------------------------------------------------------------------------

TEST(KeySetCanonicalText, SortsKeysByTheirBytes) {
  // The two sets hold the same keys in opposite order. The keys are random, so either may happen
  // to be sorted already, but not both; one of the checks below therefore depends on real sorting.
  dist::KeySet set{{k1().key(), k2().key()}, 2};
  dist::KeySet reversed{{k2().key(), k1().key()}, 2};
  std::vector<Key> sorted = set.keys;
  std::sort(sorted.begin(), sorted.end());
  const std::string expected =
      "threshold 2\n" + dist::key_text(sorted[0]) + "\n" + dist::key_text(sorted[1]) + "\n";
  EXPECT_EQ(dist::key_set_canonical_text(set), expected);
  EXPECT_EQ(dist::key_set_fingerprint(reversed), sha256_hex(expected));
  // The threshold is part of the hashed text, so the same keys with another threshold are a
  // different set.
  set.threshold = 1;
  EXPECT_NE(dist::key_set_fingerprint(set), sha256_hex(expected));
}

// ---- Envelopes -----------------------------------------------------------------------------

std::vector<std::string> signatures(int n, const std::string& payload) {
  std::vector<std::string> list;
  for (int i = 0; i < n; ++i) list.push_back(k1().sign("registry", payload));
  return list;
}

struct EnvelopeCase {
  std::string name;
  std::string envelope;
  // Upper bound in bytes for the whole envelope text, not for the payload inside it.
  std::uint64_t limit;
  std::string error;  // empty: opens; a trailing "*" means "starts with"
};

// Keeps envelopes of several megabytes out of the test output.
void PrintTo(const EnvelopeCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

std::vector<EnvelopeCase> envelope_cases() {
  // Has no format or role on purpose: opening an envelope doesn't look inside the payload, which
  // is left to check_header.
  const std::string payload = "{\"x\":1}";
  const std::string good = envelope_of(payload, {k1().sign("registry", payload)});
  const std::string b64 = base64_yaz(payload);
  // Limits are inclusive: 4194304 bytes open, 4194305 don't, and the size is checked before the
  // JSON is read. In SeventeenBeforeBadPayload, {"payload":" takes 12 characters, so index 12 is
  // the first Base64 character; spoiling it shows that signatures are counted before the payload
  // is decoded. "e30" is refused for its missing padding.
  return {
      {"ExactlyTheListLimit", padded(good, 4'194'304), dist::list_limit, ""},
      {"OneByteOverTheListLimit", padded(good, 4'194'305), dist::list_limit,
       "larger than 4194304 bytes"},
      {"ExactlyTheRolesLimit", padded(good, 65'536), dist::roles_limit, ""},
      {"OneByteOverTheRolesLimit", padded(good, 65'537), dist::roles_limit,
       "larger than 65536 bytes"},
      {"OverTheLimitBeforeAnythingElse", padded("not json", 65'537), dist::roles_limit,
       "larger than 65536 bytes"},
      {"NotJson", "{\"payload\":", dist::list_limit,
       "not a signed envelope ([json.exception.parse_error.*"},
      {"SomethingAfterTheObject", good + " x", dist::list_limit,
       "not a signed envelope ([json.exception.parse_error.*"},
      {"TwoObjects", good + good, dist::list_limit,
       "not a signed envelope ([json.exception.parse_error.*"},
      {"PayloadTwice",
       "{\"payload\":\"" + b64 + "\",\"payload\":\"" + b64 + "\",\"signatures\":[]}",
       dist::list_limit, "not a signed envelope (duplicate member \"payload\")"},
      {"NoPayload", "{\"signatures\":[]}", dist::list_limit,
       "not a signed envelope (missing member \"payload\")"},
      {"NoSignatures", "{\"payload\":\"" + b64 + "\"}", dist::list_limit,
       "not a signed envelope (missing member \"signatures\")"},
      {"SignatureNotAString", "{\"payload\":\"" + b64 + "\",\"signatures\":[1]}", dist::list_limit,
       "not a signed envelope (member \"signatures\" is not an array of strings)"},
      {"AnArray", "[]", dist::list_limit, "not a signed envelope (not an object)"},
      {"UnknownMembersIgnored", "{\"v\":9,\"payload\":\"" + b64 + "\",\"signatures\":[]}",
       dist::list_limit, ""},
      {"SixteenSignatures", envelope_of(payload, signatures(16, payload)), dist::list_limit, ""},
      {"SeventeenSignatures", envelope_of(payload, signatures(17, payload)), dist::list_limit,
       "more than 16 signatures"},
      {"SeventeenBeforeBadPayload",
       envelope_of(payload, signatures(17, payload)).replace(12, 1, "*"), dist::list_limit,
       "more than 16 signatures"},
      {"PayloadNotBase64", "{\"payload\":\"e30\",\"signatures\":[]}", dist::list_limit,
       "its payload is not base64"},
  };
}

TEST_P(OpenEnvelope, OpensOrFailsWithItsMessage) {
  const EnvelopeCase& c = GetParam();
  auto opened = dist::open_envelope(c.envelope, c.limit);
  // Accepted rows only have to open; what comes out is checked in the content test further down.
  if (c.error.empty()) {
    ASSERT_TRUE(opened) << opened.error();
    return;
  }
  ASSERT_FALSE(opened);
  // The text after the star comes from the JSON library and may differ between its versions, so
  // only the part before it is compared.
  if (c.error.ends_with("*")) {
    EXPECT_TRUE(opened.error().starts_with(c.error.substr(0, c.error.size() - 1)))
        << opened.error();
    // The closing bracket shows that the library's message was wrapped whole.
    EXPECT_TRUE(opened.error().ends_with(")")) << opened.error();
  } else {
    EXPECT_EQ(opened.error(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OpenEnvelope, ::testing::ValuesIn(envelope_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(OpenEnvelopeContent, GivesThePayloadAndDropsSignaturesThatAreNotBase64) {
  const std::string payload = "{\"role\":\"registry\"}";
  const std::string sig = k1().sign("registry", payload);
  // Three entries: one that isn't Base64, one real signature, and one that decodes to just two
  // bytes.
  auto opened = dist::open_envelope(envelope_of(payload, {"not base64!", sig, base64_yaz("ab")}),
                                    dist::list_limit);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->payload, payload);
  // The short one is kept (it simply never verifies); the one that is not Base64 is gone.
  ASSERT_EQ(opened->signatures.size(), 2u);
  // The entries are raw bytes after opening, and the real one has moved up to index 0 because the
  // entry before it was dropped.
  EXPECT_EQ(opened->signatures[0], *base64_coz(sig));
  // The two-byte leftover adds nothing to the count and causes no failure.
  EXPECT_EQ(dist::count_signers(opened->signatures, "registry", payload, {k1().key()}), 1u);
}

// ---- Counting signers ----------------------------------------------------------------------

TEST(CountSigners, CountsEachKeyOnceAndBindsTheRole) {
  const std::string payload = "{\"role\":\"registry\",\"epoch\":1}";
  // count_signers takes raw signatures while Signer::sign returns Base64. The result is
  // dereferenced unchecked, so pass only valid Base64.
  auto raw = [](const std::string& b64) { return *base64_coz(b64); };
  const std::string by1 = raw(k1().sign("registry", payload));
  const std::string by2 = raw(k2().sign("registry", payload));
  // Same key and same payload as by1; only the role differs.
  const std::string as_releases = raw(k1().sign("releases", payload));
  const std::vector<Key> both{k1().key(), k2().key()};

  struct Case {
    std::string name;
    std::vector<std::string> signatures;
    std::vector<Key> keys;
    std::uint64_t expected;
  };
  // The count goes by listed keys, not by signatures: by1 twice counts 1, but one signature with
  // its key listed twice counts 2. A threshold therefore means distinct signers only if the key
  // list has no duplicates, which parse_root_keys enforces for the root. The wrong lengths are 63
  // and 65 bytes, either side of Ed25519's 64.
  const std::vector<Case> cases = {
      {"OneKeyOneSignature", {by1}, both, 1},
      {"TwoSignaturesOfOneKeyCountOnce", {by1, by1}, both, 1},
      {"TwoKeys", {by2, by1}, both, 2},
      {"AKeyListedTwiceCountsTwice", {by1}, {k1().key(), k1().key()}, 2},
      {"SignedAsReleasesCountsNothingForRegistry", {as_releases}, both, 0},
      {"WrongLengthNeverVerifies", {by1.substr(0, 63), by1 + "x"}, both, 0},
      {"NoKeys", {by1}, {}, 0},
      {"AChangedPayloadByte", {raw(k1().sign("registry", payload + " "))}, both, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dist::count_signers(c.signatures, "registry", payload, c.keys), c.expected) << c.name;
  }
}

TEST(SigningInput, IsThePrefixTheRoleALineFeedAndThePayload) {
  // These are the exact bytes that get signed. Changing the prefix, the separator or their order
  // makes existing signatures stop verifying.
  EXPECT_EQ(dist::signing_input("registry", "{}"), std::string("kestrel dist v2 registry\n{}"));
}

// ---- Header --------------------------------------------------------------------------------

TEST(HeaderCheck, ReadsUnsignedNumbersExactlyAndChecksFormatAndRole) {
  struct Case {
    std::string payload;
    dist::Role expected;
    std::string error;  // empty: passes; a trailing "*" means "starts with"
  };
  // "epoch" must be written as a plain unsigned integer: -1 is signed, 1.0 is a floating-point
  // number, and 18446744073709551616 no longer fits in 64 bits. "issued_at" may be absent, null or
  // a string, but not a number. A well-formed header with another format or role gets a message
  // that names what was found and what was wanted.
  const std::vector<Case> cases = {
      {R"({"format":2,"role":"registry","epoch":18446744073709551615,"seq":0})",
       dist::Role::registry, ""},
      {R"({"format":2,"role":"roles","epoch":1,"seq":0,"issued_at":null})", dist::Role::roles, ""},
      {R"({"format":2,"role":"registry","epoch":1,"seq":0,"issued_at":"x","body":1})",
       dist::Role::registry, ""},
      {"not json", dist::Role::registry,
       "its payload is not a list ([json.exception.parse_error.*"},
      {R"({"format":2,"role":"registry","epoch":1})", dist::Role::registry,
       "its payload is not a list (missing member \"seq\")"},
      {R"({"format":2,"role":"registry","epoch":-1,"seq":0})", dist::Role::registry,
       "its payload is not a list (member \"epoch\" is not an unsigned integer)"},
      {R"({"format":2,"role":"registry","epoch":1.0,"seq":0})", dist::Role::registry,
       "its payload is not a list (member \"epoch\" is not an unsigned integer)"},
      {R"({"format":2,"role":"registry","epoch":18446744073709551616,"seq":0})",
       dist::Role::registry,
       "its payload is not a list (member \"epoch\" is not an unsigned integer)"},
      {R"({"format":2,"role":"registry","epoch":1,"seq":0,"issued_at":5})", dist::Role::registry,
       "its payload is not a list (member \"issued_at\" is not a string)"},
      {R"({"format":2,"role":"registry","epoch":1,"seq":0,"seq":1})", dist::Role::registry,
       "its payload is not a list (duplicate member \"seq\")"},
      {R"({"format":3,"role":"registry","epoch":1,"seq":0})", dist::Role::registry,
       "it is format 3 registry, not format 2 registry"},
      {R"({"format":2,"role":"releases","epoch":1,"seq":0})", dist::Role::registry,
       "it is format 2 releases, not format 2 registry"},
      {R"({"format":2,"role":"registry","epoch":1,"seq":0})", dist::Role::roles,
       "it is format 2 registry, not format 2 roles"},
  };
  for (const Case& c : cases) {
    // The expected role comes from the caller and never from the payload, so a valid registry list
    // is refused where roles are wanted.
    auto header = dist::check_header(c.payload, c.expected);
    if (c.error.empty()) {
      EXPECT_TRUE(header) << c.payload << ": " << header.error();
    } else if (c.error.ends_with("*")) {
      ASSERT_FALSE(header) << c.payload;
      EXPECT_TRUE(header.error().starts_with(c.error.substr(0, c.error.size() - 1)))
          << header.error();
    } else {
      ASSERT_FALSE(header) << c.payload;
      EXPECT_EQ(header.error(), c.error);
    }
  }
  // Reads the first row again for its value: passing through a double would round
  // 18446744073709551615 up to 18446744073709551616.
  auto max = dist::check_header(cases[0].payload, dist::Role::registry);
  ASSERT_TRUE(max);
  EXPECT_EQ(max->epoch, 18446744073709551615u);
}

}  // namespace
}  // namespace velto::dist_test

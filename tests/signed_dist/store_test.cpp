// The state store against local HTTPS hosts serving documents signed at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "documents.hpp"
#include "signed_dist/dist_store.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::dist_test {
namespace {

namespace fs = std::filesystem;
using dist::ListState;
using dist::Role;
using dist::WalkEnd;

// The text expected when the registry list is absent and no refusal was recorded. An absent list
// with a refusal gets the "arrived but was refused" text instead, so matching this string also
// shows that nothing was refused.
constexpr const char* kNoAnswer =
    "no verified registry list yet: Kestrel's download hosts haven't answered";
constexpr const char* kNotSigned0 =
    "no registry key of epoch 0 signed it: it was changed after signing, or signed with another "
    "key";

// A host of the distribution: a local HTTPS server whose documents can be changed between
// refreshes.
class Host {
 public:
  // The placeholders stay in the returned template for the store to fill in. put() and count()
  // work on prefix + "/dist/" + file, so these tests depend on {tag} becoming "dist": base("/a")
  // and put("registry.json", body, "/a") meet at /a/dist/registry.json.
  std::string base(const std::string& prefix = "") const {
    return server.taban() + prefix + "/{tag}/{file}";
  }
  // A second put() for the same file replaces the body, which is how tests publish a newer list
  // between two refreshes.
  void put(const std::string& file, std::string body, const std::string& prefix = "") {
    server.yanit(prefix + "/dist/" + file, 200, std::move(body));
  }
  // A 404 counts as a failed fetch, not as a refused document, so a removed file leaves no refusal
  // behind.
  void remove(const std::string& file, const std::string& prefix = "") {
    server.yanit(prefix + "/dist/" + file, 404, "not found");
  }
  // Counts add up over the life of the server, so a test that refreshes twice has to compare
  // against an earlier count or pick a file that just one refresh asks for.
  int count(const std::string& file, const std::string& prefix = "") const {
    return server.istek_sayisi(prefix + "/dist/" + file);
  }
  std::size_t total() const { return server.istekler().size(); }

  // Public because some tests stop the server or install a handler of their own on it.
  deneme::YerelSunucu server;
};

// GoogleTest builds a new fixture for every test, so the folder, host and keys start fresh. The
// releases and registry signers stay the same across epochs; the root is what changes from one
// epoch to the next.
class StoreFixture : public ::testing::Test {
 protected:
  deneme::GeciciKlasor dir{"velto-dist"};
  Host host;
  // Held by pointer so that a Signer keeps its address when the vector grows: roles_doc() stores
  // &root(epoch) and then calls root() again.
  std::vector<std::unique_ptr<Signer>> roots;  // roots[n] is the root of epoch n
  Signer rel, reg;
  dist::RootKeys keys;

  // The store is given nothing but the root key of epoch 0. Later epochs have to be reached
  // through roles documents signed by the root before them.
  StoreFixture() {
    roots.push_back(std::make_unique<Signer>());
    keys.root = {{roots[0]->key()}, 1};
  }

  // Creates every missing signer up to `epoch`, so root(3) on a new fixture adds roots 1, 2 and 3.
  // It changes `roots` without a lock; the tests with threads build their documents before
  // starting them.
  const Signer& root(std::uint64_t epoch) {
    while (roots.size() <= epoch) roots.push_back(std::make_unique<Signer>());
    return *roots[epoch];
  }

  // The roles document of `epoch`, with a root of its own, signed by the previous root and by it.
  std::string roles_doc(std::uint64_t epoch, std::uint64_t floor_registry = 0) {
    RolesParts parts;
    parts.epoch = epoch;
    parts.root = {&root(epoch)};
    parts.releases = {&rel};
    parts.registry = {&reg};
    parts.floor_registry = floor_registry;
    // The previous root vouches for the new one, so roles_doc(1) carries the signatures of roots 0
    // and 1. `epoch` must be at least 1: for 0 the unsigned epoch - 1 wraps to the largest value
    // and root() would go on adding signers.
    return roles_envelope(parts, {&root(epoch - 1), &root(epoch)});
  }

  std::string registry_doc(std::uint64_t epoch, std::uint64_t seq,
                           std::vector<std::string> bases = {}, std::string sha = kSha) {
    // An empty `bases` means the fixture's own host, even when the document is served by another
    // Host. Equal arguments give equal bytes, so tests can compare a stored file with a document
    // built again here.
    if (bases.empty()) bases = {host.base()};
    return signed_envelope("registry", registry_payload(epoch, seq, bases, sha).dump(), {&reg});
  }
  std::string releases_doc(std::uint64_t epoch, std::uint64_t seq,
                           std::vector<std::string> bases = {}) {
    // The same default as in registry_doc(), but signed with the releases key.
    if (bases.empty()) bases = {host.base()};
    return signed_envelope("releases", releases_payload(epoch, seq, bases).dump(), {&rel});
  }

  // Depends on `keys` as well as on the directory, so a test with other root keys would look in
  // another folder.
  fs::path folder() const { return dist::state_folder(dir.yol(), keys); }
  fs::path file(const std::string& name) const { return folder() / name; }

  HSonuc<dist::DistState> refresh(const std::vector<std::string>& bases) {
    return dist::refresh_state(dir.yol(), keys, bases);
  }
  HSonuc<dist::DistState> refresh() { return refresh({host.base()}); }
  HSonuc<dist::DistState> read() { return dist::read_state(dir.yol(), keys); }

  // Serves roles 1..n, a releases list and a registry list of epoch n, and refreshes once.
  dist::DistState stored_at(std::uint64_t n, std::uint64_t seq = 1) {
    // Every epoch up to n has to be served, because the walk takes one epoch at a time and each
    // document is signed by the root of the epoch before.
    for (std::uint64_t e = 1; e <= n; ++e)
      host.put("roles-" + std::to_string(e) + ".json", roles_doc(e));
    // Both lists carry epoch n, the epoch the walk ends at; with an older one they would be
    // refused as superseded.
    host.put("registry.json", registry_doc(n, seq));
    host.put("releases.json", releases_doc(n, seq));
    auto state = refresh();
    // ASSERT_* returns void and can't be used in a function that returns a value, so the failure
    // is recorded by hand and an empty state is returned.
    if (!state) {
      ADD_FAILURE() << state.error();
      return {};
    }
    EXPECT_EQ(state->registry.state, ListState::verified);
    // The state sits inside the result object, so a plain return would copy it; the explicit move
    // avoids that.
    return std::move(*state);
  }
};

std::string status_error(const dist::DistState& state, Role role = Role::registry) {
  // A verified list gives a marker text instead of an error, so a test that expects an error fails
  // with a readable mismatch rather than by reading an error that isn't there.
  auto status = dist::list_status(state, role);
  return status ? std::string("<verified>") : status.error().ayrinti;
}
// The kind callers branch on; ic stands for a verified list.
HataTuru status_kind(const dist::DistState& state, Role role = Role::registry) {
  auto status = dist::list_status(state, role);
  return status ? HataTuru::ic : status.error().tur;
}

// Builds the full damage text from the path and the reason, since the path differs in every run.
std::string damaged(const fs::path& file, const std::string& why) {
  return file.string() + " is damaged (" + why + "): no new downloads until it is repaired";
}

// ---- Reading -------------------------------------------------------------------------------

TEST_F(StoreFixture, NeverRefreshedGivesTheBuiltInRolesAndNoLists) {
  // Nothing has been stored, so the roles come from the keys passed in: epoch 0, with its root
  // keys unchanged.
  auto state = read();
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->roles.epoch, 0u);
  EXPECT_EQ(state->roles.root.keys, keys.root.keys);
  EXPECT_EQ(state->stored_roles_epoch, 0u);
  EXPECT_EQ(state->releases.state, ListState::absent);
  EXPECT_EQ(state->registry.state, ListState::absent);
  EXPECT_TRUE(state->refusals.empty());
  // A walk is reported by a refresh alone; reading leaves it empty.
  EXPECT_FALSE(state->walk);
  EXPECT_EQ(status_error(*state), kNoAnswer);
  EXPECT_EQ(status_error(*state, Role::releases),
            "no verified releases list yet: Kestrel's download hosts haven't answered");
  EXPECT_EQ(status_error(*state, Role::roles), "roles are not a list");
  EXPECT_EQ(status_kind(*state), HataTuru::ag) << "nothing has arrived from the hosts";
  // Asking for the status of the roles is a wrong argument, not a missing download, so it has a
  // kind of its own.
  EXPECT_EQ(status_kind(*state, Role::roles), HataTuru::gecersiz);
  EXPECT_FALSE(fs::exists(folder())) << "reading creates nothing";
}

TEST_F(StoreFixture, TheStateFolderIsNamedAfterTheRootFingerprint) {
  // The folder name is the first 16 characters of the root key fingerprint.
  EXPECT_EQ(folder(), dir.yol() / dist::key_set_fingerprint(keys.root).substr(0, 16));
  // No document is served here, yet the refresh succeeds and leaves the folder and its lock file
  // behind.
  ASSERT_TRUE(refresh());
  EXPECT_TRUE(fs::exists(folder() / ".lock"));
  // The file exists to be locked and holds no data.
  EXPECT_EQ(fs::file_size(folder() / ".lock"), 0u);
  // Other root keys never see this state.
  dist::RootKeys other{{{Signer().key()}, 1}, {}};
  EXPECT_NE(dist::state_folder(dir.yol(), other), folder());
}

// ---- The roles walk ------------------------------------------------------------------------

TEST_F(StoreFixture, ChainOneTwoAndARegistryOfEpochTwoInOneRefresh) {
  host.put("roles-1.json", roles_doc(1));
  host.put("roles-2.json", roles_doc(2));
  // The registry list belongs to epoch 2, so it can be accepted in this refresh only if the roles
  // walk has finished before the list is judged.
  host.put("registry.json", registry_doc(2, 1));

  auto state = refresh();
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->roles.epoch, 2u);
  // The walk went from the built-in epoch 0 through 1 to 2, and the last step is also what the
  // disk holds.
  EXPECT_EQ(state->stored_roles_epoch, 2u);
  ASSERT_TRUE(state->walk);
  EXPECT_EQ(state->walk->end, WalkEnd::normal);
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(deneme::dosya_icerigi(file("roles.json")), roles_doc(2));  // signing is deterministic
  EXPECT_EQ(state->roles.envelope, roles_doc(2));

  auto list = dist::list_status(*state, Role::registry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->header.epoch, 2u);
  EXPECT_EQ(list->registry()->index.sha256, kSha);
  EXPECT_EQ(*deneme::dosya_icerigi(file("registry.json")), list->envelope);
  // One missing list doesn't affect the other: no releases list was served, and that role reports
  // it alone.
  EXPECT_EQ(status_error(*state, Role::releases),
            "no verified releases list yet: Kestrel's download hosts haven't answered");

  EXPECT_EQ(host.count("roles-1.json"), 1);
  EXPECT_EQ(host.count("roles-2.json"), 1);
  // No roles-3.json is served. The walk has to ask for it once to learn that epoch 2 is the
  // newest, and finding nothing is its normal end.
  EXPECT_EQ(host.count("roles-3.json"), 1);
  // The temporary files must be gone once the real ones are in place.
  EXPECT_FALSE(fs::exists(file("roles.json.new")));
  EXPECT_FALSE(fs::exists(file("registry.json.new")));

  auto again = read();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->roles.epoch, 2u);
  EXPECT_EQ(again->registry.state, ListState::verified);
  EXPECT_FALSE(again->walk);
}

TEST_F(StoreFixture, RolesWalkStopsAtARefusedDocument) {
  Host other;
  host.put("roles-1.json", roles_doc(1));
  // Signed by root 1 as a successor should be, so the epoch number is all that is wrong: the file
  // is named roles-2.json but says 3.
  RolesParts skipping;
  skipping.epoch = 3;
  skipping.root = {&root(3)};
  host.put("roles-2.json", roles_envelope(skipping, {&root(1), &root(3)}));
  // The second host's body arrives last, so its refusal is the one reported.
  RolesParts unsigned_by_old;
  // The opposite case: the right epoch, but the signature of root 1 is missing, so nothing ties it
  // to the roles already accepted.
  unsigned_by_old.epoch = 2;
  unsigned_by_old.root = {&root(2)};
  other.put("roles-2.json", roles_envelope(unsigned_by_old, {&root(2)}));

  auto state = refresh({host.base(), other.base()});
  ASSERT_TRUE(state) << state.error();
  ASSERT_TRUE(state->walk);
  EXPECT_EQ(state->walk->end, WalkEnd::refused);
  EXPECT_EQ(state->walk->message, "roles-2.json refused: epoch 2 lacks epoch 1's root signatures");
  EXPECT_EQ(state->roles.epoch, 1u);
  // With epoch 2 refused there is no root to check epoch 3 against, so it isn't requested.
  EXPECT_EQ(host.count("roles-3.json"), 0);

  // With the second host answering 404, the refusal from the first host is the last one left and
  // becomes the message. Epoch 1 is already stored, so this refresh starts at roles-2.json.
  other.remove("roles-2.json");
  auto only_skip = refresh({host.base(), other.base()});
  ASSERT_TRUE(only_skip);
  EXPECT_EQ(only_skip->walk->message, "roles-2.json refused: it is epoch 3, not 2");
  EXPECT_EQ(only_skip->roles.epoch, 1u);
}

TEST_F(StoreFixture, RolesFoundOnALaterBaseAreAccepted) {
  Host other;
  other.put("roles-1.json", roles_doc(1));
  // The first base answers with junk, which must not end the walk while a later base has a good
  // document for the same epoch. The walk still ends normally, so the junk leaves no trace in the
  // result.
  host.put("roles-1.json", "not an envelope");
  auto state = refresh({host.base(), other.base()});
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->roles.epoch, 1u);
  EXPECT_EQ(state->walk->end, WalkEnd::normal);
}

TEST_F(StoreFixture, AChainLongerThan64WaitsForTheNextRefresh) {
  // Six more than one refresh will walk: the first takes epochs 1 to 64, the second 65 to 70.
  for (std::uint64_t e = 1; e <= 70; ++e)
    host.put("roles-" + std::to_string(e) + ".json", roles_doc(e));
  auto first = refresh();
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->roles.epoch, 64u);
  ASSERT_TRUE(first->walk);
  EXPECT_EQ(first->walk->end, WalkEnd::limit);
  // The limit applies before the request, so the 65th document isn't even asked for.
  EXPECT_EQ(host.count("roles-65.json"), 0);
  // The progress made is on disk, which lets the second refresh continue at 65 instead of starting
  // again.
  EXPECT_EQ(first->stored_roles_epoch, 64u);

  auto second = refresh();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->roles.epoch, 70u);
  EXPECT_EQ(second->walk->end, WalkEnd::normal);
  EXPECT_EQ(host.count("roles-71.json"), 1);
}

TEST_F(StoreFixture, DownloadLimitsAreExactlyTheLimitAndNotOneByteMore) {
  // Roles documents may have 65,536 bytes and lists 4,194,304. One file of each kind is exactly at
  // its limit and the other is one byte over.
  host.put("roles-1.json", padded(roles_doc(1), 65'536));
  host.put("roles-2.json", padded(roles_doc(2), 65'537));
  host.put("registry.json", padded(registry_doc(1, 1), 4'194'304));
  host.put("releases.json", padded(releases_doc(1, 1), 4'194'305));
  auto state = refresh();
  ASSERT_TRUE(state) << state.error();
  // roles-2.json is over the limit, so the roles stay at epoch 1. That is why both lists are built
  // for epoch 1.
  EXPECT_EQ(state->roles.epoch, 1u);
  // Bodies over the limit are failed fetches: skipped, never refusals.
  EXPECT_EQ(state->walk->end, WalkEnd::normal);
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(state->registry.state, ListState::verified);
  EXPECT_EQ(state->releases.state, ListState::absent);
}

// ---- Hosts that fail -----------------------------------------------------------------------

TEST_F(StoreFixture, AllHostsFailingOnAFreshFolderSucceedsAndStoresNothing) {
  Host down;
  down.server.durdur();
  // Two ways to get nothing: a server that is stopped, and a live one with no documents under that
  // prefix.
  auto state = refresh({down.base(), host.base("/nothing")});
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(state->walk->end, WalkEnd::normal);
  EXPECT_EQ(state->roles.epoch, 0u);
  // No roles file is written for the built-in epoch 0.
  EXPECT_FALSE(fs::exists(file("roles.json")));
  EXPECT_EQ(status_error(*state), kNoAnswer);
}

TEST_F(StoreFixture, AllHostsFailingChangesNothing) {
  stored_at(1);
  // Bytes taken before the outage; the refresh must leave all three files exactly as they were.
  const auto roles = deneme::dosya_icerigi(file("roles.json"));
  const auto registry = deneme::dosya_icerigi(file("registry.json"));
  const auto releases = deneme::dosya_icerigi(file("releases.json"));
  host.server.durdur();  // also the host the stored lists name

  auto state = refresh();
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(state->walk->end, WalkEnd::normal);
  EXPECT_EQ(state->roles.epoch, 1u);
  EXPECT_EQ(state->registry.state, ListState::verified);
  EXPECT_EQ(deneme::dosya_icerigi(file("roles.json")), roles);
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), registry);
  EXPECT_EQ(deneme::dosya_icerigi(file("releases.json")), releases);
}

TEST_F(StoreFixture, NothingNewCostsOneRolesRequestPerBaseAndOneListRequestPerBaseAndRole) {
  const std::vector<std::string> bases{host.base("/a"), host.base("/b")};
  // Served under /a only. After the first refresh the stored epoch is 1, so the next one starts at
  // roles-2.json, which neither base has.
  host.put("roles-1.json", roles_doc(1), "/a");
  for (const char* prefix : {"/a", "/b"}) {
    host.put("registry.json", registry_doc(1, 1, bases), prefix);
    host.put("releases.json", releases_doc(1, 1, bases), prefix);
  }
  ASSERT_TRUE(refresh(bases));
  const std::vector<std::string> files{"roles-2.json", "releases.json", "registry.json"};
  // Six counts in a fixed order: the three files under /a, then the same three under /b.
  auto counts = [&] {
    std::vector<int> n;
    for (const char* prefix : {"/a", "/b"}) {
      for (const std::string& f : files) n.push_back(host.count(f, prefix));
    }
    return n;
  };
  // The first refresh has already asked for these files once, so the test looks at the difference.
  const std::vector<int> before = counts();
  const std::size_t total_before = host.total();

  auto state = refresh(bases);
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(state->registry.state, ListState::verified);
  const std::vector<int> after = counts();
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i] - before[i], 1) << i;
  // Two bases times three files makes 6. The total also rules out requests outside the list, such
  // as asking for roles-1.json again. The stored lists name the same two bases, so they add none.
  EXPECT_EQ(host.total() - total_before, 6u);
}

// ---- Bases ---------------------------------------------------------------------------------

TEST_F(StoreFixture, AtMostFourDistinctBasesTemplatesFirst) {
  // "/1" appears twice but takes one place, so the four places go to /1, /2, /3 and /4, and /5 is
  // left out.
  const std::vector<std::string> templates{host.base("/1"), host.base("/1"), host.base("/2"),
                                           host.base("/3"), host.base("/4"), host.base("/5")};
  ASSERT_TRUE(refresh(templates));
  for (const char* prefix : {"/1", "/2", "/3", "/4"}) {
    EXPECT_EQ(host.count("roles-1.json", prefix), 1) << prefix;
    EXPECT_EQ(host.count("registry.json", prefix), 1) << prefix;
  }
  EXPECT_EQ(host.count("roles-1.json", "/5"), 0);
}

TEST_F(StoreFixture, BasesNamedByStoredListsAreAskedAfterTheTemplates) {
  Host mirror;
  host.put("roles-1.json", roles_doc(1));
  // The list names the mirror, but in this refresh that is learned too late: the bases were known
  // before the list arrived, so the mirror gets no request yet.
  host.put("registry.json", registry_doc(1, 1, {host.base(), mirror.base()}));
  ASSERT_TRUE(refresh());
  EXPECT_EQ(mirror.total(), 0u);

  // The given base still serves seq 1. Ending at seq 2 therefore proves that the list came from
  // the mirror, which is known only through the stored list.
  mirror.put("registry.json", registry_doc(1, 2, {host.base(), mirror.base()}));
  auto state = refresh();
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(mirror.count("roles-2.json"), 1);
  EXPECT_EQ(mirror.count("registry.json"), 1);
  EXPECT_EQ(mirror.count("releases.json"), 1);
  EXPECT_EQ(state->registry.verified->header.seq, 2u);
}

TEST_F(StoreFixture, TheBestListWinsAndAnEarlierBaseKeepsATie) {
  Host second, third;
  host.put("roles-1.json", roles_doc(1));
  // Seq 3 loses to 5. The second and third hosts both offer (1, 5) with different contents, and
  // the earlier base wins the tie.
  host.put("registry.json", registry_doc(1, 3));
  second.put("registry.json", registry_doc(1, 5));
  third.put("registry.json", registry_doc(1, 5, {}, kSha2));
  auto state = refresh({host.base(), second.base(), third.base()});
  ASSERT_TRUE(state) << state.error();
  // Losing to a better list in the same refresh isn't a refusal.
  EXPECT_TRUE(state->refusals.empty());
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), registry_doc(1, 5));
}

// ---- Lists and their status ----------------------------------------------------------------

TEST_F(StoreFixture, ListsBelowTheFloorAreRefused) {
  Host second;
  // These roles set the registry floor to 5, so seq 4 falls just below it although its signature
  // is good.
  host.put("roles-1.json", roles_doc(1, 5));
  host.put("registry.json", registry_doc(1, 4));
  auto state = refresh({host.base(), second.base()});
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->registry.state, ListState::absent);
  EXPECT_EQ(status_error(*state),
            "Kestrel's registry list arrived but was refused: its seq 4 is below the floor 5: "
            "older than the lists still accepted");

  // Seq 5 equals the floor and is accepted, so the floor itself is allowed. The first host still
  // offers seq 4, which doesn't get in the way.
  second.put("registry.json", registry_doc(1, 5));
  auto next = refresh({host.base(), second.base()});
  ASSERT_TRUE(next) << next.error();
  auto list = dist::list_status(*next, Role::registry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->header.seq, 5u);
}

TEST_F(StoreFixture, RefusalsAreSortedWithoutRepeats) {
  dist::DistState state;
  // A state filled in by hand tests the wording of list_status() without any host. "b" occurs
  // twice for the registry and is named once; "z" belongs to the other role and must not show up
  // there.
  state.refusals = {
      {Role::registry, "b"}, {Role::releases, "z"}, {Role::registry, "a"}, {Role::registry, "b"}};
  EXPECT_EQ(status_error(state), "Kestrel's registry list arrived but was refused: a; b");
  EXPECT_EQ(status_error(state, Role::releases),
            "Kestrel's releases list arrived but was refused: z");
  // Something arrived and was turned down, so the kind differs from the network kind used when
  // nothing arrived.
  EXPECT_EQ(status_kind(state), HataTuru::imza_reddi);
}

TEST_F(StoreFixture, RefusalsFromSeveralBasesAreJoinedInByteOrder) {
  Host second, third;
  host.put("roles-1.json", roles_doc(1, 5));
  host.put("registry.json", registry_doc(1, 0));    // "its seq 0 ..."
  second.put("registry.json", registry_doc(2, 9));  // "it is from epoch 2 ..."
  third.put("registry.json", registry_doc(1, 0));   // "its seq 0 ..." again
  auto state = refresh({host.base(), second.base(), third.base()});
  ASSERT_TRUE(state) << state.error();
  // The state keeps all three refusals, the repeated one included; duplicates are dropped only
  // when the status text is made. There "it is" comes before "its" because a space sorts before
  // "s".
  EXPECT_EQ(state->refusals.size(), 3u);
  EXPECT_EQ(status_error(*state),
            "Kestrel's registry list arrived but was refused: it is from epoch 2, not the current "
            "1; its seq 0 is below the floor 5: older than the lists still accepted");
}

TEST_F(StoreFixture, AStaleListNamesBothEpochs) {
  Host mirror;
  host.put("roles-1.json", roles_doc(1));
  // Naming the mirror here matters later: refresh() passes just the first host, so this stored
  // list is the only way the mirror gets asked.
  host.put("registry.json", registry_doc(1, 3, {host.base(), mirror.base()}));
  ASSERT_TRUE(refresh());

  // Moving the roles to epoch 2 makes the stored (1, 3) list stale, and removing the host's copy
  // leaves nothing to replace it.
  host.put("roles-2.json", roles_doc(2));
  host.remove("registry.json");
  auto state = refresh();
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->roles.epoch, 2u);
  ASSERT_EQ(state->registry.state, ListState::stale);
  EXPECT_EQ(state->registry.stale_epoch, 1u);
  EXPECT_EQ(status_error(*state),
            "the registry list is from epoch 1, before the current roles (epoch 2): no newer one "
            "has arrived yet");
  // The hosts the stale list names are still asked.
  EXPECT_EQ(mirror.count("registry.json"), 1);

  // The seq is higher than the stored 3, but the epoch is still 1, so it can't replace the stale
  // list. The status text then reports both the stale list and the refusal.
  mirror.put("registry.json", registry_doc(1, 4, {host.base(), mirror.base()}));
  auto refused = refresh();
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_EQ(status_error(*refused),
            "the registry list is from epoch 1, before the current roles (epoch 2), and the newer "
            "one that arrived was refused: it is from epoch 1, superseded by the current 2");

  // The refused download didn't replace the file, so reading finds the same stale list.
  auto read_back = read();
  ASSERT_TRUE(read_back);
  EXPECT_EQ(read_back->registry.state, ListState::stale);

  // Seq 1 is lower than the stored 3, yet the list is accepted: the epoch is compared first, and
  // seq counts only within one epoch.
  mirror.put("registry.json", registry_doc(2, 1, {host.base(), mirror.base()}));
  auto fresh = refresh();
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_EQ(fresh->registry.state, ListState::verified);
  EXPECT_EQ(fresh->registry.verified->header.epoch, 2u);
}

TEST_F(StoreFixture, SameSeqIsAcceptedOnlyWithTheSameBytes) {
  stored_at(1, 3);
  const auto stored = deneme::dosya_icerigi(file("registry.json"));

  // The host serves exactly the stored bytes again, which is the ordinary case of nothing new and
  // must not be refused.
  auto same = refresh();
  ASSERT_TRUE(same) << same.error();
  EXPECT_TRUE(same->refusals.empty());

  // Still (1, 3), but with another hash inside and a valid signature. Accepting it would let two
  // different lists pass as the same version.
  host.put("registry.json", registry_doc(1, 3, {}, kSha2));
  auto other = refresh();
  ASSERT_TRUE(other) << other.error();
  ASSERT_EQ(other->refusals.size(), 1u);
  EXPECT_EQ(other->refusals[0].role, Role::registry);
  EXPECT_EQ(other->refusals[0].message, "it differs from the (1, 3) already verified");
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), stored);
  // A verified list is handed out even when a newer download was refused.
  auto list = dist::list_status(*other, Role::registry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->registry()->index.sha256, kSha);

  // The same epoch with a lower seq is a step back, so it is refused even though its signature is
  // valid.
  host.put("registry.json", registry_doc(1, 2));
  auto older = refresh();
  ASSERT_TRUE(older);
  EXPECT_EQ(older->refusals.at(0).message, "it is (1, 2), older than the (1, 3) already verified");
}

// ---- Damage --------------------------------------------------------------------------------

// Changes one character inside the Base64 payload, keeping it valid Base64.
void corrupt_payload(const fs::path& path) {
  std::string bytes = *deneme::dosya_icerigi(path);
  // The searched text is 11 characters long, so adding 20 lands 9 characters past the start of the
  // payload value. The file must contain that text, otherwise the offset points at an unrelated
  // byte.
  const std::size_t at = bytes.find("\"payload\":\"") + 20;
  // Writes "A", or "B" if there was an "A" already, so the byte changes whatever it was.
  bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
  deneme::dosya_yaz(path, bytes);
}

TEST_F(StoreFixture, ADamagedListIsReplacedByTheNextListThatVerifies) {
  stored_at(1, 3);
  const auto good = deneme::dosya_icerigi(file("registry.json"));
  corrupt_payload(file("registry.json"));

  auto state = read();
  ASSERT_TRUE(state) << state.error();
  ASSERT_EQ(state->registry.state, ListState::damaged);
  const std::string why =
      "no registry key of epoch 1 signed it: it was changed after signing, or signed with another "
      "key";
  EXPECT_EQ(state->registry.damage, why);
  EXPECT_EQ(status_error(*state), damaged(file("registry.json"), why));
  EXPECT_EQ(status_kind(*state), HataTuru::bozuk);
  // Damage is judged file by file; the releases list stays usable.
  EXPECT_EQ(state->releases.state, ListState::verified);

  // The same epoch and seq as the damaged copy.
  auto repaired = refresh();
  ASSERT_TRUE(repaired) << repaired.error();
  // The host still serves the same (1, 3). A damaged copy doesn't count as already verified, so
  // the good bytes aren't refused as differing from it.
  EXPECT_TRUE(repaired->refusals.empty());
  EXPECT_EQ(repaired->registry.state, ListState::verified);
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), good);
}

TEST_F(StoreFixture, AStoredFileIsReadOnlyUpToItsLimit) {
  stored_at(1, 3);
  // Padding up to the exact limit leaves the list verified, so neither the size nor the filler
  // counts as damage.
  deneme::dosya_yaz(file("registry.json"),
                    padded(*deneme::dosya_icerigi(file("registry.json")), 4'194'304));
  auto at_limit = read();
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->registry.state, ListState::verified);

  // The file is only spaces, yet the reason given is its size, so the limit is checked before the
  // contents.
  deneme::dosya_yaz(file("registry.json"), std::string(5'000'000, ' '));
  auto over = read();
  ASSERT_TRUE(over) << over.error();
  ASSERT_EQ(over->registry.state, ListState::damaged);
  EXPECT_EQ(over->registry.damage, "larger than 4194304 bytes");
}

TEST_F(StoreFixture, ADamagedRolesJsonFailsReadingAndRefreshing) {
  stored_at(1);
  // Taken after the setup, so any request made by the loop below would show in the total.
  const std::size_t requests = host.total();
  const std::string original = *deneme::dosya_icerigi(file("roles.json"));
  RolesParts foreign_parts;
  // The document names root 1 as its root but will be signed by a stranger, so it fails against
  // the very root it names.
  foreign_parts.root = {&root(1)};
  foreign_parts.registry = {&reg};
  Signer stranger;

  struct Case {
    std::string name;
    std::string bytes;
    std::string why;  // empty: whatever the stored-roles check says about the bytes
  };
  std::string one_byte = original;
  // Flips the lowest bit of one payload character. The result may no longer be Base64 (an "A"
  // would become "@"), so the exact reason depends on the byte that is hit.
  one_byte[one_byte.find("\"payload\":\"") + 40] ^= 0x01;
  const std::vector<Case> cases = {
      {"OneByteChanged", one_byte, ""},
      {"SignedByAStranger", roles_envelope(foreign_parts, {&stranger}),
       "its root's signatures don't match"},
      {"NotAnEnvelope", "{}", "not a signed envelope (missing member \"payload\")"},
  };
  for (const Case& c : cases) {
    deneme::dosya_yaz(file("roles.json"), c.bytes);
    std::string why = c.why;
    if (why.empty()) {
      // For the case without a fixed reason, the check itself is asked for its wording, and the
      // test then requires read() and refresh() to pass that on unchanged.
      auto verdict = dist::verify_stored_roles(c.bytes);
      ASSERT_FALSE(verdict) << c.name;
      why = verdict.error();
    }
    const std::string message = damaged(file("roles.json"), why);
    auto state = read();
    ASSERT_FALSE(state) << c.name;
    EXPECT_EQ(state.error(), Hata(HataTuru::bozuk, message)) << c.name;
    // A refresh fails with the same error as a read instead of downloading new roles over the
    // damaged file: without the stored roles there is nothing to continue the walk from.
    auto refreshed = refresh();
    ASSERT_FALSE(refreshed) << c.name;
    EXPECT_EQ(refreshed.error(), Hata(HataTuru::bozuk, message)) << c.name;
  }
  EXPECT_EQ(host.total(), requests) << "no new downloads until it is repaired";

  // Putting the original bytes back is enough to recover; the failed refreshes left nothing that
  // blocks the next one.
  deneme::dosya_yaz(file("roles.json"), original);
  EXPECT_TRUE(refresh());
}

TEST_F(StoreFixture, LeftoverTemporaryFilesAreIgnored) {
  stored_at(1, 1);
  // Stands for a write that was cut off halfway. Reading must go by the real file and not by the
  // temporary one beside it.
  deneme::dosya_yaz(file("registry.json.new"), "half a docu");
  deneme::dosya_yaz(file("roles.json.new"), "");
  auto state = read();
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->registry.state, ListState::verified);
  EXPECT_EQ(state->roles.epoch, 1u);

  host.put("registry.json", registry_doc(1, 2));
  auto next = refresh();
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->registry.verified->header.seq, 2u);
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), registry_doc(1, 2));
  // The new list was written in spite of the leftover, and the temporary name is free again
  // afterwards.
  EXPECT_FALSE(fs::exists(file("registry.json.new")));
}

TEST_F(StoreFixture, LocalTroubleFailsTheRefresh) {
  // A regular file takes the place of the parent directory, so the state folder can't be created
  // under it.
  deneme::dosya_yaz(dir / "blocked", "a file where the folder should be");
  auto state = dist::refresh_state(dir / "blocked", keys, {host.base()});
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().tur, HataTuru::yazma) << state.error();
  EXPECT_TRUE(
      state.error().ayrinti.starts_with(dist::state_folder(dir / "blocked", keys).string() + ": "))
      << state.error();
  // The local failure comes before any download, so the host sees no request.
  EXPECT_EQ(host.total(), 0u);
}

// ---- Two refreshes at once -----------------------------------------------------------------

// Holds the answer of one route until released (bounded, so a broken test cannot hang).
class Gate {
 public:
  // Call this once per gate, since a promise hands out its future a single time. A failed ASSERT
  // leaves only this function, and the calling test goes on.
  void wait_for_arrival() {
    ASSERT_EQ(arrived_.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
  // Also once per gate: setting a promise twice throws.
  void release() { open_.set_value(); }
  std::function<deneme::Cevap(const deneme::AlinanIstek&)> route(std::string body) {
    return [this, body](const deneme::AlinanIstek&) {
      // The route may be requested more than once, but the promise can be set a single time, so
      // only the first request reports its arrival.
      std::call_once(once_, [this] { arrived_.set_value(); });
      // Once released, the future stays ready and later requests pass straight through. After 20
      // seconds without a release the body is sent anyway.
      open_future_.wait_for(std::chrono::seconds(20));
      return deneme::Cevap{200, body, {}};
    };
  }

 private:
  std::promise<void> arrived_, open_;
  // Shared because several server threads may wait on it. It is initialised from open_, so it has
  // to be declared after it.
  std::shared_future<void> open_future_ = open_.get_future().share();
  std::once_flag once_;
};

TEST_F(StoreFixture, AnOverlappingRefreshNeverStoresAnOlderList) {
  Gate gate;  // outlives the hosts, whose threads may still be inside its route
  Host slow, fast;
  for (Host* h : {&slow, &fast}) h->put("roles-1.json", roles_doc(1));
  // The late refresh gets past its roles and then hangs on the registry list, so the early one can
  // run from start to end in between.
  slow.server.isle("/dist/registry.json", gate.route(registry_doc(1, 5, {slow.base()})));
  fast.put("registry.json", registry_doc(1, 6, {fast.base()}));

  // Separate calls on separate threads: each opens its own handle on ".lock".
  auto late = std::async(std::launch::async, [&] { return refresh({slow.base()}); });
  // Makes sure the late refresh has begun its list download before the early one starts; otherwise
  // the order would be left to chance.
  gate.wait_for_arrival();
  // This has to finish while the other refresh is still waiting for its host. If the lock were
  // held during downloads, it would be stuck behind the gate until that timed out.
  auto early = refresh({fast.base()});
  gate.release();
  auto late_state = late.get();

  ASSERT_TRUE(early) << early.error();
  ASSERT_TRUE(late_state) << late_state.error();
  EXPECT_EQ(early->registry.verified->header.seq, 6u);
  // The folder held no list when the late refresh began. The refusal shows that (1, 5) was
  // compared with what the disk held at the end, not at the start.
  ASSERT_EQ(late_state->refusals.size(), 1u);
  EXPECT_EQ(late_state->refusals[0].message,
            "it is (1, 5), older than the (1, 6) already verified");
  EXPECT_EQ(late_state->registry.verified->header.seq, 6u);
  EXPECT_EQ(deneme::dosya_icerigi(file("registry.json")), registry_doc(1, 6, {fast.base()}));
}

TEST_F(StoreFixture, AnOverlappingRefreshNeverStoresOlderRoles) {
  Gate gate;  // outlives the hosts, whose threads may still be inside its route
  Host slow, fast;
  slow.put("roles-1.json", roles_doc(1));
  // Under the roles known to the slow host, epoch 1, this list would be valid. While it is held
  // back, the fast host moves the stored roles to epoch 2.
  slow.server.isle("/dist/registry.json", gate.route(registry_doc(1, 9, {slow.base()})));
  fast.put("roles-1.json", roles_doc(1));
  fast.put("roles-2.json", roles_doc(2));
  fast.put("registry.json", registry_doc(2, 1, {fast.base()}));

  auto late = std::async(std::launch::async, [&] { return refresh({slow.base()}); });
  gate.wait_for_arrival();
  auto early = refresh({fast.base()});
  gate.release();
  auto late_state = late.get();

  ASSERT_TRUE(early) << early.error();
  ASSERT_TRUE(late_state) << late_state.error();
  // The late refresh never saw roles-2.json on its own host; it takes epoch 2 from the disk
  // instead of writing epoch 1 back. Its list is then refused by epoch, although seq 9 is higher
  // than 1.
  EXPECT_EQ(late_state->roles.epoch, 2u);
  EXPECT_EQ(deneme::dosya_icerigi(file("roles.json")), roles_doc(2));
  ASSERT_EQ(late_state->refusals.size(), 1u);
  EXPECT_EQ(late_state->refusals[0].message, "it is from epoch 1, superseded by the current 2");
  EXPECT_EQ(late_state->registry.verified->header.epoch, 2u);
}

TEST_F(StoreFixture, ManyRefreshesAtOnceOnlyMoveForward) {
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<Host>> hosts;
  for (int i = 0; i < kThreads; ++i) {
    hosts.push_back(std::make_unique<Host>());
    hosts.back()->put("roles-1.json", roles_doc(1));
    // The hosts offer seq 10, 11, 12 and 13, and each list names just its own host.
    hosts.back()->put("registry.json", registry_doc(1, 10 + i, {hosts.back()->base()}));
  }
  // Declared after the hosts, so it is destroyed first. A future from std::async waits for its
  // thread when destroyed, so the hosts outlive the refreshes even if an ASSERT ends the test
  // early.
  std::vector<std::future<HSonuc<dist::DistState>>> runs;
  // The rounds don't wait for one another, so up to 12 refreshes can overlap.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kThreads; ++i) {
      // `i` is captured by value because the loop changes it while the thread may still be
      // starting.
      runs.push_back(
          std::async(std::launch::async, [&, i] { return refresh({hosts[i]->base()}); }));
    }
  }
  // Each result is what the disk held at the end of that refresh. Since the stored list only
  // moves forward, the final one is the newest any refresh saw.
  std::uint64_t newest_seen = 0;
  for (auto& run : runs) {
    auto state = run.get();
    ASSERT_TRUE(state) << state.error();
    if (state->registry.state == ListState::verified) {
      newest_seen = std::max(newest_seen, state->registry.verified->header.seq);
    }
  }
  auto state = read();
  ASSERT_TRUE(state) << state.error();
  ASSERT_EQ(state->registry.state, ListState::verified);
  EXPECT_EQ(state->registry.verified->header.seq, newest_seen);
  // Guards against an empty pass: if no refresh had returned a verified list, newest_seen would
  // still be 0.
  EXPECT_GE(newest_seen, 10u);

  // One more refresh that is alone reaches the newest list of all.
  auto alone = refresh({hosts[kThreads - 1]->base()});
  ASSERT_TRUE(alone) << alone.error();
  EXPECT_EQ(alone->registry.verified->header.seq, 10u + kThreads - 1);
}

}  // namespace
}  // namespace velto::dist_test

// The writes that one user makes to another's rows.
#include <fmt/format.h>

#include "tests/backend/requests.h"

namespace test {
namespace {

using namespace tables;
using testing::Each;
using testing::StartsWith;

/// Ann has a scene, which Bob likes. Eve is a stranger to both, and Mod moderates.
class SocialAccess : public testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    // Writes straight to the database, past the access rules under test. The fixture's members are
    // ready by then, so the rows hold the ids from the four logins.
    for (const auto& [table, item] : rows) server.Database().Put(table, item);
  }

  // Builds the values for the placeholders :a, :b and :c. Those not given are left out, because
  // DynamoDB rejects a request with values that its expression does not use.
  static Item Numbers(std::int64_t a, std::optional<std::int64_t> b = {},
                      std::optional<std::int64_t> c = {}) {
    Item values = {{":a", N(a)}};
    if (b) values[":b"] = N(*b);
    if (c) values[":c"] = N(*c);
    return values;
  }

  // Always Eve acting on Ann's scene, so an empty result means that a stranger may make this
  // change.
  std::string ChangeScene(std::string expression, Item values = {}) {
    return ErrorOf(Update(eve, Scenes, scene, std::move(expression), std::move(values)));
  }

  std::string ChangeAccount(std::string expression, Item values = {}) {
    return ErrorOf(Update(eve, Accounts, annRow, std::move(expression), std::move(values)));
  }

  // Adds one weight to the total and another to the counter named by `element`, both starting from
  // 0 when absent. Tally(eve, 1, 1) on a new row gives Complaints 1, BadTag 1 and Status "New".
  // The default status keeps one that is already there; passing ":s" overwrites it.
  std::string Tally(const BackendClient& filer, int weight, int elementWeight,
                    const std::string& element = "BadTag",
                    const std::string& status = "if_not_exists(Status, :s)") {
    const std::string expression = fmt::format(
        "SET Complaints = if_not_exists(Complaints, :c) + :a, {0} = if_not_exists({0}, :c) + :b, "
        "Status = {1}",
        element, status);
    return ErrorOf(Update(filer, ComplaintTallies, scene, expression,
                          With(Numbers(weight, elementWeight, 0), {{":s", S("New")}})));
  }

  // Stores the complaint that a tally has to be backed by. Get throws on a refusal, so a failed
  // setup cannot pass unnoticed.
  void Complain(const BackendClient& filer) {
    Put(filer, Complaints, {{"FilerId", S(filer.id)}, {"SceneUS", S(ann.id + ",s")}}).Get();
  }

  /// The errors of all that Eve writes to make Ann her friend and follower.
  std::vector<std::string> Befriend() {
    // A braced list is evaluated from left to right, so the four writes go out in this order:
    // Ann's follow row, Eve's follower row, then the two sets in Ann's rows. Where they succeed
    // the rows stay, so a second call in the same test does not start from the same state.
    return {
        ErrorOf(Put(eve, Following, With(annFollowsEve, {{"ModTime", N(5)}}))),
        ErrorOf(Put(eve, Followers, With(eveHasAnn, {{"Pushes", N(3)}}))),
        ErrorOf(Update(eve, Friends, annRow, "ADD Friends :v", {{":v", Set({eve.id})}})),
        ErrorOf(Update(eve, ProcessedFriends, annRow, "ADD ProcFbIds :f, ProcCuIds :v",
                       {{":f", Set({"17"})}, {":v", Set({eve.id})}})),
    };
  }

  // Logs in again with the device's name and a social token. The device is the same as in the
  // fixture's login, so the social account is added to the user who already exists.
  void LinkSocialAccount(const std::string& device) {
    SendLogin(server.ClientSettings(), {device, "token of " + device});
  }

  // Declared before the clients and rows, which are initialized from it. The setting lists
  // moderators by name, with a space after the comma. The Names row ties "mod" to Mod's id, while
  // Eve merely has "Mod" as the name in her profile, which must not make her a moderator.
  TestBackend server{GetParam(), {"backend.moderators=nobody, Mod"}};
  const BackendClient ann = server.LogIn("ann"), bob = server.LogIn("bob");
  const BackendClient eve = server.LogIn("eve"), mod = server.LogIn("mod");

  const Item annRow = {{"Id", S(ann.id)}};
  const Item scene = {{"UserId", S(ann.id)}, {"SceneId", S("s")}};
  const Item like = {{"UserId", S(bob.id)}, {"LikedUS", S(ann.id + ",s")}};
  // One follow is two rows: in Following the follower's id comes first, in Followers the followed
  // user's. The next row is the other half of this one, and the last two are the pair that Eve
  // tries to write for Ann.
  const Item bobFollowsAnn = {{"UserId", S(bob.id)}, {"Following", S(ann.id)}};
  const Item annHasBob = {{"UserId", S(ann.id)}, {"Follower", S(bob.id)}};
  const Item annFollowsEve = {{"UserId", S(ann.id)}, {"Following", S(eve.id)}};
  const Item eveHasAnn = {{"UserId", S(eve.id)}, {"Follower", S(ann.id)}};

  // clang-format off
  const Rows rows = {
    {Scenes,    With(scene, {{"RecentViews", N(2900)}, {"RecentDownloads", N(101)},
                             {"LifeViews", N(2900)}, {"LifeDownloads", N(101)}, {"Shares", N(0)},
                             {"Likes", N(50'000)}, {"Complaints", N(0)}})},
    {Accounts,  With(annRow, {{"Likes", N(3)}, {"Liked", N(3)}, {"Shares", N(0)}, {"Scenes", N(1)},
                              {"TotalDownloads", N(0)}, {"Following", N(0)}, {"Followers", N(1)},
                              {"ComplaintsReceived", N(0)}, {"Sessions", N(7)}})},
    {Profiles,  {{"Id", S(eve.id)}, {"Name", S("Mod")}}},
    {Names,     {{"NameLC", S("mod")}, {"Id", S(mod.id)}}},
    {Likes,     like},
    {Following, bobFollowsAnn},
    {Followers, annHasBob},
  };
  // clang-format on
};
INSTANTIATE_TEST_SUITE_P(, SocialAccess, BothStores, StoreName);

TEST_P(SocialAccess, WhatTheAppNeverDoesIsRefused) {
  // Recent counts may be replaced only by halved ones. The scene has 2900 recent views and 101
  // recent downloads. With 301 new views, (2900 + 301) / 2 rounds down to 1600 and 101 / 2 to 50,
  // which is the update that the next test expects to pass. The attempts below break that pattern
  // with 25, 9000 or 0 in place of these numbers.
  const std::string halve =
      "SET RecentViews = :a, RecentDownloads = :b, LifeViews = LifeViews + :c";
  // An update in DynamoDB creates a row that is missing, so an update of this key would make a
  // scene in Ann's name.
  const Item noScene = {{"UserId", S(ann.id)}, {"SceneId", S("none")}};
  const Item start = {{":a", N(0)}, {":b", N(1)}};

  // clang-format off
  const std::pair<const char*, std::string> attempts[] = {
    {"set a counter",           ChangeScene("SET Likes = :a", Numbers(0))},
    {"remove one",              ChangeScene("REMOVE Likes")},
    {"lower the views",         ChangeScene("SET LifeViews = LifeViews - :a", Numbers(1))},
    {"add a negative step",     ChangeScene("SET LifeViews = LifeViews + :a", Numbers(-1))},
    {"add a fraction",          ChangeScene("SET Likes = Likes + :a", {{":a", Decimal("1.5")}})},
    {"leap",                    ChangeScene("SET Shares = Shares + :a", Numbers(1001))},
    {"add another counter",     ChangeScene("SET Shares = Shares + Likes")},
    {"start from another",      ChangeScene("SET Shares = Likes + :a", Numbers(1))},
    {"complain twice at once",  ChangeScene("SET Complaints = Complaints + :a", Numbers(2))},
    {"withdraw a complaint",    ChangeScene("SET Complaints = Complaints - :a", Numbers(1))},
    {"smuggle in a change",     ChangeScene("SET Likes = Likes + :a, ModTimeUTC = :a", Numbers(1))},
    {"halve only downloads",    ChangeScene("SET RecentDownloads = :a", Numbers(50))},
    {"halve unevenly",          ChangeScene(halve, Numbers(1600, 25, 301))},
    {"halve to a higher count", ChangeScene(halve, Numbers(9000, 50, 301))},
    {"halve to nothing",        ChangeScene(halve, Numbers(0, 0, 301))},
    {"rank beyond the top",     ChangeScene("SET Rank = :a", Numbers(100'000'000))},
    {"rank below 0",            ChangeScene("SET Rank = :a", Numbers(-1))},
    {"remove the rank",         ChangeScene("REMOVE Rank")},
    {"invent a category",       ChangeScene("SET RankCat = :a", {{":a", S("x")}})},
    {"make a scene",            ErrorOf(Update(eve, Scenes, noScene, "SET Rank = :a", Numbers(1)))},

    {"start a total high",      ChangeAccount("SET TotalViews = if_not_exists(TotalViews, :a) + :b", Numbers(9999, 1))},
    {"add followers in bulk",   ChangeAccount("SET Followers = Followers + :a", Numbers(2))},
    {"count a like as given",   ChangeAccount("SET Liked = Liked + :a", Numbers(1))},
    {"count a scene",           ChangeAccount("SET Scenes = Scenes + :a", Numbers(1))},
    {"count a session",         ChangeAccount("SET Sessions = Sessions + :a", Numbers(1))},
    {"make an account",         ErrorOf(Update(eve, Accounts, {{"Id", S("new")}}, "SET Likes = if_not_exists(Likes, :a) + :b", start))},

    {"drop a live scene's like", ErrorOf(Delete(ann, Likes, like))},
    {"drop a stranger's like",  ErrorOf(Delete(eve, Likes, {{"UserId", S(bob.id)}, {"LikedUS", S(ann.id + ",none")}}))},
    {"end others' follow",      ErrorOf(Delete(eve, Following, bobFollowsAnn))},
    {"end their pushes",        ErrorOf(Delete(eve, Followers, annHasBob))},
    {"change their pushes",     ErrorOf(Put(eve, Followers, annHasBob))},
    {"store more in the row",   ErrorOf(Put(bob, Followers, With(annHasBob, {{"More", N(1)}})))},
    {"tally with no complaint", Tally(eve, 1, 1)},
  };
  // clang-format on
  for (const auto& [attempt, error] : attempts) {
    // The array has already made all the attempts by now. The prefix matches both AccessDenied and
    // AccessDeniedException.
    EXPECT_THAT(error, StartsWith("AccessDenied")) << attempt;
  }
  // Being refused is not enough: the rows must also be exactly as SetUp stored them.
  ExpectStored(server, rows);
}

// The calls run in the order of the list and build on each other. The second update halves twice:
// (1600 + 3) / 4 gives 400 and 50 / 4 gives 12, rounded down. Likes go from 50,000 up by 7500 and
// back. Bob reads and changes his follower row before he deletes it. Ann deletes her scene before
// the like on it, since dropping the like of a live scene is refused, as the test above shows.
TEST_P(SocialAccess, WhatTheAppDoesIsAllowed) {
  // clang-format off
  const std::string errors[] = {
    ChangeScene("SET RecentViews = :a, RecentDownloads = :b, LifeViews = LifeViews + :c", Numbers(1600, 50, 301)),
    ChangeScene("SET RecentViews = :a, RecentDownloads = :b, LifeViews = LifeViews + :c", Numbers(400, 12, 3)),
    ChangeScene("SET RecentViews = RecentViews + :a, LifeViews = LifeViews + :a, Rank = :b REMOVE RankCat", Numbers(450, 0)),
    ChangeScene("SET RecentDownloads = RecentDownloads + :a, LifeDownloads = LifeDownloads + :a, RankCat = :b", {{":a", N(1)}, {":b", S("e")}}),
    ChangeScene("SET Likes = Likes + :a, Rank = :b", Numbers(7500, 99'999'999)),
    ChangeScene("SET Likes = Likes - :a, Shares = Shares + :b, Complaints = Complaints + :b", Numbers(7500, 1)),
    ChangeAccount("SET TotalDownloads = TotalDownloads + :a, TotalViews = if_not_exists(TotalViews, :b) + :a", Numbers(2, 0)),
    ChangeAccount("SET Likes = Likes + :a, Shares = Shares + :a, Followers = Followers + :a, Following = Following + :a", Numbers(1)),
    ChangeAccount("SET Likes = Likes - :a, Liked = Liked - :a, Followers = Followers - :a, Following = Following - :a", Numbers(1)),
    ChangeAccount("SET ComplaintsReceived = ComplaintsReceived + :a", Numbers(1)),
    ErrorOf(Get(bob, Followers, annHasBob)),
    ErrorOf(Put(bob, Followers, With(annHasBob, {{"Pushes", N(3)}}))),
    ErrorOf(Delete(bob, Followers, annHasBob)),
    ErrorOf(Delete(ann, Following, bobFollowsAnn, "attribute_exists(UserId)")),
    ErrorOf(Delete(ann, Scenes, scene)),
    ErrorOf(Delete(ann, Likes, like, "attribute_exists(UserId)")),
  };
  // clang-format on
  EXPECT_THAT(errors, Each(""));
}

TEST_P(SocialAccess, TheFollowedUserKeepsOnlyTheirOwnCopiesInAFollowRowUpToDate) {
  const auto update = [&](const BackendClient& caller, const Item& row, const char* attribute) {
    // The attribute's name is put into the expression itself, so each call changes a single
    // attribute of the row.
    return ErrorOf(Update(caller, Following, row, fmt::format("SET {} = :v", attribute),
                          {{":v", S("Anna")}}));
  };
  // Eve does not follow Ann. Ann may update her name in rows about her, but here that would create
  // the row and with it a follower.
  const Item noFollow = {{"UserId", S(eve.id)}, {"Following", S(ann.id)}};
  EXPECT_EQ(update(ann, bobFollowsAnn, "FollowingName"), "");
  EXPECT_EQ(update(ann, bobFollowsAnn, "FollowingAvatarThumb"), "");
  EXPECT_THAT(update(ann, bobFollowsAnn, "FollowerName"), StartsWith("AccessDenied"));
  EXPECT_THAT(update(eve, bobFollowsAnn, "FollowingName"), StartsWith("AccessDenied"));
  EXPECT_THAT(update(ann, noFollow, "FollowingName"), StartsWith("AccessDenied"))
      << "An update makes no follow row";
  // Get returns an empty item for a missing row, which confirms that the refused update left
  // nothing behind.
  EXPECT_TRUE(server.Database().Get(Following, noFollow).empty());
  EXPECT_EQ(backend::TextOf(server.Database().Get(Following, bobFollowsAnn), "FollowingName"),
            "Anna");
}

TEST_P(SocialAccess, BefriendingTakesASocialAccountOnBothSides) {
  LinkSocialAccount("eve");
  // Eve alone has a social account at this point, and one side is not enough for any of the four
  // writes.
  EXPECT_THAT(Befriend(), Each(StartsWith("AccessDenied")));
  LinkSocialAccount("ann");

  const Item evesId = {{":v", Set({eve.id})}};
  // 86'400'000 milliseconds are one day, so this follow claims to have been made in the future.
  const Item tomorrow = {{"ModTime", N(backend::Milliseconds(backend::Now()) + 86'400'000)}};
  // These run once both accounts are linked but before the permitted writes, so each is refused
  // for its own content: a future time, a follow between Ann and Bob, Bob's id in the set alone or
  // beside Eve's, SET in place of ADD, Eve's id among the ProcFbIds, a removal added to a
  // permitted change, and reading Ann's friends.
  std::vector<std::string> errors = {
      ErrorOf(Put(eve, Following, With(annFollowsEve, tomorrow))),
      ErrorOf(Put(eve, Following, {{"UserId", S(ann.id)}, {"Following", S(bob.id)}})),
      ErrorOf(Put(bob, Following, {{"UserId", S(ann.id)}, {"Following", S(bob.id)}})),
      ErrorOf(Update(eve, Friends, annRow, "ADD Friends :v", {{":v", Set({bob.id})}})),
      ErrorOf(Update(eve, Friends, annRow, "ADD Friends :v", {{":v", Set({bob.id, eve.id})}})),
      ErrorOf(Update(eve, Friends, annRow, "SET Friends = :v", evesId)),
      ErrorOf(Update(eve, ProcessedFriends, annRow, "ADD ProcFbIds :v", evesId)),
      ErrorOf(Update(eve, ProcessedFriends, annRow, "ADD ProcCuIds :v REMOVE ProcFbIds", evesId)),
      ErrorOf(Get(eve, Friends, annRow))};
  EXPECT_THAT(Befriend(), Each(""));
  // Has to follow Befriend, which stored this row. Creating it was allowed, but replacing it is
  // not.
  errors.push_back(ErrorOf(Put(eve, Following, annFollowsEve)));  // Over Ann's own times.
  EXPECT_THAT(errors, Each(StartsWith("AccessDenied")));
}

TEST_P(SocialAccess, OrTheOtherAccountsToken) {
  LinkSocialAccount("ann");
  LinkSocialAccount("bob");
  // Eve has no linked account in this test. Presenting Bob's token does nothing for her with Ann;
  // only the token of the account she wants to befriend opens the four writes.
  eve.Invoke("zkl-getfbcuid-live", {{"FbTb", "token of bob"}});
  EXPECT_THAT(Befriend(), Each(StartsWith("AccessDenied")));
  eve.Invoke("zkl-getfbcuid-live", {{"FbTb", "token of ann"}});
  EXPECT_THAT(Befriend(), Each(""));
}

TEST_P(SocialAccess, OnlyTheBackendsModeratorsComplainWithMoreWeight) {
  // Both have complained before they tally, so the refusals below come from the tally's content
  // and not from a lacking complaint.
  Complain(eve);
  Complain(mod);
  // In turn: a stranger with a moderator's weight, the same in the element only, negative weights,
  // a moderator with a weight other than 1000, an unknown element, and a status that overwrites
  // the stored one.
  const std::string errors[] = {Tally(eve, 1000, 1000),    Tally(eve, 1, 1000),
                                Tally(eve, -1, -1),        Tally(mod, 999, 999),
                                Tally(eve, 1, 1, "Other"), Tally(eve, 1, 1, "BadTag", ":s")};
  EXPECT_THAT(errors, Each(StartsWith("AccessDenied")));

  EXPECT_EQ(Tally(eve, 1, 1), "");
  EXPECT_EQ(Tally(mod, 1000, 1000, "BlockUser"), "");
  // Heavier, and once all the same.
  EXPECT_EQ(Tally(mod, 1000, 1000, "BlockUser"), "");
  // Eve's 1 and Mod's 1000. The repeated tally was answered as a success but added nothing, or the
  // total would be 2001.
  EXPECT_EQ(backend::IntegerOf(server.Database().Get(ComplaintTallies, scene), "Complaints"), 1001);
}

}  // namespace
}  // namespace test

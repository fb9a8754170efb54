/*
 * Exercises the rules for user names against a test backend: which names are valid, who gets a
 * contested one, what a change costs, and which rows carry copies of it. The fixture's helpers
 * turn callback calls into plain results, then read the stored rows back, since a right answer
 * with wrong rows is still a failure. A gateway between client and server lets some tests refuse a
 * request, lose its answer or change the data midway. It has to be in use before the traffic it is
 * meant to catch.
 */
#include "cloud/session/scene_records.h"
#include "tests/cloud/fixture/cloud_fixture.h"

namespace {

using namespace testing;
using QV::VelvaneFollowing;
using QV::VelvaneScene;
using QV::ZemblorUser;
using QV::ZemblorUserName;
using Availability = VelvaneAws::NameAvailableResults;
using Changed = VelvaneAws::ChangeUserNameResults;
using Created = VelvaneAws::CreateZobUserResults;
using OptionalText = std::optional<std::string>;

class Names : public test::CloudFixture {
 protected:
  using CloudFixture::CloudFixture;

  Changed Rename(const std::string& name) {
    // The answer is kept first and Settle runs afterwards, so callers see the rows as they are
    // once remaining work is done.
    const auto result = Ask<Changed>([&](auto done) { Aws().ChangeUserName(name, done); });
    Settle();
    return result;
  }
  Availability Check(const std::string& name) {
    return Ask<Availability>([&](auto done) { Aws().IsNameAvailable(name, done); });
  }

  static std::string Numbered(int number) { return fmt::format("{:032}", number); }

  /// So many scenes, followers and followed users.
  void PlantRowsOf(const std::string& id, int count) {
    // The name fields left unset here, FollowerName in the first follow row and FollowingName in
    // the second, are the copies of this user's name that a rename must fill in. "other" belongs
    // to the other side and must survive.
    for (int i = 0; i < count; ++i) {
      Plant(VelvaneScene{.UserId = id, .SceneId = Numbered(i), .Name = "old"});
      Plant(VelvaneFollowing{.UserId = id, .Following = Numbered(i), .FollowingName = "other"});
      Plant(VelvaneFollowing{.UserId = Numbered(i), .Following = id, .FollowerName = "other"});
    }
  }
  void ExpectRowsNamed(const std::string& id, int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
      const auto following = Stored<VelvaneFollowing>(id, Numbered(i)).value();
      const auto followed = Stored<VelvaneFollowing>(Numbered(i), id).value();
      // The first three are copies of the user's own name, the last two the other side's. A failed
      // ASSERT leaves only this helper, not the test that called it.
      ASSERT_THAT(
          (std::array{Stored<VelvaneScene>(id, Numbered(i))->Name, following.FollowerName,
                      followed.FollowingName, following.FollowingName, followed.FollowerName}),
          ElementsAre(name, name, name, "other", "other"))
          << i;
    }
  }
};

TEST(NameRules, CountUnitsAfterTrimming) {
  // The limit is 16 UTF-16 units, not bytes or characters: 16 umlauts take 32 bytes and pass,
  // eight emoji are 8 x 2 = 16 units and pass, and one more letter makes 17.
  for (const char* valid :
       {"A", "  Ann Lee\n", "1234567890123456", "ÄÖÜäöüÄÖÜäöüÄÖÜä", "😀😀😀😀😀😀😀😀"}) {
    EXPECT_TRUE(VelvaneAws::IsNameValid(valid)) << valid;
  }
  // Trimming also takes the wide and the no-break space, which leaves nothing of the second name.
  // A line break is fine at the end, where it is trimmed, but not inside.
  for (const char* invalid :
       {"", " \u3000\u00a0", "12345678901234567", "😀😀😀😀😀😀😀😀a", "a\"b", "a\tb", "a\nb"}) {
    EXPECT_FALSE(VelvaneAws::IsNameValid(invalid)) << invalid;
  }
}

TEST_F(Names, OfTwoUsersWhoRaceForANameExactlyOneGetsIt) {
  ASSERT_EQ(LogIn(), LogInResults::UserNotFound);
  VelvaneAws rival(Social());
  // Without a device user id of its own the second client could not stand for another user.
  rival.ResetDeviceUserId();
  ASSERT_EQ(Ask<LogInResults>([&](auto done) { rival.LogIn("", "", done); }),
            LogInResults::UserNotFound);

  std::vector<std::string> winners;
  int answers = 0;
  // Both creations start before Settle, so they overlap. The names differ only in case, beyond
  // ASCII too, and compete for the one row "änn". The callbacks outlive the loop, hence the copy
  // of `client`.
  for (VelvaneAws* client : {&Aws(), &rival}) {
    client->CreateZemblorUser(client == &rival ? "ÄNN" : "änn", {}, nullptr,
                              [&, client](Created result) {
                                ++answers;
                                if (result == Created::Success)
                                  winners.push_back(client->GetUserId());
                              });
  }
  Settle();
  EXPECT_EQ(answers, 2);
  EXPECT_THAT(winners, ElementsAre(Stored<ZemblorUserName>(std::string("änn"))->Id));
  EXPECT_NE(Aws().IsLoggedIn(), rival.IsLoggedIn());
}

TEST_F(Names, AChangeCostsOneOfFiveUnlessOnlyTheCaseChanges) {
  SignUp("Bob");
  StartOn("second");
  const std::string id = SignUp("Ann");

  // The refused names and the change of case cost nothing: all five changes below still succeed,
  // and only the sixth is turned down.
  EXPECT_EQ(Rename("BOB"), Changed::NameTaken);
  EXPECT_EQ(Rename("\""), Changed::NameInvalid);
  EXPECT_EQ(Rename("aNN"), Changed::Success);
  EXPECT_EQ(Check("Ann"), Availability::No);
  for (const char* name : {"1", "2", "3", "4", "5"}) ASSERT_EQ(Rename(name), Changed::Success);
  EXPECT_EQ(Rename("6"), Changed::OutOfNameChanges);

  EXPECT_EQ(Stored<ZemblorUser>(id)->Name, "5");
  EXPECT_EQ(Stored<ZemblorUser>(id)->Number, 1);
  for (const char* free : {"ann", "4", "6"})
    EXPECT_FALSE(Stored<ZemblorUserName>(std::string(free)));
}

TEST_F(Names, AProfileWhoseWriteLostItsAnswerKeepsItsName) {
  UseGateway();
  ASSERT_EQ(LogIn(), LogInResults::UserNotFound);
  // Forwarding comes first, so the profile is stored before its answer is dropped. A client that
  // took the silence for a failure would release a name that is in use.
  gateway.Intercept([this](const test::Received& request) {
    const test::Reply reply = gateway.Forward(request);
    const bool isProfileWrite = request.body.find("FirstApp") != std::string::npos;
    return isProfileWrite ? test::Reply::Drop() : reply;
  });

  EXPECT_EQ(CreateProfile("Ann"), Created::Success);
  Settle();
  EXPECT_TRUE(Stored<ZemblorUserName>(std::string("ann")));
}

TEST_F(Names, AFailedWriteDoesNotCostItsOwnerTheName) {
  UseGateway();
  ASSERT_EQ(LogIn(), LogInResults::UserNotFound);
  gateway.Refuse({"ZemblorUserCounter"});
  EXPECT_EQ(CreateProfile("Ann"), Created::Error);
  EXPECT_FALSE(Stored<ZemblorUserName>(std::string("ann")));

  // A name row that already bears the user's own id must not block the next attempt.
  Plant(ZemblorUserName{"ann", Aws().GetUserId()});  // As if its release had failed too.
  gateway.PassAll();
  ASSERT_EQ(CreateProfile("Ann"), Created::Success);

  // The rename fails at the user's row. The old name stays, and the new one must remain within
  // this user's reach.
  gateway.Refuse({"UpdateItem", "ZemblorUsers"});
  EXPECT_EQ(Rename("Anna"), Changed::Error);
  EXPECT_EQ(Aws().GetName(), "Ann");
  gateway.PassAll();
  EXPECT_EQ(Check("Anna"), Availability::YesItWas);
  EXPECT_EQ(Rename("Anna"), Changed::Success);
}

TEST_F(Names, SuggestionsAreFree) {
  SignUp("Ann");
  const auto suggest = [&] {
    return Ask<std::string>([&](auto done) { Aws().GetInitialSuggestedName(done); });
  };
  EXPECT_THAT(suggest(), MatchesRegex("Guest[0-9]+"));
  EXPECT_TRUE(VelvaneAws::IsGuestName("GUEST12"));
  EXPECT_FALSE(Aws().HasGuestName());

  Social().LogInAs({.id = "1", .token = "t", .firstName = "Ann"});
  // "Ann" itself is taken, so a digit is added to the first name.
  EXPECT_THAT(suggest(), MatchesRegex("Ann[0-9]"));

  // Sixteen units is the longest valid name, which leaves no room for a digit, so there is nothing
  // to suggest.
  const std::string longest(16, 'x');
  Plant(ZemblorUserName{longest, "somebody"});
  EXPECT_FALSE(Ask<OptionalText>([&](auto done) { Aws().GetSuggestedName(longest, done); }));
}

TEST_F(Names, OverlappingPassesEachAnswerAndReviveNoRow) {
  UseGateway();
  const std::string id = SignUp("Ann");
  PlantRowsOf(id, 5);
  int passesDone = 0;
  // Three passes over the same five rows, in pages of one, two and all at once, are still under
  // way when the rename starts its own.
  for (const int pageSize : {1, 2, 100}) {
    Aws().UpdateUserDataOnFollowRows(pageSize, [&] { ++passesDone; });
  }
  EXPECT_EQ(Rename("Ann2"), Changed::Success);
  EXPECT_EQ(passesDone, 3);

  // The scene goes between the query that lists it and the write.
  gateway.Intercept([&](const test::Received& request) {
    // The query is answered before the row is deleted, so the client learns of a scene that no
    // longer exists. A plain UpdateItem would create it again.
    test::Reply reply = gateway.Forward(request);
    if (request.body.find("VelvaneScenes") != std::string::npos) {
      const QV::ItemKey key(VelvaneScene::Table, id, Numbered(4));
      if (request.Header("X-Amz-Target").ends_with("Query")) {
        server.Database().Delete("VelvaneScenes", key.Attributes());
      }
    }
    return reply;
  });
  EXPECT_EQ(Rename("Ann3"), Changed::Success);
  // Only rows 0 to 3 are complete now, as scene 4 is gone.
  ExpectRowsNamed(id, 4, "Ann3");
  EXPECT_FALSE(Stored<VelvaneScene>(id, Numbered(4)));
}

class Renaming : public Names, public WithParamInterface<test::Store> {
 protected:
  Renaming() : Names(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(, Renaming, test::BothStores, test::StoreName);

TEST_P(Renaming, ReachesScenesAndFollowRowsOverSeveralPages) {
  // Two full pages and a third with a single row, so stopping a page early leaves a row with its
  // old name.
  constexpr int Rows = 2 * VelvaneAws::RowsPerPage + 1;
  const std::string id = SignUp("Ann");
  PlantRowsOf(id, Rows);
  // There is no Settle here as there is in Rename: the rows are checked as soon as the answer is
  // in.
  ASSERT_EQ(Ask<Changed>([&](auto done) { Aws().ChangeUserName("Anna", done); }), Changed::Success);
  ExpectRowsNamed(id, Rows, "Anna");
  EXPECT_THAT(log.Failures(), IsEmpty());
}

}  // namespace

/*
 * Two users write to a running backend, and the tests check which of them may write a row, and
 * with which dates. Writes go through a client's database connection and come back as an error
 * text, empty on success, while `server.Database()` reads and plants rows directly, past the
 * checks. The cases cover who holds a scene id, how far ahead a scene may be dated, and when a row
 * may refer to a photo.
 */
#include "backend/scene_lists.h"
#include "tests/backend/requests.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

/// Ann publishes; Eve writes her rows under Ann's ids and dates them ahead.
class Ownership : public testing::TestWithParam<Store> {
 protected:
  // `times` is spliced in before " = :t", so it can carry several assignments: "ModTimeUTC = :t,
  // CreateTimeUTC" becomes "SET ModTimeUTC = :t, CreateTimeUTC = :t". A negative `ahead` dates the
  // scene in the past.
  std::string Publish(const BackendClient& user, std::string_view sceneId,
                      std::chrono::milliseconds ahead = {}, std::string times = "ModTimeUTC") {
    const Item time = {{":t", N(backend::Milliseconds(backend::Now() + ahead))}};
    return ErrorOf(
        Update(user, tables::Scenes, SceneOf(user, sceneId), "SET " + times + " = :t", time));
  }
  static Item SceneOf(const BackendClient& user, std::string_view sceneId) {
    return {{"UserId", S(user.id)}, {"SceneId", S(sceneId)}};
  }
  Item Stored(const BackendClient& user, std::string_view sceneId) {
    return server.Database().Get(tables::Scenes, SceneOf(user, sceneId));
  }

  // Must stay above the clients, which log in to it while the members are initialised in order.
  TestBackend server{GetParam()};
  const BackendClient ann = server.LogIn("ann's device");
  const BackendClient eve = server.LogIn("eve's device");
  const std::string annsScene = Md5Hex("ann's"), evesScene = Md5Hex("eve's");
};
INSTANTIATE_TEST_SUITE_P(, Ownership, BothStores, StoreName);

TEST_P(Ownership, ASceneIdStaysWithTheUserWhoFirstPublishedIt) {
  ASSERT_EQ(Publish(ann, annsScene), "");
  EXPECT_THAT(Publish(eve, annsScene), StartsWith("AccessDenied"));
  EXPECT_EQ(Publish(ann, annsScene), "") << "Publishing again";

  // Deleting the row does not release the id; otherwise eve could take over a scene as soon as ann
  // removed it.
  ASSERT_EQ(ErrorOf(Delete(ann, tables::Scenes, SceneOf(ann, annsScene))), "");
  EXPECT_THAT(Publish(eve, annsScene), StartsWith("AccessDenied")) << "after its deletion";
  EXPECT_EQ(Publish(ann, annsScene), "");
  EXPECT_TRUE(Stored(eve, annsScene).empty());

  // Both had a row under one id before the backend kept track of ids.
  const std::string shared = Md5Hex("shared");
  // Written straight to the database, so no owner is recorded for the id.
  server.Database().Put(tables::Scenes, SceneOf(ann, shared));
  server.Database().Put(tables::Scenes, SceneOf(eve, shared));
  EXPECT_EQ(Publish(ann, shared), "");
  EXPECT_EQ(Publish(eve, shared), "") << "Her old row stays hers";
  // Her claim rested on the old row alone. Ann has published under the id meanwhile, so once that
  // row is gone eve is refused like anyone else.
  ASSERT_EQ(ErrorOf(Delete(eve, tables::Scenes, SceneOf(eve, shared))), "");
  EXPECT_THAT(Publish(eve, shared), StartsWith("AccessDenied"));
}

TEST_P(Ownership, APickedSceneOfAnOlderStoreIsItsAuthorsFromTheNextStart) {
  const std::string picked = Md5Hex("picked");
  server.Database().Put(tables::Scenes, SceneOf(ann, picked));
  backend::PickScene(server.Database(), backend::picks::Featured, 0, ann.id, picked);
  // The planted row and its pick have no recorded owner until the backend starts again and takes
  // the author from the pick.
  server.Stop();
  server.Start();
  EXPECT_THAT(Publish(eve, picked), StartsWith("AccessDenied"));
  EXPECT_EQ(Publish(ann, picked), "");
}

TEST_P(Ownership, NoSceneIsDatedFurtherAheadThanASignatureMayBe) {
  // clang-format off
  const std::pair<const char*, std::string> refused[] = {
    {"changed later",            Publish(eve, evesScene, 30min)},
    {"created later",            Publish(eve, evesScene, 30min, "CreateTimeUTC")},
    {"both",                     Publish(eve, evesScene, 30min, "ModTimeUTC = :t, CreateTimeUTC")},
    {"as a sum",                 ErrorOf(Update(eve, tables::Scenes, SceneOf(eve, evesScene), "SET ModTimeUTC = ModTimeUTC + :t", {{":t", N(1)}}))},
  };
  // clang-format on
  for (const auto& [attempt, error] : refused) {
    // The sum is refused although it adds just 1: its result depends on the stored value, so the
    // request does not show which date it would set.
    EXPECT_THAT(error, StartsWith("AccessDenied")) << attempt;
  }
  EXPECT_TRUE(Stored(eve, evesScene).empty());
  // Ten minutes ahead pass and thirty do not, so the permitted lead lies between the two.
  EXPECT_EQ(Publish(eve, evesScene, 10min, "ModTimeUTC = :t, CreateTimeUTC"), "")
      << "A clock may be slightly ahead";
  EXPECT_EQ(Publish(eve, evesScene, -1000h), "");
}

TEST_P(Ownership, APhotosRowWaitsForThePhoto) {
  const std::string checksum = Md5Hex("photo");
  const auto refer = [&](const std::string& image) {
    return ErrorOf(
        Put(eve, tables::Photos,
            {{"Checksum", S(image)}, {"Reference", S(evesScene)}, {"UserID", S(eve.id)}}));
  };
  // The same reference is refused before the upload and accepted after it. Ann uploads the photo
  // and eve refers to it, so the photo has to exist but need not be her own.
  EXPECT_THAT(refer(checksum), StartsWith("AccessDenied"));
  ASSERT_EQ(ErrorOf(Upload(ann, buckets::Photos, checksum + ".jpg", "photo")), "");
  EXPECT_EQ(refer(checksum), "");
  // The photo exists by now, so this is refused for the path in front of the checksum.
  EXPECT_THAT(refer("../" + checksum), StartsWith("AccessDenied"));
  EXPECT_EQ(ErrorOf(Delete(eve, tables::Photos,
                           {{"Checksum", S(checksum)}, {"Reference", S(evesScene)}})),
            "");
}

}  // namespace
}  // namespace test

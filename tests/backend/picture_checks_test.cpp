// A user who stores pictures to cost every viewer memory, or to learn who looks at them.
#include "tests/backend/requests.h"
#include "tests/backend/thumbnails.h"

namespace test {
namespace {

// Eve writes to her own rows and scene folder, so a refusal here comes from the picture and not
// from whose it is.
class Pictures : public testing::TestWithParam<Store> {
 protected:
  std::string Store(std::string_view bucket, const std::string& key, const Bytes& contents) const {
    return ErrorOf(Upload(eve, bucket, key, AsText(contents)));
  }

  // The attribute name is spliced into the expression, while the value travels as a bound
  // parameter, so commas and addresses in it need no escaping.
  std::string SetOwn(std::string_view table, const Item& key, std::string_view attribute,
                     std::string_view value) const {
    return ErrorOf(
        Update(eve, table, key, fmt::format("SET {} = :v", attribute), {{":v", S(value)}}));
  }

  // The order of the members matters: eve logs in to the server, and the rows and the path below
  // are built from her id.
  TestBackend server{GetParam()};
  const BackendClient eve = server.LogIn("eve's device");
  const Item eveRow = {{"Id", S(eve.id)}};
  const Item eveScene = {{"UserId", S(eve.id)}, {"SceneId", S(std::string(32, 'a'))}};
  const std::string scenePath = eve.id + "/" + std::string(32, 'a');
};
INSTANTIATE_TEST_SUITE_P(, Pictures, BothStores, StoreName);

TEST_P(Pictures, EachBucketTakesPicturesOnlyUpToItsSize) {
  const Bytes small = Jpeg(64, 64);
  // The size is only claimed over a 64 by 64 picture, so the test does not have to encode 121
  // million pixels.
  const Bytes huge = ClaimingSize(small, {11000, 11000});
  const Bytes photo = ClaimingSize(small, {4096, 3072}),
              hugePhoto = ClaimingSize(small, {8000, 6000});
  const std::string thumbKey = Md5Hex("photo") + "-t.jpg";
  const Bytes largePng = media::EncodePng(Lopsided(400, 400));
  // clang-format off
  const struct { const char* name; std::string_view bucket; std::string key; Bytes contents; bool taken; } uploads[] = {
    {"a thumbnail",             buckets::SceneThumbs,    scenePath + ".jpg",  Jpeg(341, 256),   true},
    {"a huge one",              buckets::SceneThumbs,    scenePath + ".jpg",  huge,             false},
    {"a PNG that no tile takes", buckets::SceneThumbs,   scenePath + ".jpg",  largePng,         false},
    {"a photo's thumbnail",     buckets::PhotoThumbs,    thumbKey,            Jpeg(455, 256),   true},
    {"a huge one",              buckets::PhotoThumbs,    thumbKey,            huge,             false},
    {"an avatar",               buckets::Avatars,        eve.id + "/avatar.jpg", Jpeg(200, 200), true},
    {"a large one",             buckets::Avatars,        eve.id + "/avatar.jpg", ClaimingSize(small, {1024, 1024}), false},
    {"a photo",                 buckets::Photos,         Md5Hex(AsText(photo)) + ".jpg", photo, true},
    {"a huge one",              buckets::Photos,         Md5Hex(AsText(hugePhoto)) + ".jpg", hugePhoto, false},
    {"an animated thumbnail",   buckets::AnimatedThumbs, scenePath + ".vt",   AnimatedThumb({256, 144}, 30), true},
    {"one with large frames",   buckets::AnimatedThumbs, scenePath + ".vt",   AnimatedThumb({320, 240}, 2),  false},
    {"one with many",           buckets::AnimatedThumbs, scenePath + ".vt",   AnimatedThumb({16, 16}, 61),   false},
    {"what is no picture",      buckets::SceneThumbs,    scenePath + ".jpg",  ToBytes("data"), true},
  };
  // clang-format on
  for (const auto& [name, bucket, key, contents, taken] : uploads) {
    // The rows run in order and some share a key, so a refused picture often meets an accepted one
    // that is already stored there.
    const std::string error = Store(bucket, key, contents);
    // Object storage answers "AccessDenied", while the database tests below expect
    // "AccessDeniedException"; each protocol has its own error name.
    EXPECT_EQ(error, taken ? "" : "AccessDenied") << name << " in " << bucket;
    if (!taken) {
      // Compared with the refused contents rather than with nothing, because the picture accepted
      // by an earlier row may rightly still be under this key.
      EXPECT_NE(server.Objects().Get({bucket, key}), contents) << name;
    }
  }
  EXPECT_EQ(
      ErrorOf(Upload(server.Operator(), buckets::SceneThumbs, scenePath + ".jpg", AsText(huge))),
      "")
      << "The rules do not bind the operator";
}

TEST_P(Pictures, AScenesThumbSizeMustBeThatOfItsThumbnails) {
  EXPECT_EQ(SetOwn(tables::Scenes, eveScene, "ThumbSize", "341,256"), "AccessDeniedException")
      << "There are none yet";
  // Both thumbnails have to be stored before the sizes below can be checked against them.
  ASSERT_EQ(Store(buckets::SceneThumbs, scenePath + ".jpg", Jpeg(341, 256)), "");
  ASSERT_EQ(Store(buckets::AnimatedThumbs, scenePath + ".vt", AnimatedThumb({256, 192}, 3)), "");

  // The first pair is the size of the still thumbnail, and the pair after "VT" that of the
  // animated one. The next line shows that the animated part may be left out even though such a
  // thumbnail exists.
  EXPECT_EQ(SetOwn(tables::Scenes, eveScene, "ThumbSize", "341,256,VT,256,192,0.1"), "");
  EXPECT_EQ(SetOwn(tables::Scenes, eveScene, "ThumbSize", "341,256"), "");
  // The second of these has the right still size and a wrong animated one, so both pairs must be
  // checked.
  for (const char* lie : {"11000,11000", "341,256,VT,1024,1024,0.1", "0,256", "wide"}) {
    EXPECT_EQ(SetOwn(tables::Scenes, eveScene, "ThumbSize", lie), "AccessDeniedException") << lie;
  }
  EXPECT_EQ(ErrorOf(Update(eve, tables::Scenes, eveScene, "SET ThumbSize = SceneId")),
            "AccessDeniedException")
      << "A copy of another attribute says nothing that can be checked";
  // The last accepted value is still there, so none of the refused updates got through.
  EXPECT_EQ(backend::TextOf(server.Database().Get(tables::Scenes, eveScene), "ThumbSize"),
            "341,256");
}

TEST_P(Pictures, AnAvatarThatOnlyAnAddressKnowsIsRefused) {
  // It has an address but 0 in the fifth field, whereas the accepted one from the social network
  // has a number other than 0 there. The older form ends after the address and is refused too, as
  // is one with a malformed size, so breaking the format is no way round the rule.
  const std::string tracker = "200,200,https://tracker.example/eve.jpg,jpg,0,";
  // clang-format off
  const struct { const char* name; std::string avatar; bool taken; } avatars[] = {
    {"an avatar from a file",           "200,200,,jpg,1767225600000,0123456789abcdef0123456789abcdef", true},
    {"one from the social network",     "200,200,https://social.example/eve.jpg,jpg,1767225600000,", true},
    {"what is no avatar string",        "Eve", true},
    {"none",                            "", true},
    {"one that makes viewers fetch it", tracker, false},
    {"an older form of that",           "200,200,https://tracker.example/eve.jpg", false},
    {"one whose size is malformed",     "x,9,https://tracker.example/eve.jpg,jpg,0", false},
  };
  // clang-format on
  for (const auto& [name, avatar, taken] : avatars) {
    // Both tables hold a copy of the avatar, so the rule has to apply to each of them.
    for (const std::string_view table : {tables::Accounts, tables::Profiles}) {
      EXPECT_EQ(SetOwn(table, eveRow, "AvatarThumb", avatar), taken ? "" : "AccessDeniedException")
          << name << " in " << table;
    }
  }
  // Avatars are also copied into rows about following and liking, under another attribute name in
  // the first case. Checking the user's own row alone would let the address through here.
  const Item follow = {{"UserId", S(eve.id)}, {"Following", S(eve.id + "0")}};
  EXPECT_EQ(
      ErrorOf(Put(eve, tables::Following, With(follow, {{"FollowerAvatarThumb", S(tracker)}}))),
      "AccessDeniedException");
  EXPECT_EQ(ErrorOf(Put(eve, tables::Likes,
                        {{"UserId", S(eve.id)},
                         {"LikedUS", S("bob," + std::string(32, 'b'))},
                         {"AvatarThumb", S(tracker)}})),
            "AccessDeniedException");
  // The refused avatars come last in the list, after the entry named "none", and must not have
  // replaced what that one stored.
  EXPECT_EQ(backend::TextOf(server.Database().Get(tables::Accounts, eveRow), "AvatarThumb"), "");
}

}  // namespace
}  // namespace test

// What a new backend shows before anybody has posted.
#include "backend/starter_content.h"

#include "backend/public_scenes.h"
#include "cloud/records/row_texts.h"
#include "core/json_text.h"
#include "core/stored_file.h"
#include "core/unicode.h"
#include "platform/base/package.h"
#include "tests/backend/requests.h"

namespace test {
namespace {

using backend::SceneKey;
using backend::TextOf;
using testing::Gt;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Reads the same packaged file that the tests compare the backend with. value() throws when the
// file cannot be loaded, so a broken package fails here and not in a later comparison.
backend::StarterContent Content() {
  return QV::Storage::LoadJsonFile<backend::StarterContent>(AssetPath("starter") /
                                                            backend::StarterContent::FileName)
      .value();
}

class StarterContent : public testing::Test {
 protected:
  // Fetches the lists as an ordinary user, so this also covers that a visitor may read them. An
  // answer that does not decode ends the test at value().
  QV::ServerSceneLists Lists() const {
    const Bytes file = Download(visitor, buckets::Login, "scenelists.wsl").Get().body;
    return QV::Storage::LoadFromBytes<QV::ServerSceneLists>(file).value();
  }

  // Keeps the order of the list, and keeps empty links for tiles that have none.
  static std::vector<std::string> LinksIn(const QV::SceneList& list) {
    std::vector<std::string> links;
    for (const QV::SceneRow& row : *list) links.push_back(row->TileLink);
    return links;
  }

  const backend::StarterContent content = Content();
  // The setting makes the backend load the content at its start, so the rows are there before the
  // visitor logs in.
  TestBackend server{Store::Own, {"backend.starter_content=true"}};
  const BackendClient visitor = server.LogIn("visitor");
};

TEST_F(StarterContent, IsPublishedAsTheAppWouldHaveIt) {
  ASSERT_THAT(content.Accounts, SizeIs(Gt(1)));
  for (const QV::VelvaneUser& account : content.Accounts) {
    EXPECT_THAT(account.Name, testing::StartsWith("Sample "));
    const Item profile = server.Database().Get(tables::Profiles, {{"Id", S(account.Id)}});
    EXPECT_EQ(TextOf(profile, "Name"), account.Name);
    // Names are keyed by their lower-case form, and the row must lead back to the same account as
    // the profile does.
    const Item name =
        server.Database().Get(tables::Names, {{"NameLC", S(QV::Unicode::ToLower(account.Name))}});
    EXPECT_EQ(TextOf(name, "Id"), account.Id);
  }

  // ASSERT and not EXPECT, because the code further down reads Scenes[0].
  ASSERT_THAT(content.Scenes, SizeIs(testing::Ge(12)));
  std::set<std::string> photos;
  for (const QV::VelvaneScene& scene : content.Scenes) {
    const auto stored = backend::RecordOf<QV::VelvaneScene>(
        server.Database().Get(tables::Scenes, SceneKey(scene.UserId, scene.SceneId)));
    EXPECT_EQ(stored.Name, scene.Name);
    EXPECT_THAT(stored.Tag1, Not(IsEmpty()));
    EXPECT_THAT(stored.Tag2, Not(IsEmpty()));
    EXPECT_EQ(QV::AwsUtils::SplitThumbString(stored.ThumbSize).animThumbFormat, "VT");
    // Sample scenes start with no views, downloads, likes or shares, so nothing on display is an
    // invented count.
    EXPECT_EQ(std::tie(stored.LifeViews, stored.LifeDownloads, stored.Likes, stored.Shares),
              std::make_tuple(0, 0, 0, 0));
    EXPECT_GT(stored.CreateTimeUTC, 0);
    // A set drops repeated photos, so its size at the end is the number of different ones, however
    // many scenes share them.
    photos.insert(stored.ImageId);

    // What a visitor fetches to show the scene and to open it.
    const std::string name = scene.UserId + "/" + scene.SceneId;
    // The scene's own files lie under user id and scene id, whereas the photo and its thumbnail
    // are found by the image id, with "-t" for the small one.
    for (const auto& [bucket, key] : {std::pair(buckets::Scenes, name + ".wsc"),
                                      {buckets::SceneThumbs, name + ".jpg"},
                                      {buckets::AnimatedThumbs, name + ".vt"},
                                      {buckets::Photos, scene.ImageId + ".jpg"},
                                      {buckets::PhotoThumbs, scene.ImageId + "-t.jpg"}}) {
      // A missing or refused object makes Get throw; the comparison adds that the file is not
      // empty.
      EXPECT_THAT(Download(visitor, bucket, key).Get().body, Not(IsEmpty())) << key;
    }
  }
  EXPECT_THAT(photos, SizeIs(Gt(3))) << "Several faces, and several crops of them";

  // It is there once: a backend that starts again, or another beside it, loads nothing more.
  const Item key = SceneKey(content.Scenes[0].UserId, content.Scenes[0].SceneId);
  // The whole row is kept, so a second load that altered any attribute of this scene would show
  // after the restart.
  const Item before = server.Database().Get(tables::Scenes, key);
  server.Stop();
  server.Start();
  EXPECT_EQ(server.Database().Get(tables::Scenes, key), before);
}

TEST_F(StarterContent, FillsEveryListOfTheHomeScreen) {
  QV::ServerSceneLists lists = Lists();
  for (const char* label : {"featured", "featuredcatrot", "trending", "leaders", "how to",
                            "mashupsamples", "mashuprot", "new"}) {
    // Stops the test before a missing list is dereferenced, and names the label in question.
    ASSERT_TRUE(lists.contains(label)) << label;
    EXPECT_THAT(*lists[label], Not(IsEmpty())) << label;
  }

  // The intro tutorial opens the first featured tile, and shows its face.
  const QV::SceneQueryItem& first = *lists["featured"]->front();
  // An empty link means that the tile stands for a scene and leads nowhere else; it must be the
  // first of the content's picks.
  EXPECT_EQ(first.TileLink, "");
  EXPECT_GT(first.AnimThumbX, 0);
  EXPECT_EQ(first.SceneId, content.Picks.front().SceneId);

  const std::vector<std::string> featuredLinks = LinksIn(lists["featured"]);
  // The first character of a link tells its kind. After "$" comes the name of another list, so
  // "$new" needs a list called "new"; the loop below makes sure that no such tile leads to a list
  // that is not there.
  EXPECT_TRUE(std::ranges::any_of(featuredLinks, [](auto& link) { return link.starts_with("#"); }));
  EXPECT_TRUE(std::ranges::any_of(featuredLinks, [](auto& link) { return link.starts_with("$"); }));
  for (const std::string& link : featuredLinks) {
    if (link.starts_with("$")) {
      EXPECT_TRUE(lists.contains(link.substr(1))) << link;
    }
  }

  for (const QV::SceneRow& leader : *lists["leaders"]) {
    // A leader's tile leads to the user, written as "@" and the user id.
    EXPECT_EQ(leader->TileLink, "@" + leader->UserId);
  }
  EXPECT_THAT(*lists["trending"], SizeIs(content.Scenes.size()));
}

// Starts a backend without the setting and looks for the first scene of the packaged content, a
// key that would exist had it been loaded.
TEST(StarterContentAbsent, LeavesANewStoreEmpty) {
  TestBackend server;
  const Item key = SceneKey(Content().Scenes[0].UserId, Content().Scenes[0].SceneId);
  EXPECT_THAT(server.Database().Get(tables::Scenes, key), IsEmpty());
}

}  // namespace
}  // namespace test

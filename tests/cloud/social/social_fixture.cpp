/*
 * Turns the app's calls, which answer through callbacks, into plain ones that a test can use in a
 * line. Ask gives back what the callback was given, and Settle follows where counts, rows or
 * notices change after the answer. A change of user drops the stage before the other device
 * starts, and the next use of Stage makes a fresh one. Scenes are made and published on that one
 * stage, while the lists and rows are read from the app or straight from the backend.
 */
#include "tests/cloud/social/social_fixture.h"

#include "cloud/social/query_scene_helper.h"
#include "core/checksum.h"
#include "scene/model/scene_hooks.h"
#include "tests/support/pictures.h"

namespace test {

using QV::SceneList;

SocialFixture::SocialFixture(Store store, const std::vector<std::string>& backendSettings)
    : CloudFixture(store, backendSettings) {
  // The gateway is in place before Ann signs up, so that her first requests pass through it too.
  UseGateway();
  ann = Join("Ann");
}

std::string SocialFixture::Join(const std::string& name) {
  _stage.reset();
  StartOn(name);
  return SignUp(name);
}

void SocialFixture::Become(const std::string& name) {
  _stage.reset();
  StartOn(name);
  // A throw ends the whole test, even from within a helper, where an ASSERT would end the helper
  // alone.
  if (LogIn() != LogInResults::Success) throw std::runtime_error("Could not log in as " + name);
  Settle();
}

HeadStage& SocialFixture::Stage() {
  if (!_stage) {
    // The hook asks for the app at the time of each call, so it gives the present user and not the
    // one who was there when it was set.
    SceneHooks::Current().identityId = [this] { return Aws().GetUserId(); };
    HeadScene& scene = _stage.emplace().Scene();
    scene.AnimThumbMaxFrames = 2;
    scene.AnimThumbBlurFrames = 0;
  }
  return *_stage;
}

HeadScene& SocialFixture::NewPlainScene() {
  HeadScene& scene = Stage().Scene();
  // The height grows by 2 each time, 98, 100 and so on, and the counter goes on across users. No
  // two scenes of a test thus share a photo that the backend would already know.
  render::Texture photo(Lopsided(96, 96 + 2 * ++_photoCount));
  scene.CreateFromTexture(photo, true);
  Stage().CreateHeads();
  return scene;
}

SocialFixture::Uploaded SocialFixture::Publish() {
  const auto result = Ask<Uploaded>([&](auto done) { Aws().UploadScene(Stage().Scene(), done); });
  Settle();
  return result;
}

SocialFixture::Deleted SocialFixture::Delete(const std::string& sceneId) {
  const auto result = Ask<Deleted>([&](auto done) { Aws().DeleteScene(sceneId, true, done); });
  Settle();
  return result;
}

std::tuple<SocialFixture::Downloaded, QV::SceneRecord, Path> SocialFixture::Download(
    const std::string& userId, const std::string& sceneId, bool thumbnailMode) {
  auto result = Ask<Downloaded, QV::SceneRecord, Path>(
      [&](auto done) { Aws().DownloadScene(userId, sceneId, thumbnailMode, done); });
  Settle();
  return result;
}

void SocialFixture::Follow(const std::string& userId) {
  Ask<>([&](auto done) { Aws().AddFollow(Aws().GetUserId(), userId, done); });
}

bool SocialFixture::Report(const std::string& userId, const std::string& sceneId) {
  const bool filed = Ask<bool>([&](auto done) {
    Aws().FileComplaint(userId, sceneId, QV::VelvaneComplaintElement::Tag,
                        QV::VelvaneComplaintCategory::Spam, "Adverts", done);
  });
  Settle();
  return filed;
}

QV::SceneRecord SocialFixture::Record(const std::string& userId, const std::string& sceneId) {
  return Ask<QV::SceneRecord>([&](auto done) { Aws().GetSceneData(userId, sceneId, done); });
}

VelvaneAws::Account SocialFixture::AccountOf(const std::string& userId) {
  return Ask<VelvaneAws::Account>([&](auto done) { Aws().GetUserData(userId, done); });
}

SceneList SocialFixture::MyScenes() {
  return Ask<SceneList>([&](auto done) { Aws().QueryAllMyScenes(done); });
}

SceneList SocialFixture::NewestOf(const std::string& userId) {
  return std::get<SceneList>(Ask<VelvaneAws::QueryScenesResults, SceneList, cloud::Item>(
      [&](auto done) { Aws().QueryNewestScenes(userId, 100, true, {}, done); }));
}

SceneList SocialFixture::LikedBy(const std::string& userId) {
  return Ask<SceneList>([&](auto done) { Aws().QueryAllUserLiked(userId, {}, nullptr, done); });
}

SceneList SocialFixture::Feed(int maxScenes) {
  return std::get<SceneList>(Ask<VelvaneAws::QueryFollowingLatestResults, SceneList>(
      [&](auto done) { Aws().QueryFollowingLatest(Aws().GetUserId(), 50, maxScenes, done); }));
}

SceneList SocialFixture::Tagged(const std::string& tag) {
  return Ask<SceneList>([&](auto done) {
    // The helper is a temporary and is gone once the statement ends, so the search must not need
    // it when the answer comes.
    QuerySceneHelper(Aws()).QuerySceneTagsBegin(tag, 100, 0, false, false, false, done);
  });
}

SocialFixture::Ids SocialFixture::IdsIn(const SceneList& list) {
  // An empty list gives no ids, so a check for emptiness cannot pass on a failed query.
  if (!list) return {"(failed)"};
  Ids ids;
  for (const QV::SceneRow& row : *list) ids.push_back(row->SceneId);
  return ids;
}

// Any scene id in the given row is overwritten. The user's own counts are left as they were.
std::string SocialFixture::PlantScene(QV::VelvaneScene scene) {
  scene.SceneId = QV::Storage::GenerateGuid();
  Plant(scene);
  return scene.SceneId;
}

}  // namespace test

// A second user whose pictures are made to cost every viewer memory, or to tell who looks at them,
// on a real backend that let them through, as an old store or an outside service might; and the
// real app of a viewer who opens the trending scenes and looks the user up.
#include "core/long_time.h"
#include "core/picture_bounds.h"
#include "gallery/gallery_tile.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "tests/app/fixture/running_app.h"
#include "tests/backend/requests.h"
#include "tests/backend/thumbnails.h"
#include "tests/support/loopback_server.h"

namespace {

namespace bounds = QV::PictureBounds;
using test::S;

class HostilePictures : public testing::Test {
 protected:
  /// A trending scene of this user's, with these thumbnails, written round the backend's checks.
  void AddScene(const test::BackendClient& author, char digit, const std::string& thumbSize,
                const Bytes& still, const std::optional<Bytes>& animated = {}) {
    const std::string sceneId(32, digit);
    server.Database().Put(test::tables::Scenes,
                          test::ListedScene(author.id, sceneId, thumbSize, now, 1000 + digit));
    const std::string name = author.id + "/" + sceneId;
    server.Objects().Put({test::buckets::SceneThumbs, name + ".jpg"}, still);
    if (animated) server.Objects().Put({test::buckets::AnimatedThumbs, name + ".vt"}, *animated);
  }

  void AddUser(const test::BackendClient& user, const std::string& name,
               const std::string& avatar) {
    const std::string lower = ToLowerAscii(name);
    server.Database().Put(test::tables::Accounts,
                          {{"Id", S(user.id)}, {"Name", S(name)}, {"AvatarThumb", S(avatar)}});
    server.Database().Put(test::tables::Profiles,
                          {{"Id", S(user.id)}, {"Name", S(name)}, {"AvatarThumb", S(avatar)}});
    server.Database().Put(test::tables::Names, {{"NameLC", S(lower)}, {"Id", S(user.id)}});
  }

  /// The tiles on screen that hold a picture, and the pixels of the largest.
  static std::pair<int, std::int64_t> Pictures() {
    int shown = 0;
    std::int64_t largest = 0;
    for (GalleryButtonHandler* tile : engine::FindAll<GalleryButtonHandler>()) {
      const ui::Image* picture = tile->PictureImage();
      const render::Sampled* texture = picture ? picture->sprite.texture.get() : nullptr;
      if (!texture) continue;
      ++shown;
      largest = std::max(largest, std::int64_t{texture->Width()} * texture->Height());
    }
    return {shown, largest};
  }

  test::TestBackend server;
  const std::int64_t now = QV::LongTime::GetNow();
};

TEST_F(HostilePictures, CostTheViewerNoMoreThanOrdinaryOnesAndTellNobodyWhoLooks) {
  test::LoopbackServer tracker({test::Reply::Ok(AsText(test::Jpeg(200, 200)))});
  const test::BackendClient eve = server.LogIn("eve's device"), ann = server.LogIn("ann's device");
  AddUser(eve, "Eve", "200,200," + tracker.Url("/eve.jpg") + ",jpg,0,");
  AddUser(ann, "Ann", "");
  // A picture that the decoder could only reduce to 500 x 500; one that it reduces to 300 x 300;
  // frames of 512 x 512, each decoded whole; and an ordinary scene.
  AddScene(eve, '1', "4000,4000", media::EncodeJpeg(Picture(4000, 4000, {200, 0, 0, 255}), 90));
  AddScene(eve, '2', "1200,1200", test::Jpeg(1200, 1200));
  AddScene(eve, '3', "341,256,VT,512,512,0.1", test::Jpeg(341, 256),
           test::AnimatedThumb({512, 512}, 2));
  AddScene(ann, '4', "341,256", test::Jpeg(341, 256));
  // The lists are made at the start.
  server.Stop();
  server.Start();

  test::RunningApp app(server.ClientAssignments());
  app.SignUp();
  app.Drive("tap Trending\n until visible GalleryButton3\n wait 3\n shot hostile-trending");
  const auto [shown, largest] = Pictures();
  EXPECT_EQ(shown, 2) << "The reduced picture and the ordinary one; the others fail as a damaged "
                         "picture does";
  EXPECT_LE(largest, bounds::TilePixels);

  app.Drive(
      "tap SearchButton\n type SearchField Eve\n until visible GalleryButton0\n wait 3\n"
      "shot hostile-avatar");
  EXPECT_THAT(tracker.Requests(), testing::IsEmpty()) << "Nobody learns who looked";
  EXPECT_EQ(Pictures().first, 0) << "The user has the look of one without an avatar";
}

}  // namespace

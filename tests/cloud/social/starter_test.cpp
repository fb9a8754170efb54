// The gallery that a new backend starts with, as a device sees it.

#include "tests/cloud/social/social_fixture.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing;
using QV::SceneList;

class Starter : public test::SocialFixture {
 protected:
  Starter() : SocialFixture(test::Store::Own, {"backend.starter_content=true"}) {}
};

TEST_F(Starter, TheFirstFeaturedSceneOpensWithItsCaptionAndMoves) {
  const auto featured = Ask<SceneList>([&](auto done) { Aws().GetFeaturedScenes(done); });
  ASSERT_TRUE(featured && !featured->empty());
  // This is a copy, so it stays the same whatever becomes of the list.
  const QV::SceneQueryItem first = *featured->front();

  const auto [result, record, path] = Download(first.UserId, first.SceneId);
  ASSERT_EQ(result, Downloaded::Success);
  HeadScene& scene = Stage().Scene();
  ASSERT_TRUE(scene.Load(path, true, false, false));
  ASSERT_GE(scene.GetCharCount(), 1);
  EXPECT_EQ(scene.GetCreator(), first.UserId);
  EXPECT_EQ(scene.GetCreatorSceneId(), first.SceneId);
  ASSERT_THAT(scene.GetTexts(), SizeIs(1));
  EXPECT_THAT(scene.GetTexts()[0].text, Not(IsEmpty()));

  Stage().Clock().InitializeForNewScene(scene);
  Stage().Playback().SetScene(scene, false);
  // Idle movement is turned off, so that a difference between frames has to come from the scene's
  // own animation.
  Stage().Playback().host.idles = [] { return false; };
  const auto frameAt = [&](float time) {
    Stage().SetAnimCurrentTime(time, 0, false, false, false);
    return Stage().Draw();
  };
  const Picture start = frameAt(0);
  const float length = scene.GetAnimationLoopLength();
  // The steps are 1 to 7 eighths of the loop, leaving out its end, which may look like its start.
  // One frame that differs is enough, as the head may rest at some of them. A lower value means a
  // greater difference.
  const bool moves = std::ranges::any_of(std::views::iota(1, 8), [&](int step) {
    return test::Psnr(frameAt(length * step / 8), start) < 40;
  });
  EXPECT_TRUE(moves);
}

}  // namespace

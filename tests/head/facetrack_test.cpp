/*
 * Runs the dlib face detector on real pictures and checks where its landmarks land, how long its
 * model stays loaded and how a damaged model file is reported. The model is shared by all
 * Facetrack instances, so each test holds one before calling the static functions.
 */
#include "head/facetrack.h"

#include "core/package_data.h"
#include "platform/base/files.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"

namespace QV {
namespace {

using Faces = test::CoreFixture;
constexpr int Count = Facetrack::DlibLandmarkCount;

TEST_F(Faces, EachIsCompletedInItsOwnBlock) {
  const Picture portrait = test::LoadPortrait();
  Picture twins(2 * portrait.width, portrait.height);
  for (int y = 0; y < twins.height; ++y) {
    for (const int x : {0, portrait.width}) std::ranges::copy(portrait.Row(y), &twins.At(x, y));
  }
  const Facetrack facetrack;
  ASSERT_TRUE(Facetrack::DlibLoad());

  // Room for three faces, filled with a marker. Asking for four throws, and the third block must
  // keep its -1 since only two faces are found.
  std::vector<Vec2> points(3 * Count, Vec2(-1));
  EXPECT_THROW(Facetrack::DlibFindFaces(Facetrack::Upright(twins), {}, 4, points),
               std::out_of_range);
  ASSERT_EQ(Facetrack::DlibFindFaces(Facetrack::Upright(twins), {0, 512}, 3, points), 2);
  for (const int i : {0, 67, 71, 152}) {
    // The same face twice lies one portrait width apart. The absolute difference allows either
    // face to come first.
    EXPECT_THAT(glm::abs(points[i] - points[Count + i]), test::IsNear(Vec2(portrait.width, 0), 12))
        << i;
  }
  EXPECT_THAT(std::span(points).last(Count), testing::Each(Vec2(-1)));
}

TEST_F(Faces, TheModelGoesWithTheLastInstance) {
  {
    const Facetrack first;
    {
      const Facetrack second;
      ASSERT_TRUE(Facetrack::DlibLoad());
    }
    EXPECT_TRUE(Facetrack::IsDlibDataLoaded());
  }
  // The inner instance went without unloading the model, but the outer one was the last.
  EXPECT_FALSE(Facetrack::IsDlibDataLoaded());
}

TEST_F(Faces, AFailedLoadIsReported) {
  const Facetrack facetrack;
  ReplaceFile(Storage::GetStreamingAsset(zq::DetectorModelFile), AsBytes("damaged"));
  const test::LogCapture log;
  EXPECT_FALSE(Facetrack::DlibLoad());
  EXPECT_THAT(log.Failures(), testing::Contains(testing::HasSubstr("face data")));
}

}  // namespace
}  // namespace QV

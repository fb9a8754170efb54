// What depends on the device, and what must not.

#include <set>

#include <gmock/gmock.h>

#include "core/device_screen_scale.h"
#include "core/json_text.h"
#include "core/perf.h"
#include "core/scrambler.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"
#include "platform/zqplugins/sequences.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"

namespace QV {
namespace {

using Device = test::CoreFixture;

// Perf is asked again after each pair of settings, so a limit remembered from an earlier row would
// make a later one fail.
TEST_F(Device, LimitsChangeExactlyAtTheirBoundaries) {
  struct Case {
    int memory, clock;
    std::array<int, 5> limits;  // Texture, camera, preview, movie, supersampling.
  };
  // The rows sit close around each step. From 1200 MB at 1600 MHz to 1201 MB at 1699 MHz, the
  // camera limit goes from 1920 to 2048 and the preview from 420 to 480, while the other three
  // stay as they are.
  constexpr Case Cases[] = {
      {799, 1600, {800, 1280, 360, 720, 1024}},    {800, 1700, {2048, 1280, 420, 720, 1920}},
      {1200, 1600, {2048, 1920, 420, 720, 1920}},  {1201, 1699, {2048, 2048, 480, 720, 1920}},
      {2000, 1700, {2048, 2048, 560, 1280, 1920}}, {2500, 1700, {2048, 2048, 560, 1280, 3840}},
  };
  for (const auto& [memory, clock, limits] : Cases) {
    host::CurrentSettings().Set("device.memory_mb", std::to_string(memory));
    host::CurrentSettings().Set("device.clock_mhz", std::to_string(clock));
    // The getters must stand in the order of the limits array, because the five values are
    // compared by position.
    EXPECT_EQ((std::array{Perf::GetTextureLimit(), Perf::GetCameraLimitX(),
                          Perf::GetCameraPreviewLimitX(), Perf::GetMovLimit(),
                          Perf::GetMaxSuperSampleThumb(false)}),
              limits)
        << memory << " MB";
  }
}

TEST_F(Device, ASingleCoreGivesUpWhatNeedsASecondOne) {
  // The capture must exist before the first Perf call, or the entry counted at the end could be
  // missed.
  test::LogCapture log;
  host::CurrentSettings().Set("device.memory_mb", "800");
  host::CurrentSettings().Set("device.clock_mhz", "1700");
  for (const int cores : {1, 2}) {
    host::CurrentSettings().Set("device.cores", std::to_string(cores));
    const bool two = cores == 2;
    EXPECT_EQ(Perf::GetGifLimit(), two ? 512 : 320);
    EXPECT_EQ(Perf::SimplifiedBlendShapes(), !two);
    EXPECT_EQ(Perf::GetUseAnimThumbs(), two);
    EXPECT_EQ(Perf::GetShow3DCameraPreview(), two);
    EXPECT_EQ(Perf::GetAllowReviewRequest(), two);
    EXPECT_TRUE(Perf::GetShowTutThumbnailVideos());
  }
  // The count spans both passes of the loop, so an entry repeated for the second core count fails
  // as surely as a missing one.
  EXPECT_THAT(log.All(), testing::Contains(testing::HasSubstr("Device is approved")).Times(1));
}

TEST_F(Device, HasADepthCameraOnlyWhenTheSettingSaysSo) {
  // This test has not written the setting yet, so here the answer comes from the default.
  EXPECT_FALSE(DeviceScreenScale::HasTrueDepthCamera());
  host::CurrentSettings().Set("device.depth_camera", "true");
  EXPECT_TRUE(DeviceScreenScale::HasTrueDepthCamera());
  host::CurrentSettings().Set("device.depth_camera", "false");
  EXPECT_FALSE(DeviceScreenScale::HasTrueDepthCamera());
}

TEST_F(Device, TheCanvasKeepsItsSizeInPoints) {
  using namespace DeviceScreenScale;
  // The resolution has to be set before the scale is calculated, and the conversions below depend
  // on that scale. At 1.5 pixels to a point, 1080 x 1920 pixels make a canvas of 720 x 1280
  // points.
  engine::Screen::SetResolution({1080, 1920});
  ui::Canvas& canvas = ui::Canvas::Create("Canvas");
  CalcCanvasScaleFactor(canvas);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.5f);
  // Canvas coordinates start at the centre: (1080 - 540) / 1.5 = 360 and (0 - 960) / 1.5 = -640.
  EXPECT_THAT(Pixel2Canvas({1080, 0}), test::IsNear(Vec2(360, -640), 1e-3f));
  EXPECT_THAT(Canvas2Normalized({360, -640}), test::IsNear(Vec2(1, -1)));
  // Going back, -1 is the left edge at pixel 0, and 0.5 is 320 points above the centre: 320 * 1.5
  // + 960 = 1440.
  EXPECT_THAT(Canvas2Pixel(Normalized2Canvas({-1, 0.5f})), test::IsNear(Vec2(0, 1440), 1e-3f));
}

using Tunables = test::CoreFixture;

TEST_F(Tunables, AllAreDescribedInOrderAndCanBeSetByName) {
  const Json::Value record = Json::ToValue(Tuner::Data);
  const Json::Object& members = record.AsObject();
  // An assertion that stops the test, since front() and back() below need a list that is not
  // empty.
  ASSERT_EQ(members.size(), 186);
  EXPECT_EQ(members.front().first, "EstablishedViews");
  EXPECT_EQ(members.back().first, "FBReportValueConvDither");
  EXPECT_TRUE(record.Find("D1Lead")->IsNull());

  // The lambda is generic because the members differ in type. The value is a JSON string, as a
  // setting given by name would be, and must still convert to the integer 12.
  const auto assign = [](auto& member) { Json::FromValue(Json::Value("12"), member); };
  EXPECT_TRUE(VisitMember(Tuner::Data, "ImgJpgQuality", assign));
  EXPECT_FALSE(VisitMember(Tuner::Data, "NoSuchName", assign));
  EXPECT_EQ(Tuner::Data.ImgJpgQuality, 12);
}

// The scrambled value and its key belong together; changing one without the other breaks this.
TEST_F(Tunables, TheBuiltInMinimumBuildDescrambles) {
  EXPECT_EQ(
      Scrambler::Descramble(Tuner::Data.InternalMinBuildVerAndroid, Tuner::DefaultMinBuildKey),
      "1.0.0");
}

TEST(Sequences, TheSeededGeneratorIsTheSameEverywhere) {
  zq::SuperRandomSeed(5489);
  // With the largest bound the generator's raw output comes through. This is the well-known first
  // value of a 32-bit Mersenne Twister seeded with 5489.
  EXPECT_EQ(zq::SuperRandomNext(UINT32_MAX), 3499211612);
  std::set<std::uint32_t> seen;
  // The bound is inclusive: 2 allows 0, 1 and 2. The fixed seed makes the hundred draws the same
  // on each run.
  for (int i = 0; i < 100; ++i) seen.insert(zq::SuperRandomNext(2));
  EXPECT_THAT(seen, testing::ElementsAre(0, 1, 2));
}

TEST(Sequences, SobolPointsSpreadEvenlyInEveryDimension) {
  constexpr int Cells = 64;
  std::array<std::set<int>, zq::SobolDimensions> taken;
  // There is one point fewer than there are cells, so in each dimension exactly one cell stays
  // empty.
  for (int set = 0; set < Cells - 1; ++set) {
    const auto point = zq::SobolSet40(set);
    // A coordinate of 0.5 falls into cell 32. Two points in the same cell would leave the set
    // smaller than 63.
    for (int i = 0; i < zq::SobolDimensions; ++i)
      taken[i].insert(static_cast<int>(point[i] * Cells));
  }
  EXPECT_THAT(taken, testing::Each(testing::SizeIs(Cells - 1)));
}

}  // namespace
}  // namespace QV

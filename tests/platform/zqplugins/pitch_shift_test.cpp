/*
 * Runs short synthetic sounds through PitchShift() and checks the pitch, level, timing and length
 * of what comes back. Sounds in memory come first, with exact sample values where the shift is 1,
 * and a round trip through WAV files comes last.
 */
#include "platform/zqplugins/pitch_shift.h"

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/movies.h"
#include "tests/support/temp_folder.h"

namespace zq {
namespace {

using namespace test;
using media::Sound;
using testing::ElementsAre;

TEST(PitchShift, MovesAToneByItsFactorAndLeavesAClickInItsPlace) {
  for (const float factor : {0.5f, 0.8f, 0.999999f, 1.05f, 1.3333334f, 2.0f}) {
    SCOPED_TRACE(factor);
    const PitchShiftVoices voices{.shifts = {&factor, 1}};
    const Sound tone = PitchShift(Tone(330, 1), voices, NoScheduler);
    EXPECT_EQ(tone.FrameCount(), 48000);
    EXPECT_NEAR(PitchOf(tone) / 330 / factor, 1, 0.01);
    // The level is read between samples 20000 and 28000 of 48000, well away from both ends of the
    // sound.
    EXPECT_NEAR(std::ranges::max(std::span(tone.samples).subspan(20000, 8000)), 0.5, 0.15);
    EXPECT_NEAR(LoudestMoment(PitchShift(Click(0.6, 1), voices, NoScheduler)), 0.6, 0.01);
  }
}

TEST(PitchShift, FadesVoicesAtTheirSegmentsAndWeighsThem) {
  const Sound steady{48000, 1, std::vector(7, 0.5f)};
  const std::array shifts{1.0f, 1.0f}, scales{1.0f, 0.5f};
  const std::array starts{0, 3};
  const std::array<std::uint8_t, 6> flags{1, 0, 1, 0, 1, 1};
  PitchShiftVoices voices{.shifts = shifts, .scales = scales, .mag = 0.5};
  // Both voices sound throughout: 0.5 * (1 + 0.5) * 0.5 = 0.375, with the scales in the brackets
  // and mag last.
  EXPECT_THAT(PitchShift(steady, voices, NoScheduler).samples, testing::Each(0.375));

  voices.pitchShiftSamples = starts;
  voices.pitchShiftActive = flags;
  voices.nActiveVoices = 3;
  voices.nBlendSamples = 2;
  voices.nOffsetSamples = 1;
  // The flags hold a row of three per start, {1, 0, 1} and {0, 1, 1}, and the third column has no
  // shift to switch on. Voice 0 gives 0.5 * 1 * 0.5 = 0.25 and voice 1 then gives 0.125. Sample 4
  // lies halfway through the blend, at 0.1875, and with an offset of 1 sample 0 is silent.
  EXPECT_THAT(PitchShift(steady, voices, NoScheduler).samples,
              ElementsAre(0, 0.25, 0.25, 0.25, 0.1875, 0.125, 0.125));
  // Two starts with four voices need eight flags, and there are six.
  voices.nActiveVoices = 4;
  EXPECT_THROW(PitchShift(steady, voices, NoScheduler), std::invalid_argument);
}

TEST(PitchShift, TurnsALoudMixDownAndKeepsChannelsApart) {
  const Sound mix =
      PitchShift({48000, 2, {1, -0.5, 0.25, 0}}, {.shifts = std::array{1.0f, 1.0f}}, NoScheduler);
  // Two voices at shift 1 add up to a peak of 2, which is scaled back to 1. The samples alternate
  // between left and right.
  EXPECT_THAT(mix.samples, ElementsAre(1, -0.5, 0.25, 0));
}

TEST(PitchShift, BuzzesWithFramesThatDoNotOverlap) {
  const Sound buzz =
      PitchShift({48000, 1, std::vector(512, 0.5f)},
                 {.shifts = std::array{1.0f}, .frameSize = 256, .oversample = 1}, NoScheduler);
  // Sample 256 is the seam between two frames, where nothing fills the gap; sample 384 is the
  // middle of the second.
  EXPECT_NEAR(buzz.samples[256], 0, 1e-6);
  EXPECT_GT(buzz.samples[384], 0.5);
}

TEST(PitchShift, WorksFromFileToFileHoweverShort) {
  const TempFolder folder;
  const LogCapture log;
  const std::array shifts{2.0f};
  // No input exists yet, which is answered with false and not with an exception.
  EXPECT_FALSE(PitchShift(folder / "in.wav", folder / "out.wav", {shifts}, NoScheduler));
  for (const double seconds : {0.0, 0.001, 0.5}) {
    ReplaceFile(folder / "in.wav", EncodeWav(Tone(200, seconds, 16000)));
    ASSERT_TRUE(PitchShift(folder / "in.wav", folder / "out.wav", {shifts}, NoScheduler));
    EXPECT_DOUBLE_EQ(media::LoadWav(folder / "out.wav")->Seconds(), seconds);
  }
  // The output still holds the last round, half a second of 200 Hz moved up by 2.
  EXPECT_NEAR(PitchOf(*media::LoadWav(folder / "out.wav")), 400, 4);
}

}  // namespace
}  // namespace zq

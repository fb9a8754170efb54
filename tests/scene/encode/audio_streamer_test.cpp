/*
 * Plays a WAV file to the audio streamer as its microphone, records it in steps of simulated time
 * and examines the WAV file that comes out. Record() does this for a sound, an optional preset and
 * the heads that perform in each second. The tests compare the result byte for byte, by its pitch,
 * or by the strength of each voice's frequency.
 */
#include "scene/encode/audio_streamer.h"

#include <complex>
#include <numbers>

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "tests/support/core_fixture.h"
#include "tests/support/movies.h"

namespace {

using QV::PitchShiftSettings;
using Flags = std::vector<std::uint8_t>;

constexpr double Hertz = 440;

// The result of the search is not checked, so the name must be that of an existing preset.
const PitchShiftSettings& Preset(std::string_view name) {
  return *std::ranges::find(PitchShiftSettings::Presets, name, &PitchShiftSettings::Name);
}

/// The amplitude of one frequency, in a fifth of a second from `start` on.
double Amplitude(const media::Sound& sound, double hertz, double start) {
  // Samples are indexed as frames, so the sound must be mono. At 440 Hz a fifth of a second holds
  // 88 full cycles.
  const int first = start * sound.frequency, count = sound.frequency / 5;
  std::complex<double> sum;
  for (int i = first; i < first + count; ++i) {
    sum += std::polar(1.0, 2 * std::numbers::pi * hertz * i / sound.frequency) *
           double{sound.samples.at(i)};
  }
  // A real tone of amplitude A gives a sum of A * count / 2, because half of it lies at the
  // negative frequency; hence the factor 2.
  return 2 * std::abs(sum) / count;
}

class AudioStreamer : public test::CoreFixture {
 protected:
  /// Records one second for each set of performing heads.
  media::Sound Record(const media::Sound& heard, const PitchShiftSettings* preset,
                      const std::vector<Flags>& seconds, float offset = 0) {
    // The file and the setting that names it are in place before the streamer is created.
    ReplaceFile(profile.Root() / "microphone.wav", media::EncodeWav(heard));
    host::CurrentSettings().Set("audio.microphone", (profile.Root() / "microphone.wav").string());
    QV::AudioStreamer streamer;
    streamer.PrepareToRecord(result);
    streamer.StartRecording(preset);
    for (const Flags& heads : seconds) {
      // Eight steps of 0.125 make one second, and 0.125 is exact in binary, so no rounding error
      // builds up over the seconds.
      for (int i = 0; i < 8; ++i) {
        streamer.SetPitchShiftVoices(heads);
        world.Step(0.125f);
        streamer.Update();
      }
    }
    streamer.End(offset);
    EXPECT_FALSE(exists(QV::AudioStreamer::GetTempPath()));
    // value() throws if no readable recording was left, which fails the test.
    return media::LoadWav(result).value();
  }

  const Path result = profile.Root() / "voice.wav";
};

TEST_F(AudioStreamer, KeepsEverySampleRoundTheMicrophonesLoop) {
  const media::Sound tone = test::Tone(333.3, 3);
  Record(tone, nullptr, {{}, {}, {}});
  EXPECT_TRUE(ReadFile(result) == media::EncodeWav(tone));

  // The offset moves the sound later: a click at 0.5 with an offset of 0.1 is heard at 0.6.
  EXPECT_NEAR(test::LoudestMoment(Record(test::Click(0.5, 1), nullptr, {{}}, 0.1f)), 0.6, 0.002);
}

TEST_F(AudioStreamer, APresetMovesAToneByItsFactor) {
  for (const char* name :
       {"Default", "ToughGuy", "Slowmo", "Wimpy", "Helium", "Big+Me", "Bypass"}) {
    const media::Sound voice = Record(test::Tone(Hertz, 1), &Preset(name), {{1}});
    EXPECT_NEAR(test::PitchOf(voice) / Hertz / Preset(name).Shifts[0], 1, 0.01) << name;
  }
}

TEST_F(AudioStreamer, TheHeadsThatPerformChooseTheVoices) {
  struct Case {
    const char* preset;
    std::vector<Flags> heads, voices;
  };
  // Harmony goes by the number of heads: none still gives one voice, two give two, and seven give
  // all four. Litl+Me+Big goes by which head it is: head 1 has voice 1, and head 4 has voice 2,
  // the last there is. EvilRobot sounds both voices even with no head performing.
  const Case cases[] = {
      {"Harmony", {{0, 0}, {0, 1, 1}, Flags(7, 1)}, {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}}},
      {"Litl+Me+Big", {{0, 0, 0, 0, 1}, {0, 1}, {0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
      {"EvilRobot", {{0}}, {{1, 1}}},
  };
  for (const auto& [name, heads, voices] : cases) {
    const media::Sound mix = Record(test::Tone(Hertz, 3), &Preset(name), heads);
    for (std::size_t second = 0; second < voices.size(); ++second) {
      // Each voice is looked for at its own frequency from 0.4 to 0.6 into the second, clear of
      // the changes at either end.
      Flags heard;
      for (const float shift : Preset(name).Shifts)
        heard.push_back(Amplitude(mix, shift * Hertz, second + 0.4) > 0.06);
      EXPECT_EQ(heard, voices[second]) << name << ", second " << second;
    }
  }
}

}  // namespace

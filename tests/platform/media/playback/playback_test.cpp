/*
 * Drives video, sound, microphone and camera through a world whose clock moves only when a test
 * steps it. Heard takes the mixed sound directly from the speaker, so playback can be checked
 * sample by sample without listening to a device. Settings choose files or devices as microphone
 * and camera. Work done on other threads is awaited with StepUntil, and errors are read from the
 * captured log.
 */
#include <thread>

#include "platform/base/files.h"
#include "platform/engine/world.h"
#include "platform/media/movie/camera.h"
#include "platform/media/movie/merge.h"
#include "platform/media/playback/audio_source.h"
#include "platform/media/playback/microphone.h"
#include "platform/media/playback/video_player.h"
#include "tests/platform/media/movie/counting_movie.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/temp_profile.h"

namespace media {
namespace {

using namespace test;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

class Playback : public testing::Test {
 protected:
  /// What the loudspeaker would be given next.
  static std::vector<float> Heard(int frames) {
    // Channels are interleaved, so two stereo frames are four values, left before right.
    std::vector<float> samples(frames * Speaker::Channels);
    Speaker::Current().Mix(samples);
    return samples;
  }

  /// With a movie of one second.
  VideoPlayer& AddPlayer() {
    auto& player = object.Add<VideoPlayer>();
    player.target = std::make_shared<render::RenderTexture>(CountingSize);
    // As many frames as the rate has per second, which makes the movie one second long.
    player.SetSource(WriteCountingMovie(profile.Root() / "movie.mp4", CountingRate));
    player.onEnded.Add([this] { ++endings; });
    return player;
  }

  void StepTenths(int count) {
    for (int i = 0; i < count; ++i) world.Step(0.1f);
  }

  /// For what other threads do. The test's time-out ends a wait that is in vain.
  void StepUntil(const std::function<bool()>& done) {
    // A step of 0 lets the world take up finished work without moving its clock.
    for (; !done(); world.Step(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Comes before the wav path, which is built from its root.
  TempProfile profile;
  LogCapture log;
  engine::World world;
  engine::Object& object = engine::Object::Create("Player");
  const Path wav = profile.Root() / "voice.wav";
  int endings = 0;
};

TEST_F(Playback, SoundsAreMixedAtTheirOwnRatesUntilTheyEndOrStop) {
  auto& slow = object.Add<AudioSource>();
  auto& loud = object.Add<AudioSource>();
  slow.SetVolume(0.5);
  slow.Play(std::make_shared<Sound>(Sound{24000, 1, {0.5, 1}}));
  loud.Play(std::make_shared<Sound>(Sound{48000, 2, {0.125, 1, -0.125, 0, 1, 1}}));
  // At 48000 the slow sound is 0.5, then 0.75 halfway to its next sample; half volume gives 0.25
  // and 0.375 on both sides. Adding the loud one gives 0.375, 1.25 held to 1, 0.25 and 0.375.
  EXPECT_THAT(Heard(2), ElementsAre(0.375, 1, 0.25, 0.375));

  // The loud sound still has a frame of ones left, which would be heard below if disabling did not
  // stop it.
  loud.SetEnabled(false);
  EXPECT_THAT(Heard(1), Each(testing::FloatEq(0.5)));
  // Uses up the tail of the slow sound, so that the next frames must be silent.
  Heard(2);
  EXPECT_THAT(Heard(4), Each(0));
}

TEST_F(Playback, AVideoFollowsTheClockToItsEndOrRoundAgain) {
  VideoPlayer& player = AddPlayer();
  const auto shown = [&] { return NumberOn(player.target->ReadPixels()); };
  player.Play();
  // The first picture is there as soon as Play returns, before any step.
  EXPECT_THAT(player.target->ReadPixels(), IsLopsided(5));
  StepTenths(5);
  EXPECT_EQ(shown(), 15);
  EXPECT_EQ(player.Frame(), 15);
  EXPECT_EQ(player.FrameCount(), 30);

  // This reaches 1.2 seconds, past the end at 1, so the player stops and holds the last frame.
  StepTenths(7);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(shown(), 29);

  player.looping = true;
  player.Play();
  // Play began again from the start, so 1.2 seconds wrap round to 0.2, and 0.2 * 30 is frame 6.
  StepTenths(12);
  EXPECT_EQ(shown(), 6);
  object.SetActive(false);
  EXPECT_FALSE(player.IsPlaying());
  // The one ending is from the first run. Neither looping nor deactivating the object counts.
  EXPECT_EQ(endings, 1);
}

TEST_F(Playback, AVideosSoundKeepsUpWithItsPicturesAndCanBeMuted) {
  VideoPlayer& player = AddPlayer();
  ReplaceFile(wav, EncodeWav(Click(0.6, 1)));
  MergeMovieAndVoice(player.Source(), wav, profile.Root() / "merged.mp4");
  player.SetSource(profile.Root() / "merged.mp4");
  player.looping = true;
  player.Play();
  world.Step(0.25);
  world.Step(0.25);
  // Nothing was mixed during the two steps, so the sound has to skip ahead to the pictures, at 0.5
  // seconds. The click at 0.6 is then 0.1 away.
  EXPECT_NEAR(LoudestMoment({Speaker::Frequency, Speaker::Channels, Heard(9600)}), 0.1, 0.005);

  player.muted = true;
  // One second brings the loop back to 0.5, so the next 24000 frames would contain the click if it
  // were not muted.
  StepTenths(10);
  EXPECT_THAT(Heard(24000), Each(0));
}

TEST_F(Playback, AVideoComesFromAnAddressOrSaysWhyNot) {
  VideoPlayer& player = AddPlayer();
  // The replies are used in order: the first request gets the movie, the second a 404.
  const LoopbackServer server({Reply::Ok(*ReadTextFile(player.Source())), Reply::Status(404)});
  player.SetSource(server.Url("/movie.mp4"));
  player.Play();
  // Also ends when loading fails, so the test goes on to its checks instead of waiting for the
  // time-out.
  StepUntil([&] { return player.IsPlaying() || endings > 0; });
  EXPECT_THAT(player.target->ReadPixels(), IsLopsided(5));

  player.Stop();
  // Playing after Stop asks the server again and gets the 404, which counts as an ending.
  player.Play();
  StepUntil([&] { return endings > 0; });
  // A photo is a readable file but no movie, and its failure is reported before Play returns.
  player.SetSource(Portraits()[0]);
  player.Play();
  EXPECT_EQ(endings, 2);
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("404"), HasSubstr("Cannot read the movie")));
}

TEST_F(Playback, AFileStandsInForTheMicrophoneInStepWithTheClock) {
  ReplaceFile(wav, EncodeWav(Click(1.1, 1.2, 16000)));
  host::CurrentSettings().Set("audio.microphone", wav);
  // Time that passes before the microphone opens must not count towards its position.
  world.Step(7);
  const auto microphone = Microphone::Open(1, 48000);
  EXPECT_EQ(Microphone::DeviceName(), "voice.wav");
  // One second at the file's own rate of 16000, not at the 48000 asked for.
  EXPECT_EQ(microphone->Length(), 16000);
  EXPECT_EQ(microphone->Position(), 0);

  world.Step(1.25);
  // 1.25 seconds are 20000 samples, and the buffer of 16000 has wrapped round to 4000.
  EXPECT_EQ(microphone->Position(), 4000);
  Sound lastHalfSecond{16000, 1, std::vector<float>(8000)};
  // Reading 8000 samples from 12000 runs over the end of the buffer to 4000, the newest sample.
  // That covers 0.75 to 1.25 seconds, so the click at 1.1 lies 0.35 in.
  microphone->Read(lastHalfSecond.samples, 12000);
  EXPECT_NEAR(LoudestMoment(lastHalfSecond), 0.35, 0.003);
}

TEST_F(Playback, ThereIsNoMicrophoneWithoutAWindowOrAGoodFile) {
  for (const char* setting : {"", "none"}) {
    host::CurrentSettings().Set("audio.microphone", setting);
    EXPECT_FALSE(Microphone::DeviceName());
    EXPECT_FALSE(Microphone::Open(1, 48000));
  }
  host::CurrentSettings().Set("audio.microphone", wav);
  // This test never writes the file. Only this attempt is logged; the two settings above fail
  // silently.
  EXPECT_FALSE(Microphone::Open(1, 48000));
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("voice.wav")));
}

TEST_F(Playback, TheCameraFileComesBeforeTheSystemsDevicesAndNoneLeavesNoCamera) {
  // Whatever devices this machine has, the setting decides what comes before them.
  const std::size_t devices = ListDeviceCameras().size();
  host::CurrentSettings().Set("video.camera", "none");
  EXPECT_THAT(ListCameras(), testing::IsEmpty());
  host::CurrentSettings().Set("video.camera", "");
  EXPECT_EQ(ListCameras().size(), devices);

  host::CurrentSettings().Set("video.camera", Portraits()[0].string());
  std::vector<CameraPtr> cameras = ListCameras();
  ASSERT_EQ(cameras.size(), devices + 1);
  Camera& file = *cameras.front();
  EXPECT_FALSE(file.IsFrontFacing());
  // A camera made from a file takes the size of its picture.
  EXPECT_EQ(file.PhotoResolution(), IVec2(512, 600)) << "Known before it starts";
  file.Start();
  const Picture preview = file.Preview();
  EXPECT_EQ(preview.Size(), IVec2(512, 600));
  EXPECT_EQ(file.Capture(), preview);
  file.Stop();
  EXPECT_THROW(file.Capture(), std::runtime_error);
  file.Start();
  EXPECT_EQ(file.Preview(), preview) << "Again after a stop";

  host::CurrentSettings().Set("video.camera", (profile.Root() / "gone.jpg").string());
  // The old list is replaced here, so the reference taken from it above must not be used any more.
  cameras = ListCameras();
  ASSERT_EQ(cameras.size(), devices + 1);
  // A missing file is still listed, and the error comes only when the camera starts.
  EXPECT_THROW(cameras.front()->Start(), std::runtime_error);
  EXPECT_FALSE(cameras.front()->IsRunning());
}

TEST_F(Playback, TheSoundDriverDrivesBothDevices) {
  host::CurrentSettings().Set("audio.driver", "dummy");
  const auto voice = Speaker::Current().Play(std::make_shared<Sound>(Tone(440, 1)), 1);
  const auto microphone = Microphone::Open(1, 48000);
  ASSERT_TRUE(microphone);
  EXPECT_TRUE(Microphone::DeviceName());
  // The steps add no time, so both positions can advance only through the driver.
  StepUntil([&] { return voice->seconds > 0 && microphone->Position() > 0; });
}

}  // namespace
}  // namespace media

/*
 * Saves scenes and exports them as movies and GIFs, then decodes the files and compares them with
 * stills drawn straight from the scene. A movie goes from BeginMovie() through RecordVideoFrame()
 * to CloseMovie(), which waits for the recorder to hand over its file; a GIF is finished as soon
 * as its end call returns. Sound is fed in through a microphone file and merged into the movie
 * afterwards. The remaining tests cover files that cannot be written, a missing microphone and
 * recordings that are thrown away.
 */
#include <thread>

#include "core/hooks.h"
#include "core/lambda_delay.h"
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/engine/random.h"
#include "platform/media/picture_codec.h"
#include "platform/media/sound.h"
#include "scene/encode/video_tile.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"
#include "tools/head-sheet/caption_studio.h"
#include "tools/keyframes/keyframes.h"

namespace {

using test::Psnr;

constexpr float FrameTime = 1.0f / 30;
// At 30 frames per second this makes a loop of 4 seconds.
constexpr int LoopFrames = 120;
constexpr IVec2 Size{256, 300};

class Export : public test::CoreFixture {
 protected:
  // A fixed seed lets what the scene draws by chance come out alike from run to run.
  Export() { engine::Random::Seed(1); }
  // Each test must log exactly what it has allowed, which is nothing unless it says otherwise.
  void TearDown() override { EXPECT_THAT(log.Failures(), allowedFailures); }

  void OpenPortrait() {
    studio.Open(test::Portraits()[0]);
    std::vector<std::string> handles;
    for (const auto& handle : studio.Controls().ControlHandles) handles.push_back(handle.name);
    const Keyframes animation = Keyframes::Load(AssetPath("animations/double_take.keys"));
    // The tracks are baked in the order of the names given, so the names are taken from the
    // studio's own handles.
    scene.GetChar(0).AssignControlTracks(animation.Bake(handles, scene.GetLoopFrequency()));
    // Adds the caption to the scene's data; ShowCaptions() is what turns it into a box in the
    // studio.
    scene.CreateText(
        {.text = "WAIT, WHAT?", .position = {0, -0.7f}, .size = {620, 140}, .times = {1.4f, 3}});
  }

  void ShowCaptions() {
    for (const TextObjectStore& caption : scene.GetTexts()) {
      studio.AddCaption(caption.text, caption.position, caption.size).SetTimes(caption.times);
    }
  }

  void ShowLopsided() {
    scene.SetupFromTexture(std::make_shared<render::Texture>(test::Lopsided(128, 128)));
  }

  Picture Still(IVec2 size = Size) {
    return scene.CreateSceneTexture(HeadScene::WholeScene, size.x, size.y, true, true)->Pixels();
  }

  void Pose(int frame) {
    // The time is set before the text is updated, so that the captions match the frame about to be
    // drawn.
    studio.SetAnimCurrentTime(frame * FrameTime, FrameTime, true, true, false);
    studio.Update3DTextForRendering();
  }

  /// Plays one loop as an export does, with a frame of the app after each of its own.
  void PlayLoop(const std::function<void(int frame)>& record) {
    for (int frame = 0; frame < LoopFrames; ++frame) {
      Pose(frame);
      record(frame);
      // Steps the app only after the frame is recorded, as the next Pose() sets its own time
      // anyway.
      StepFrames();
    }
  }

  void BeginMovie(const HeadScene::MovieParams& params) {
    scene.BeginCreateMov(params, [this](const Path& file) { movies.push_back(file); });
  }

  Path CloseMovie() {
    scene.CloseRecorderInstance();
    // Closing twice must do no harm; the single entry expected in movies below shows that the
    // callback ran once.
    scene.CloseRecorderInstance();
    while (scene.GetRecorderInstance()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // The recorder finishes through the main thread's queue, so without draining it here the
      // wait would not end. The step of 0 runs a frame without letting time pass.
      QV::MainThreadQueue::Drain();
      world.Step(0);
    }
    scene.EndCreateMov();
    EXPECT_THAT(movies, testing::SizeIs(1));
    // Empties the list, so that a second movie in the same test is counted from zero again.
    return std::exchange(movies, {}).at(0);
  }

  void UseMicrophone(const media::Sound& sound) {
    ReplaceFile(profile.Root() / "microphone.wav", media::EncodeWav(sound));
    host::CurrentSettings().Set("audio.microphone", (profile.Root() / "microphone.wav").string());
  }

  static Path Merged(const Path& movie) {
    // Read as soon as the call returns, so the callback has to run before that.
    bool merged = false;
    HeadScene::MergeCompletedVideoAndAudio(movie, [&](bool success) { merged = success; });
    EXPECT_TRUE(merged);
    return HeadScene::GetMergedVideoPath();
  }

  /// The frames show what the scene does, and the last leads into the first like any other.
  void ExpectLoop(const std::vector<Picture>& frames, double leastPsnr) {
    ASSERT_EQ(frames.size(), LoopFrames);
    // With 30 added, the highest is 115, still inside the 120 frames.
    for (const int frame : {0, 30, 50, 85}) {
      Pose(frame);
      const Picture still = Still();
      EXPECT_GT(Psnr(frames[frame], still), leastPsnr) << frame;
      // A frame must look more like its own moment than the one a second later does, which catches
      // a movie that stands still or lags.
      EXPECT_GT(Psnr(frames[frame], still), Psnr(frames[frame + 30], still)) << frame;
    }
    EXPECT_GT(Psnr(frames.back(), frames.front()), leastPsnr);
  }

  test::LogCapture log;
  testing::Matcher<std::vector<std::string>> allowedFailures = testing::IsEmpty();
  CaptionStudio studio;
  // Refers into the studio, which therefore has to be declared before it.
  HeadScene& scene = studio.Scene();
  std::vector<Path> movies;
};

TEST_F(Export, ASavedScenePlaysAsItDidAndHasItsThumbnails) {
  OpenPortrait();
  // Switches off the idle motion, so that two plays can be compared picture by picture.
  studio.Playback().host.idles = [] { return false; };
  const auto play = [&] {
    std::vector<Picture> frames;
    for (const float time : {0.0f, 0.9f, 1.7f, 2.8f}) {
      studio.SetAnimCurrentTime(time, 0, false, true, true);
      frames.push_back(Still());
    }
    return frames;
  };
  const std::vector<Picture> before = play();
  // A copy, because the scene is reset and its texts are deleted before the comparison.
  const std::vector<TextObjectStore> texts = scene.GetTexts();
  ShowCaptions();
  scene.Save();

  const Path file = scene.GetScenePath();
  scene.Reset();
  scene.DeleteTexts();
  // Drops the textures held in memory, so that the photo has to come from the saved file.
  QV::ImageStore::PruneAllTextureReferences();
  ASSERT_TRUE(scene.Load(file, true, false, false));
  studio.Playback().SetScene(scene, false);
  EXPECT_EQ(scene.GetTexts(), texts);
  const std::vector<Picture> after = play();
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_GT(Psnr(after[i], before[i]), 40) << i;
  // Shows that the comparison above can tell two moments apart.
  EXPECT_LT(Psnr(after[0], after[2]), 40) << "The face moves";

  // The thumbnails include the captions, so the stills drawn to compare them with need them too.
  studio.ShowTextForRendering(true);
  QV::VideoTile tile;
  ASSERT_TRUE(tile.Load(scene.GetSceneAnimThumbPath()));
  ASSERT_EQ(tile.GetFrameCount(), 30);
  for (const int frame : {0, 7, 15, 29}) {
    tile.SetFrame(frame, false);
    // The thumbnail has its own time step, longer than a frame of a movie.
    studio.SetAnimCurrentTime(frame * scene.GetAnimThumbDt(), 0, false, true, true);
    EXPECT_GT(Psnr(tile.GetPixels32(), Still({123, 144})), 23) << frame;
  }
  const Picture thumb = media::LoadPicture(scene.GetSceneThumbPath()).value();
  // play() left the scene at 2.8 seconds before it was saved, and the still thumbnail shows that
  // moment.
  studio.SetAnimCurrentTime(2.8f, 0, false, true, true);
  EXPECT_GT(Psnr(thumb, Still({218, 256})), 27);
}

// The store encodes a large photo anew; the new scene must already show what its file will.
TEST_F(Export, ANewSceneOfALargePhotoLooksAsItWillWhenOpenedAgain) {
  studio.Open(test::Portraits()[1]);
  // The ending marks a photo that was encoded anew. Without it the test would prove nothing, so it
  // stops here.
  ASSERT_THAT(scene.GetBGImageChecksum(), testing::EndsWith("-rc"));
  studio.Playback().host.idles = [] { return false; };
  studio.SetAnimCurrentTime(0, 0, false, true, true);
  const Picture fresh = Still();
  scene.Save();

  const Path file = scene.GetScenePath();
  scene.Reset();
  QV::ImageStore::PruneAllTextureReferences();
  ASSERT_TRUE(scene.Load(file, true, false, false));
  studio.Playback().SetScene(scene, false);
  studio.SetAnimCurrentTime(0, 0, false, true, true);
  // Both pictures come from the same stored photo and the same pose, so they must agree to the
  // last bit.
  EXPECT_TRUE(Still().pixels == fresh.pixels);
}

TEST_F(Export, AMovieHoldsOneSeamlessLoop) {
  OpenPortrait();
  ShowCaptions();
  QV::Hooks::Current().useHighRes = [] { return true; };
  const float sizeOnScreen = scene.GetSceneCamera()->orthographicSize;
  studio.ShowTextForRendering(false);
  studio.Playback().PrepForLoopableRecord(FrameTime, false, false);

  BeginMovie({.size = Size, .fps = 30});
  // High resolution draws at twice the size, 512 by 600, and the movie still comes out at 256 by
  // 300.
  EXPECT_EQ(scene.GetRenderTarget()->Size(), 2 * Size);
  // Times are in nanoseconds, so frame 30 is stamped with 1e9.
  PlayLoop([&](int frame) { scene.RecordVideoFrame(frame * FrameTime * 1e9f, true); });
  const Path movie = CloseMovie();

  EXPECT_EQ(test::Probe(movie, "stream=codec_name,width,height,nb_read_frames"),
            "h264 256 300 120");
  EXPECT_NEAR(std::stod(test::Probe(movie, "format=duration")), 4, 0.01);
  ExpectLoop(test::DecodeFrames(movie), 29);
  // Recording borrows the scene's camera and has to give it back with its old size, enabled and
  // without a target.
  EXPECT_EQ(scene.GetSceneCamera()->orthographicSize, sizeOnScreen);
  EXPECT_TRUE(scene.GetSceneCamera()->IsEnabled() && !scene.GetSceneCamera()->target);
}

TEST_F(Export, AGifHoldsOneSeamlessLoop) {
  OpenPortrait();
  ShowCaptions();
  studio.ShowTextForRendering(false);
  studio.Playback().PrepForLoopableRecord(FrameTime, false, false);
  // An odd moment, to show that beginning a GIF leaves the clock where it was.
  studio.Clock().time = 0.5f;

  const Path gif = profile.Root() / "loop.gif";
  ASSERT_TRUE(scene.BeginCreateAnimGif(
      {.size = Size, .filePath = gif, .minTolerance = 8, .maxTolerance = 12}));
  EXPECT_EQ(studio.Clock().time, 0.5f);
  PlayLoop([&](int) { ASSERT_TRUE(scene.AnimGifAddFrame(FrameTime)); });
  ASSERT_TRUE(scene.EndCreateAnimGif());

  // GIF delays are in hundredths of a second, and a thirtieth is 3.33 of them. Rounding each down
  // to 3 would make the loop 3.6 seconds long, so the remainder has to be carried from frame to
  // frame.
  EXPECT_EQ(test::Probe(gif, "stream=width,height,nb_read_frames:format=duration"),
            "256 300 120 4.000000");
  ExpectLoop(test::DecodeFrames(gif), 29);

  // A width of -1 is worked out from the height; the result is held against a still of 256 by 300.
  ASSERT_TRUE(scene.CreateSceneGIFFile(HeadScene::WholeScene, -1, Size.y, true, gif));
  EXPECT_GT(Psnr(test::DecodeFrames(gif).at(0), Still()), 29);
}

TEST_F(Export, AFileThatCannotBeWrittenIsAnswered) {
  ShowLopsided();
  allowedFailures = testing::_;
  // A plain file stands where the path below needs a folder, so the GIF cannot be created.
  ReplaceFile(profile.Root() / "file", {});
  EXPECT_FALSE(scene.BeginCreateAnimGif({.size = Size, .filePath = profile.Root() / "file/a.gif"}));
  // After a failed start, adding a frame is refused and no render target is left behind.
  EXPECT_FALSE(scene.AnimGifAddFrame(FrameTime));
  EXPECT_EQ(scene.GetRenderTarget(), nullptr);

  remove_all(host::CurrentFolders().cache);
  // The cache folder becomes a file as well, so the movie has nowhere to go. Its callback still
  // runs once, with an empty path.
  ReplaceFile(host::CurrentFolders().cache, {});
  BeginMovie({.size = Size, .fps = 30});
  scene.RecordVideoFrame(0, true);
  EXPECT_EQ(CloseMovie(), Path());

  // Optional, to tell a callback that reports failure from one that never ran.
  std::optional<bool> merged;
  HeadScene::MergeCompletedVideoAndAudio({}, [&](bool success) { merged = success; });
  EXPECT_EQ(merged, false);
}

TEST_F(Export, AClickIsHeardWithItsPicture) {
  ShowLopsided();
  // The click comes at 1 second, which is frame 30, just when the photo is hidden.
  UseMicrophone(test::Click(1, 2));
  BeginMovie({.size = {128, 128}, .recordAudio = true});
  scene.GetAudioStreamer()->StartRecording(&QV::PitchShiftSettings::PresetDefault);

  // The recording starts some frames after the microphone, and the photo goes at the click.
  constexpr int Skipped = 9, ClickFrame = 30;
  for (int frame = 0; frame < 50; ++frame, world.Step(FrameTime)) {
    scene.GetBGImageInstance()->Owner().SetActive(frame != ClickFrame);
    render::RenderCameras();
    // The movie's time starts at 0 on frame 9, so the photo goes at (30 - 9) / 30 = 0.7 seconds.
    // The sound has to lose the same 0.3 seconds at its start.
    if (frame >= Skipped) scene.RecordVideoFrame((frame - Skipped) * FrameTime * 1e9f, false);
  }
  const Path merged = Merged(CloseMovie());

  const std::vector<Picture> frames = test::DecodeFrames(merged);
  EXPECT_THAT(frames.front(), test::IsLopsided(6));
  const auto dark =
      std::ranges::find_if(frames, [](const Picture& frame) { return frame.At(100, 20).r < 128; });
  // Picture and sound may differ by one frame at most.
  EXPECT_NEAR(test::LoudestMoment(test::DecodeSound(merged)), (dark - frames.begin()) * FrameTime,
              FrameTime);
}

TEST_F(Export, WithoutAMicrophoneTheMovieHasNoOldVoice) {
  ShowLopsided();
  UseMicrophone(test::Tone(440, 1));
  scene.InitAudioStreamer();
  StepFrames(10);
  scene.EndAudioStreamer();
  // The old recording must really be there, or its absence from the movie would mean nothing.
  ASSERT_TRUE(exists(HeadScene::GetAudioStreamPath()));

  host::CurrentSettings().Set("audio.microphone", "none");
  allowedFailures = testing::ElementsAre("No audio devices");
  BeginMovie({.size = {128, 128}, .recordAudio = true});
  scene.RecordVideoFrame(0, false);
  // The merge yields a movie with a video stream alone.
  EXPECT_EQ(test::Probe(Merged(CloseMovie()), "stream=codec_type"), "video");
}

TEST_F(Export, PrimingAndACancelledMovieDoNotDisturbTheNext) {
  ShowLopsided();
  UseMicrophone(test::Tone(440, 1));
  int discarded = 0;
  // remove() returns true only if the file existed, so an empty path or a missing file is not
  // counted.
  const auto discard = [&](const Path& file) { discarded += remove(file); };

  // A recorder made without BeginCreateMov() has no callback yet, so it is given one by hand.
  scene.CreateRecorderInstance(256, 256);
  scene.SetRecorderCallbackManually(discard);
  scene.RecordVideoFrame(0, false);
  scene.CloseRecorderInstance();
  scene.InitAudioStreamer();

  scene.BeginCreateMov({.size = {128, 128}, .recordAudio = true}, discard);
  scene.RecordVideoFrame(0, false);
  // Closed and ended without waiting, so the first two recorders may still be at work when the
  // next movie begins.
  scene.CloseRecorderInstance();
  scene.EndCreateMov();

  BeginMovie({.size = {64, 64}});
  // A logged failure also ends the wait, so that a file that never arrives does not hang the test.
  while (discarded < 2 && log.Failures().empty()) {
    QV::MainThreadQueue::Drain();
    world.Step(0);
  }
  scene.RecordVideoFrame(0, false);
  EXPECT_THAT(test::DecodeFrames(CloseMovie()), testing::ElementsAre(test::IsLopsided(6)));
  // The cancelled movie recorded sound, and the next one did not; neither the recording nor its
  // temporary file may remain.
  EXPECT_FALSE(exists(HeadScene::GetAudioStreamPath()) || exists(HeadScene::GetAudioTempPath()));
}

}  // namespace

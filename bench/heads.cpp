// From a photo to a moving head, and each frame after that.
#include <thread>

#include "bench/goal.h"
#include "bench/plain_dlib.h"
#include "core/core_services.h"
#include "core/hooks.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/storage.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_profile.h"
#include "tools/head-sheet/head_stage.h"

namespace {

constexpr IVec2 FrameSize = engine::Screen::DefaultSize;
constexpr float FrameTime = 1.0f / 30;

/// The first portrait, 1280 pixels high.
Picture Portrait() { return QV::ImageStore::ResampleImage(test::LoadPortrait(), {1092, 1280}); }

/// Its face seven times, in a picture of the screen's shape.
Picture Crowd() {
  // The face is 360 by 320, so two columns and four rows make 720 by 1280. Face 5 goes to x 360, y
  // 640, and the eighth place stays black.
  const Picture face = test::Crop(test::LoadPortrait(), {85, 240}, {360, 320});
  Picture crowd(2 * face.width, 4 * face.height, test::Black);
  for (int i = 0; i < 7; ++i) {
    for (int y = 0; y < face.height; ++y) {
      std::ranges::copy(face.Row(y), &crowd.At(i % 2 * face.width, i / 2 * face.height + y));
    }
  }
  return crowd;
}

// Fit must come before PlayFrame or ExportMovie, and Forget clears the way for another Fit. The
// stage is declared last, so it is destroyed before the services, the world and the profile.
class Studio {
 public:
  void Fit(const Picture& photo, int faces) {
    render::Texture texture(photo);
    _stage.Scene().CreateFromTexture(texture, true);
    _stage.CreateHeads();
    // Another number of faces would change the work for each frame, and the ratio would no longer
    // be the goal's.
    if (_stage.Scene().GetCharCount() != faces) throw std::runtime_error("A face was not found");
    // The scene must draw to a texture, as PlayFrame reads its pixels back from the render target.
    _stage.Scene().SetRenderToTex(true);
    _stage.Scene().SetupRenderTex(FrameSize.x, FrameSize.y);
    _stage.Strike(
        ParsePose("busy=Jaw:0,-0.6+MouthCornerLeft:0,0.8+EyebrowLeft:0,1+EyebrowRight:0,1+"
                  "HeadController:1,0.5"));
    _stage.Clock().previewing = true;
  }

  /// Poses, draws and reads back.
  void PlayFrame() {
    // Each call advances the playback by the same thirtieth of a second, however long the frame
    // really takes.
    _stage.Playback().UpdateCharacterPlayback({.timeDelta = FrameTime, .includeTicks = true});
    _stage.Scene().Render();
    _stage.Scene().GetRenderTarget()->ReadPixels(_frame);
  }

  /// Until the file is complete, so that the encoder's time counts.
  void ExportMovie(IVec2 size, int frames) {
    HeadScene& scene = _stage.Scene();
    _stage.Playback().PrepForLoopableRecord(FrameTime, false, false);
    // The callback deletes the finished movie, so rounds leave no files behind.
    scene.BeginCreateMov({.size = size, .fps = 1 / FrameTime},
                         [](const Path& file) { remove(file); });
    for (int frame = 0; frame < frames; ++frame) {
      _stage.SetAnimCurrentTime(frame * FrameTime, FrameTime, true, true, false);
      // The time is in nanoseconds: frame 30 is at one second, or 1e9.
      scene.RecordVideoFrame(frame * FrameTime * 1e9f, true);
    }
    scene.CloseRecorderInstance();
    // Closing does not finish the file at once, so this waits until the recorder is gone. The loop
    // holds the main thread, so it must drain the queue and step the world itself.
    while (scene.GetRecorderInstance()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      QV::MainThreadQueue::Drain();
      _world.Step(0);
    }
    scene.EndCreateMov();
  }

  void Forget() {
    _stage.Scene().Reset();
    _world.Step(0);
    // Files that an earlier Fit left here must not spare the next one any work.
    QV::Storage::DeleteAllFiles(QV::Storage::Folder::CharacterInt);
  }

 private:
  test::TempProfile _profile;
  engine::World _world;
  QV::CoreServices _services;
  HeadStage _stage;
  Picture _frame;
};

double MeasureFit() {
  Studio studio;
  const Picture photo = Portrait();
  // Covers the whole wait from photo to first picture: finding the face, making the head, drawing
  // and reading back.
  const auto firstFrame = [&] {
    studio.Fit(photo, 1);
    studio.PlayFrame();
  };
  // Forget runs before every round, the first included, so it must also work on a stage with no
  // heads yet.
  return bench::Ratio(firstFrame, bench::PlainDlibSearch(photo),
                      {.prepare = [&] { studio.Forget(); }});
}

double MeasureModelLoad() {
  // Nothing is called on the studio; it is here for the profile, world and services that it sets
  // up.
  const Studio studio;
  const auto load = [] {
    if (!QV::Facetrack::DlibLoad()) throw std::runtime_error("The face model did not load");
  };
  // Unloading first, untimed, makes each round load the model afresh.
  return bench::Ratio(load, bench::PlainDlibLoad, {.prepare = QV::Facetrack::DlibUnload});
}

// Takes a function rather than a picture because goals are constructed before main runs, and the
// photo should be loaded only when its goal is measured. Fitting is done before the timing starts.
double MeasureFrame(Picture (*photo)(), int faces) {
  Studio studio;
  studio.Fit(photo(), faces);
  return bench::Ratio([&] { studio.PlayFrame(); }, bench::Floor(FrameSize));
}

double MeasureMovie() {
  constexpr IVec2 Size{1072, 1424};
  constexpr int Frames = 60;
  Studio studio;
  studio.Fit(Portrait(), 1);
  // The option that allows this size also has each frame drawn at twice the size.
  QV::Hooks::Current().useHighRes = [] { return true; };
  // One floor for each frame of the movie, at the movie's size, so the ratio compares the whole
  // clip.
  const auto floors = [floor = bench::Floor(Size)] {
    for (int frame = 0; frame < Frames; ++frame) floor();
  };
  return bench::Ratio([&] { studio.ExportMovie(Size, Frames); }, floors, {.minRounds = 3});
}

const bench::Goal fit("fit", 3, MeasureFit);
// A limit below 1 asks for a gain: against 100 ms for the plain load, ours may take 25 ms.
const bench::Goal modelLoad("model-load", 0.25, MeasureModelLoad);
const bench::Goal frame("frame", 1.25, [] { return MeasureFrame(Portrait, 1); });
const bench::Goal crowd("crowd", 2.5, [] { return MeasureFrame(Crowd, 7); });
const bench::Goal movie("movie", 2.5, MeasureMovie);

}  // namespace

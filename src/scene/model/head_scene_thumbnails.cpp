// The still and the animated thumbnail that go with a scene's file.
#include <algorithm>
#include <cmath>

#include "core/image_tools.h"
#include "core/perf.h"
#include "core/picture_bounds.h"
#include "platform/base/scope_exit.h"
#include "scene/encode/video_tile.h"
#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"
#include "tuning/record/tunables.h"

namespace {

// Keeps a very narrow photo from getting a tile 1 or 2 pixels wide.
constexpr int SmallestAnimThumbSide = 3;
/// A frame is blurred when a handle moves further than this during it.
constexpr float BlurAbove = 0.05f;

/// The weighted sum of renders, at half their size.
class Exposure {
 public:
  // The size is that of the result; the renders passed to Add must be twice as wide and high.
  explicit Exposure(IVec2 size) : _size(size), _sum(size.x * size.y) {}

  // The weights given between two calls of Develop should add up to 1, or the picture comes out
  // too dark or too bright.
  void Add(const render::RenderTexture& target, float weight) {
    target.ReadPixels(_render);
    QV::ImageStore::DownsampleAccumulatImage2x2RGB(_render.pixels, _render.Size(), _sum, {0, 0},
                                                   _size.x, weight);
  }

  /// Starts the next one too.
  Picture Develop() {
    Picture picture(_size.x, _size.y);
    std::ranges::transform(_sum, picture.pixels.begin(), [](Color sum) {
      // Clamped before rounding, so that the value fits a byte: 0.25 becomes 63.75 and then 64,
      // and 1.2 becomes 255.
      const glm::u8vec3 levels = glm::round(255.0f * glm::clamp(Vec3(sum), 0.0f, 1.0f));
      return Rgba8{levels.r, levels.g, levels.b, 255};
    });
    std::ranges::fill(_sum, Color());
    return picture;
  }

 private:
  IVec2 _size;
  std::vector<Color> _sum;
  Picture _render;
};

/// Lends the clock to a scene, which need not be the one on the screen, and puts it back.
class BorrowedClock {
 public:
  // The host's time is read before the scene and its loop length are swapped in. The members are
  // initialised in the order of their declaration, so that order matters.
  BorrowedClock(SceneHost& host, HeadScene& scene)
      : _host(host),
        _time(host.GetAnimCurrentTime()),
        _length(std::exchange(host.Clock().loopLength, scene.GetAnimationLoopLength())),
        _rate(std::exchange(host.Clock().sampleFrequencyHertz, scene.GetLoopFrequency())) {
    host.Playback().SetScene(scene, false);
  }

  // Undoes the loan in steps: the host is first posed at the old time, capped to the length it
  // reports at that moment, and the clock's own fields follow. They come last so that the clock
  // ends with the uncapped time and its former length.
  ~BorrowedClock() {
    _host.Playback().CleanupAfterLoopRecord();
    _host.SetAnimCurrentTime(std::min(_time, _host.GetAnimLength()), 0, false, true, true);
    Script_LoopProgressionBar& clock = _host.Clock();
    clock.exporting = false;
    clock.time = _time;
    clock.loopLength = _length;
    clock.sampleFrequencyHertz = _rate;
  }

 private:
  SceneHost& _host;
  float _time, _length, _rate;
};

/// Plays the scene, which is set up at twice the tile's size, into the tile. Answers the seconds
/// between its frames.
float Film(HeadScene& scene, const HeadScene::VideoTileParams& params, QV::VideoTile& tile) {
  SceneHost& host = SceneHost::Current();
  const BorrowedClock borrowed(host, scene);
  const float loopLength = host.GetAnimLength();
  const float end = std::min(params.startTime + params.length, loopLength);
  // Two seconds in 20 frames give 0.1 between frames. With a motionBlur of 3 and a pad of 1, a
  // step is 0.1 / 5 = 0.02, so a blurred frame is exposed at 0, 0.02, 0.04 and 0.06, and the rest
  // of its time goes unseen.
  const float dt = (end - params.startTime) / params.frames;
  const float step = dt / (params.motionBlur + params.motionBlurPad + 1);
  host.Playback().PrepForLoopableRecord(step, true, false);

  Exposure exposure({tile.GetWidth(), tile.GetHeight()});
  for (int frame = 0; frame < params.frames; ++frame) {
    const float time = params.startTime + frame * dt;
    host.SetAnimCurrentTime(time, step, true, true, true);
    host.DoFinalCameraUpdateWithPoseOffsets();

    // A frame with little movement is rendered once at full weight, which saves the other renders;
    // a blurred one shares the weight equally.
    const int renders = host.Playback().GetMaxDelta(dt) > BlurAbove ? params.motionBlur + 1 : 1;
    for (int i = 0; i < renders; ++i) {
      // The first render uses the time already set above, after which the camera got its pose
      // offsets.
      if (i > 0) host.SetAnimCurrentTime(time + i * step, step, true, false, true);
      scene.Render();
      exposure.Add(*scene.GetRenderTarget(), 1.0f / renders);
    }
    tile.AddFrame(exposure.Develop());
  }
  return dt;
}

}  // namespace

// Writes both files, then notes their sizes and the frame time in _thumbs. The text goes back to
// its on-screen form on leaving, also when something throws.
void HeadScene::SaveThumbnails() {
  SceneHost& host = SceneHost::Current();
  host.ShowTextForRendering(true);
  const ScopeExit showText([&] { host.ShowTextForUI(); });

  const IVec2 still = GetSceneThumbDims();
  CreateSceneJPGFile(WholeScene, still.x, still.y, true, Tuner::Data.ThumbnailJpgQuality,
                     GetSceneThumbPath());

  // Other apps decode a frame whole, and refuse larger ones: a wide photo gets a lower one.
  const IVec2 tile = QV::PictureBounds::FitAnimatedFrame(
      glm::max(SizeFor(WholeScene, -1, AnimThumbHeight), SmallestAnimThumbSide));
  // Rounded, then held between 1 and AnimThumbMaxFrames below, so a scene without a loop still
  // gets one frame and Film does not divide by zero.
  const int frames = static_cast<int>(std::lround(_loopLengthSeconds * AnimThumbMaxFPS));
  const float dt =
      CreateSceneVideoTileFile({.width = tile.x,
                                .height = tile.y,
                                .frames = std::max(std::min(frames, AnimThumbMaxFrames), 1),
                                .length = _loopLengthSeconds,
                                .motionBlur = AnimThumbBlurFrames,
                                .motionBlurPad = AnimThumbBlurPadFrames,
                                .quality = AnimThumbQuality},
                               GetSceneAnimThumbPath());
  _thumbs = {still.x, still.y, "VT", tile.x, tile.y, dt};
}

// A width of -1 has SizeFor derive it from the photo: an aspect of 1.5 and a height of 200 give
// 300 by 200.
IVec2 HeadScene::GetSceneThumbDims() const {
  return SizeFor(WholeScene, -1, Tuner::Data.SceneThumbHeight);
}

float HeadScene::CreateSceneVideoTileFile(const VideoTileParams& params, const Path& path) {
  SceneHost& host = SceneHost::Current();
  if (Perf::GetUnloadStuffWhenRecordingMovies()) host.FreeMemory();
  host.StoreBaselineCameraPoseValues();
  // Runs however the function is left: full textures return first, then the view, then the host's
  // baselines stored above.
  const ScopeExit restore([&, before = CurrentView()] {
    UndoDownsampleTextures();
    ReturnTo(before);
    host.RestoreBaselineCameraPoseValues();
  });

  const IVec2 size = SizeFor(params.character, params.width, params.height);
  // The scene is drawn at twice the tile's size because Exposure halves it, so the textures are
  // reduced with that doubled size in mind.
  DownsampleTextures(2 * size.x, 2 * size.y);
  DrawOffScreen(2 * size, params.character, params.crop);
  // Has to follow DrawOffScreen, which has just placed the camera that these values are read from.
  host.SetPoseCameraBaselines(_sceneCam->Owner().Position(), _sceneCam->orthographicSize);

  QV::VideoTile tile;
  tile.BeginCreate(size.x, size.y, params.quality);
  const float dt = Film(*this, params, tile);
  tile.EndCreate(path);
  return dt;
}

// clips SCRATCH: renders the storyboard into the asset folder, with the app's own heads and
// encoder. The folder SCRATCH takes the place of a user's data.
#include "core/core_services.h"
#include "platform/base/package.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/media/movie/mp4_recorder.h"
#include "tools/clips/storyboard.h"
#include "tools/head-sheet/head_stage.h"

namespace {

constexpr int FrameRate = 25;
constexpr float FrameLength = 1.0f / FrameRate;
// A second divides evenly into 40,000,000 nanoseconds a frame, so the timestamps gather no
// rounding error.
constexpr std::int64_t NanosecondsPerFrame = 1'000'000'000 / FrameRate;

/// The part of the photo that a frame shows, in the scene's world. It never leaves the photo.
Rect ViewOf(const HeadScene& scene, Framing framing, Vec2 frameSize) {
  const Rect face = scene.GetCharLandmarkWorldBounds(0);
  const Vec2 photo{2 * scene.GetImageAspect(), 2};
  Vec2 size = frameSize * framing.height * face.height / frameSize.y;
  // One factor shrinks both sides, which keeps the frame's proportions. A view of 1.2 by 2.4 on a
  // photo of 1.6 by 2 becomes 1 by 2.
  size *= std::min({1.0f, photo.x / size.x, photo.y / size.y});

  // How far the centre may stray from the photo's, which is the world's origin. In that example it
  // is 0.3 sideways and nothing up or down. The maximum keeps a rounding error from making it
  // negative, which would swap the clamp's bounds.
  const Vec2 room = glm::max(photo - size, 0.0f) / 2.0f;
  const Vec2 centre = glm::clamp(face.Center() + Vec2(0, framing.lift * face.height), -room, room);
  return Rect::FromCorners(centre - size / 2.0f, centre + size / 2.0f);
}

// Maps the view onto the overlay's 720 units. In a view 1 wide, a landmark 0.25 to the world's
// right of the centre lands at x -180.
std::vector<Vec2> LandmarksIn(const Rect& view, const HeadScene& scene) {
  const Vec2 scale = Vec2(-1, 1) * Overlay::Width / view.width;  // The world's x grows to the left.
  std::vector<Vec2> landmarks;
  for (const Vec2& landmark : scene.GetChar(0).Landmarks) {
    landmarks.push_back((scene.LandmarkToWorld(landmark) - view.Center()) * scale);
  }
  return landmarks;
}

Picture DrawFrame(HeadStage& stage, Overlay& overlay, const Shot& shot, float time) {
  HeadScene& scene = stage.Scene();
  engine::World::Current().Step(FrameLength);
  stage.Strike(PoseAt(shot.beats, time, shot.seconds));

  const Rect view = ViewOf(scene, shot.framing(time), shot.size);
  // The camera takes half the height, and the same view places the landmarks, so marks and picture
  // stay aligned.
  scene.OverrideCamera(view.Center(), view.height / 2);
  overlay.Begin(
      scene.CreateSceneTexture(HeadScene::WholeScene, shot.size.x, shot.size.y, false, false));
  // The landmarks are a temporary that lives until this call returns, so a mark must not keep the
  // span.
  shot.mark({time, overlay, LandmarksIn(view, scene)});
  return overlay.Finish();
}

void Film(HeadStage& stage, const Shot& shot) {
  stage.Open(AssetPath(shot.portrait));
  // The framing and the landmarks both read face 0, so a portrait without one has to stop here.
  if (stage.Scene().GetCharCount() == 0) throw std::runtime_error("No face in " + shot.portrait);

  const Path file = AssetPath(shot.file);
  std::filesystem::create_directories(file.parent_path());
  Task<Path> written;
  {
    Overlay overlay(shot.size);
    media::Mp4Recorder recorder(file, {.size = shot.size, .frameRate = FrameRate});
    // Rounding saves a frame when the float product falls just short: 7.2 seconds give 180 frames.
    // The last one is at 7.16, so the end does not repeat the first frame of a loop.
    for (int frame = 0; frame < std::lround(shot.seconds * FrameRate); ++frame) {
      const Picture picture = DrawFrame(stage, overlay, shot, frame * FrameLength);
      recorder.CommitFrame(picture.pixels, frame * NanosecondsPerFrame);
    }
    written = recorder.FinishWriting();
  }
  // Asked for only after the recorder and the overlay are gone.
  written.Get();
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2) throw std::invalid_argument("The form is: clips SCRATCH");
  Log::SetConsole(Log::Console::Problems);
  const host::Profile profile(host::Folders::Inside(argv[1]));
  engine::World world;
  const QV::CoreServices services;
  HeadStage stage;
  // One stage serves all the shots in turn. A shot that fails ends the run, and the later ones are
  // not rendered.
  for (const Shot& shot : Storyboard()) Film(stage, shot);
} catch (const std::exception& error) {
  fmt::print(stderr, "clips: {}\n", error.what());
  return 1;
}

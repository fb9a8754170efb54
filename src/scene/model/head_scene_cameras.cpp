// A scene's cameras, and the textures that they draw into.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/perf.h"
#include "core/report.h"
#include "head/head_templates.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "scene/model/head_scene.h"

namespace {

struct CameraKind {
  const char* name;
  std::uint32_t layers;
  float depth;
  Color background;
};

// All draw before the post effect and the screens.
constexpr CameraKind BlendCamera{"BlendCamera", render::LayerBit(HeadTemplates::BlendLayer), -21,
                                 HeadTemplates::BlendBackground};
// The black background is a placeholder, because CreateSceneCam replaces it with _letterboxColor
// as soon as the camera exists.
constexpr CameraKind SceneCamera{
    "SceneCamera",
    render::LayerBit(HeadScene::SceneLayer) | render::LayerBit(HeadScene::PhotoLayer), -20,
    Rgb(0x000000)};

// Sets just what differs between kinds. Position, size and clip planes come later from Frame, and
// the target and enabled state from AttachRenderTextures, so a new camera is not ready until both
// have run.
render::Camera& CreateCamera(const CameraKind& kind) {
  engine::Object& object = engine::Object::Create(kind.name);
  object.SetRotation(Euler({0, 180, 0}));
  auto& camera = object.Add<render::Camera>();
  camera.cullingMask = kind.layers;
  camera.depth = kind.depth;
  camera.background = kind.background;
  return camera;
}

render::RenderTexturePtr CreateTarget(const char* name, IVec2 size, render::Filter filter) {
  auto target = std::make_shared<render::RenderTexture>(size);
  target->name = name;
  target->filter = filter;
  return target;
}

// Either camera may be absent, as the blend camera is during the live preview, so a null one is
// skipped. A disabled camera still gets its target.
void Aim(const engine::Ref<render::Camera>& camera, const render::RenderTexturePtr& target,
         bool drawsEachFrame) {
  if (!camera) return;
  camera->target = target;
  camera->SetEnabled(drawsEachFrame);
}

}  // namespace

// The photo spans -1 to 1 in height and plus or minus its aspect in width, so a ySize of 1 shows
// its full height and toShowWidth its full width. A photo of aspect 1.5 in a 1000 x 2000 view
// gives 1.5 / 0.5 = 3: without crop ySize is 3 and bars fill the rest, with crop it is 1 and the
// sides are cut off.
void HeadScene::SetupCameras(int width, int height, bool crop) {
  QV::Report::Assert(_bgImageTexture || _facetrackPreview);
  const float toShowWidth = GetImageAspect() / (static_cast<float>(width) / height);
  const float ySize = crop ? std::min(toShowWidth, 1.0f) : std::max(toShowWidth, 1.0f);
  Frame(_camOverride.value_or(Framing{{0, 0}, ySize}));
}

// The colour is kept as well as applied, since there may be no scene camera yet and CreateSceneCam
// reads it from here.
void HeadScene::SetLetterboxColor(Color color) {
  _letterboxColor = color;
  if (_sceneCam) _sceneCam->background = color;
}

void HeadScene::SetupCamerasForScreen() {
  SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
}

// Both cameras must share one framing, so that what the blend camera draws lines up with the scene
// camera's picture. The far plane depends on _facetrackPreview, so this has to run again after
// that changes.
void HeadScene::Frame(const Framing& framing) {
  for (const auto& camera : {_sceneCam, _blendCam}) {
    if (!camera) continue;
    camera->Owner().SetPosition(Vec3(framing.position, CameraDistance));
    camera->orthographicSize = framing.ySize;
    camera->nearClip = NearClipPlane;
    camera->farClip = _facetrackPreview ? FarClipPlaneFacetrackPreview : FarClipPlane;
  }
}

Vec2 HeadScene::LandmarkToWorld(Vec2 landmark) const {
  return PhotoToScene(landmark, GetImageAspect());
}

Vec2 HeadScene::WorldToLandmark(Vec2 world) const { return SceneToPhoto(world, GetImageAspect()); }

void HeadScene::CreateCameras() {
  _blendCam = CreateCamera(BlendCamera);
  // Only the heads read what it draws, and only where they are drawn themselves; the rest of the
  // target is left alone.
  _blendCam->area = [scene = engine::Ref(this), camera = _blendCam]() -> std::optional<Rect> {
    if (!scene || !camera) return std::nullopt;
    return scene->HeadsOnTarget(*camera);
  };
  // The blend camera must exist by now: this call ends in AttachRenderTextures, which gives both
  // cameras their targets.
  CreateSceneCam();
  if (engine::Object* wobbler = engine::Object::Find("CameraMasterNode")) {
    for (const auto& camera : {_sceneCam, _blendCam}) camera->Owner().SetParent(wobbler);
  }
}

// Projects the corners of each head's bounds and returns the pixel box around them, widened for
// rounding: a span from 10.3 to 20.2 becomes 9 to 22. Heads without bounds are passed over.
Rect HeadScene::HeadsOnTarget(const render::Camera& camera) const {
  // The box starts inside out, so the first point sets both ends. It uses lowest() because min()
  // of a float is the smallest positive value, which would be wrong for negative pixels.
  Vec2 min(std::numeric_limits<float>::max());
  Vec2 max(std::numeric_limits<float>::lowest());
  for (const auto& character : _chars) {
    const std::optional<Rect> bounds = character ? character->SceneBounds() : std::nullopt;
    if (!bounds) continue;
    const Vec2 low = bounds->Min(), high = bounds->Max();
    // At any depth the camera sees: a turned camera shifts what is nearer.
    for (const float z : {CameraDistance - FarClipPlane, CameraDistance + FarClipPlane}) {
      // All four corners are needed, since under a turned camera the outermost pixel need not come
      // from low or high.
      for (const Vec2& corner : {low, high, Vec2(low.x, high.y), Vec2(high.x, low.y)}) {
        const Vec2 pixel(camera.WorldToScreen(Vec3(corner, z)));
        min = glm::min(min, pixel);
        max = glm::max(max, pixel);
      }
    }
  }
  // Still inside out means that no head had bounds. Testing x is enough because both axes are
  // updated together.
  if (min.x > max.x) return {};
  // A pixel is drawn where its centre is covered; one more on each side leaves rounding out of it.
  return Rect::FromCorners(glm::floor(min) - 1.0f, glm::ceil(max) + 1.0f);
}

void HeadScene::CreateSceneCam() {
  DestroySceneCam();
  _sceneCam = CreateCamera(SceneCamera);
  _sceneCam->background = _letterboxColor;
  AttachRenderTextures();
}

void HeadScene::DestroySceneCam() { Discard(std::exchange(_sceneCam, nullptr)); }

// The targets go first, while the cameras and heads can still be told to let go of them.
void HeadScene::DestroyCameras() {
  DestroyRenderTextures();
  for (auto* camera : {&_sceneCam, &_blendCam, &_postEffectCamera}) {
    Discard(std::exchange(*camera, nullptr));
  }
}

// Render targets

void HeadScene::SetupRenderTex(int width, int height) {
  // A side of zero or less becomes 1, so 0 x 300 is created as 1 x 300.
  const IVec2 size = glm::max(IVec2(width, height), 1);
  // The last test notices that _renderToTex was switched since the targets were made, which calls
  // for new ones even at the same size.
  const bool upToDate =
      size == _renderSize && _blendRendTex && (_sceneRendTex != nullptr) == _renderToTex;
  if (upToDate || _facetrackPreview) return;

  // The old targets are let go before new ones are made, so the scene does not hold both sets at
  // once.
  DestroyRenderTextures();
  Log::Info("Creating render texture {} x {}", size.x, size.y);
  _renderSize = size;
  if (_renderToTex) _sceneRendTex = CreateTarget("scene rend tex", size, render::Filter::Bilinear);
  _blendRendTex = CreateTarget("blend rend tex", size, render::Filter::Point);
  AttachRenderTextures();
}

// The two savings multiply: with both on, a 1000 x 2000 screen gets targets of 125 x 250.
void HeadScene::SetupRenderTexForScreen() {
  const float scale =
      (Perf::HalfResBackBuffer(_performanceMode) ? 0.5f : 1) * (_memorySaverMode ? 0.25f : 1);
  const IVec2 size = glm::round(scale * Vec2(engine::Screen::Size()));
  SetupRenderTex(size.x, size.y);
}

// _renderSize keeps its old value, but the null _blendRendTex is enough to make the next
// SetupRenderTex build again.
void HeadScene::DestroyRenderTextures() {
  _sceneRendTex = _blendRendTex = nullptr;
  AttachRenderTextures();
}

// Brings the cameras and heads into line with the current fields. It must follow a change to the
// targets, to _renderToTex or to which cameras exist, and repeating it does no harm.
void HeadScene::AttachRenderTextures() {
  // A scene that was loaded only for its data must not wipe out the one on the screen.
  const bool hasPicture = !_destroyedResources && (_bgImageTexture || _facetrackPreview);
  const bool drawsEachFrame = hasPicture && !_drawsOnDemand;
  Aim(_sceneCam, _renderToTex ? _sceneRendTex : nullptr, drawsEachFrame);
  // Without a target the blend camera would draw on the screen.
  Aim(_blendCam, _blendRendTex, _blendRendTex && drawsEachFrame);
  for (const auto& character : _chars) character->SetRenderTextures(_blendRendTex, _blendRendTex);
}

// Makes no texture itself. After switching on, the scene camera has no target until SetupRenderTex
// has made one.
void HeadScene::SetRenderToTex(bool renderToTex) {
  _renderToTex = renderToTex;
  AttachRenderTextures();
}

void HeadScene::SetMemorySaverMode(bool memorySaverMode) {
  // The exchange returns the old value, so the targets are looked at again just when the mode
  // really changes.
  if (std::exchange(_memorySaverMode, memorySaverMode) != memorySaverMode)
    SetupRenderTexForScreen();
}

void HeadScene::SetPerformanceMode(bool performanceMode) {
  if (std::exchange(_performanceMode, performanceMode) != performanceMode)
    SetupRenderTexForScreen();
}

// A head as a wireframe: while it is edited, as a blink, and in the live preview of the camera.
#include <cmath>

#include "core/report.h"
#include "head/character.h"
#include "head/character_globals.h"
#include "head/head_hooks.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "tuning/record/tunables.h"

namespace {

constexpr float BlinkWireTime = 1;
// The most that one frame may take off the blink, so a slow frame can't swallow it: at 10 frames a
// second the blink takes 30 frames, or 3 seconds.
constexpr float LongestBlinkFrame = 1.0f / 30;
constexpr float BlinkWireStrength = 0.15f;

// The first is in pixels; the others are parts of the picture's shorter side.
constexpr float MinLineWidth = 1;
constexpr float LineBlendStartWidth = 0.00015f;
constexpr float LineBlendEndWidth = 0.04f;

/// The shaders' "_LineWidthD4P1": the width divided by 4, plus 1.
Vec4 LineWidth(IVec2 pictureSize, float lineBlend) {
  // On a 1920 x 1080 picture the side is 1080: start is 0.162, raised to 1 pixel, and end is 43.2.
  // A lineBlend of 0.5 is squared to 0.25, which gives 11.55 pixels and, packed for the shader,
  // 3.8875.
  const auto side = static_cast<float>(std::min(pictureSize.x, pictureSize.y));
  const float start = std::max(side * LineBlendStartWidth, MinLineWidth);
  const float end = std::max(side * LineBlendEndWidth, MinLineWidth);
  return {Vec3(Lerp(start, end, lineBlend * lineBlend) / 4 + 1), 0};
}

/// The length of the movement of all points together.
float Distance(const FaceLandmarks& from, const FaceLandmarks& to) {
  float squared = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    squared += glm::dot(to[i] - from[i], to[i] - from[i]);
  }
  return std::sqrt(squared);
}

}  // namespace

// Each call also counts the blink down by the frame's time, so a second call in one frame would
// shorten it. The preview is left alone because it draws _bcMesh through _renderer, and the last
// branch here would drop that mesh.
void Character::SetWireframe(bool wireframe, float lineBlend, int rendImgWidth, int rendImgHeight) {
  if (_destroyedResources || _facetrackPreview) return;
  if (ShroudObject) ShroudObject->SetWireframe(wireframe, lineBlend);

  const float blink = _blinkWireTimeRemain;
  // Runs down even while the full wireframe is shown, so a blink begun then may end unseen.
  _blinkWireTimeRemain = std::max(0.0f, blink - std::min(engine::Time::Delta(), LongestBlinkFrame));
  const IVec2 size(rendImgWidth, rendImgHeight);
  if (wireframe) {
    ShowWires(LineWidth(size, lineBlend), {0.5f, 0});
  } else if (_blinkWireTimeRemain > 0) {
    // Takes the value from before the countdown, so the first frame has the full strength. With
    // 0.5 left it is 0.5 * 0.5 * 0.15 = 0.0375.
    ShowWires(LineWidth(size, 0), {blink * blink * BlinkWireStrength, 0.5f});
  } else if (_bcMesh) {
    // _bcMesh is also the sign that wires are shown. Both holders let go of it, and the next
    // ShowWires builds it again from _regionMesh.
    _bcMesh.reset();
    _wiresRenderer->mesh.reset();
  }
}

// Only sets the clock; SetWireframe does the drawing. A call during a blink starts it afresh.
void Character::BlinkWireframe() {
  if (Tuner::Data.BlinkWireframe && !HeadHooks::Current().isRecordingPerformance()) {
    _blinkWireTimeRemain = BlinkWireTime;
  }
}

void Character::ShowWires(Vec4 lineWidth, Vec2 wireScaleOffset) {
  if (!_bcMesh) {
    _bcMesh = CharacterGlobals::Get().corners.MakeBlendMesh(*_regionMesh);
    WriteBarycentricMeshPositions();
    _wiresRenderer->mesh = _bcMesh;
  }
  for (const render::MaterialPtr& material : MaterialsOf(_wiresRenderer)) {
    material->SetVector("_LineWidthD4P1", lineWidth);
    material->SetVector("_WireScaleOffset", {wireScaleOffset, 0, 0});
  }
}

void Character::WriteBarycentricMeshPositions() {
  const HeadCorners& corners = CharacterGlobals::Get().corners;
  _bcMesh->SetVertices(corners.Spread(_regionMesh->Vertices()));
  if (_facetrackPreview) _bcMesh->SetUvs(1, corners.Spread(GetDeformProjUncroppedUVs()));
}

// The live preview

void Character::InitFacetrackPreview() {
  _facetrackPreview.emplace();
  HideCharacter();
  if (ShroudObject) ShroudObject->Owner().DestroyNow();
  if (HeadWrinklesObject) HeadWrinklesObject->DestroyNow();
  if (HeadWiresObject) HeadWiresObject->DestroyNow();

  _bcMesh = CharacterGlobals::Get().corners.MakePreviewMesh(*GetHeadset().BaseMesh);
  _renderer->mesh = _bcMesh;
  const auto wires = std::make_shared<render::Material>(GetHeadset().RegWireframeShader);
  wires->SetVector("_LineWidthD4P1", LineWidth(engine::Screen::Size(), 0));
  _renderer->materials = {wires};
}

void Character::UpdateFacetrackPreview(std::span<const Vec2> landmarks, int texWidth, int texHeight,
                                       bool /*mirror*/, const render::SampledPtr& tex) {
  if (_destroyedResources || !QV::Report::Assert(_facetrackPreview.has_value())) return;

  // Set first, because FollowTrackedFace normalizes the landmarks by it.
  _facetrackPreview->frameSize = {texWidth, texHeight};
  // Too few landmarks count as a lost face: Landmarks and the mesh stay as they were, and FadeDots
  // gets LostSpeed in place of a measured speed. Landmarks beyond the expected number are ignored.
  const bool isTracked = landmarks.size() >= Landmarks.size();
  const float speed = isTracked ? FollowTrackedFace(landmarks) : FacetrackPreview::LostSpeed;
  _facetrackPreview->FadeDots(speed, engine::Time::Delta());
  for (const render::MaterialPtr& material : MaterialsOf(_renderer)) {
    material->SetMainTexture(tex);
    material->SetFloat("_WireDot", _facetrackPreview->DotStrength());
  }
}

/// Answers how fast the face moved.
float Character::FollowTrackedFace(std::span<const Vec2> landmarks) {
  // One frame alone may be a false find.
  if (++_facetrackPreview->trackedFrames == 2) _renderer->SetEnabled(true);

  const FaceLandmarks before = Landmarks;
  std::ranges::copy(landmarks.first(Landmarks.size()), Landmarks.begin());
  QV::Facetrack::Normalize(Landmarks, _facetrackPreview->frameSize);
  LandmarksSetManually();
  DeformMeshToLandmarks(true, true);

  const float seconds = engine::Time::Delta();
  // A frame that took no time would divide by zero, so it counts as standing still.
  return seconds > 0 ? Distance(before, Landmarks) / seconds : 0;
}

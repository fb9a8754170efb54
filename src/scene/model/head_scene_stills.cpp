// Pictures of a scene, drawn off screen.
#include <algorithm>
#include <cmath>

#include "core/image_tools.h"
#include "core/perf.h"
#include "scene/model/head_scene.h"

namespace {

/// A picture of one head is this many times as high as its landmarks.
constexpr float HeadRoom = 1.15f;

int SuperSampling(IVec2 size) {
  if (std::max(size.x, size.y) <= Perf::GetMaxSuperSampleThumb(false) / 2) return 2;
  Log::Info("CreateSceneTexture: Too high resolution to super-sample");
  return 1;
}

}  // namespace

render::TexturePtr HeadScene::CreateSceneTexture(int character, int width, int height,
                                                 bool superSample, bool crop) {
  const std::optional<Framing> head =
      character >= 0 ? std::optional(FramingOf(character)) : std::nullopt;
  if (width < 0) width = head ? height : static_cast<int>(std::lround(GetImageAspect() * height));
  const IVec2 size(width, height);
  const IVec2 drawn = size * (superSample ? SuperSampling(size) : 1);

  const Framing before{_sceneCam->Owner().Position(), _sceneCam->orthographicSize};
  const bool wasRenderingToTex = _renderToTex;
  SetRenderToTex(true);
  SetupRenderTex(drawn.x, drawn.y);
  if (head) {
    Frame(*head);
  } else {
    SetupCameras(drawn.x, drawn.y, crop);
  }
  Render();
  Picture picture = _sceneRendTex->ReadPixels();

  SetRenderToTex(wasRenderingToTex);
  SetupRenderTexForScreen();
  Frame(before);

  if (drawn != size) picture = QV::ImageStore::ResampleImage(picture, size);
  for (Rgba8& pixel : picture.pixels) pixel.a = 255;
  return std::make_shared<render::Texture>(std::move(picture),
                                           render::TextureOptions{render::TextureFormat::Rgb});
}

void HeadScene::Render() {
  for (const auto& camera : {_normalCam, _albedoCam}) {
    if (camera && camera->target) camera->Render();
  }
  _sceneCam->Render();
}

HeadScene::Framing HeadScene::FramingOf(int character) const {
  const Rect bounds = GetCharLandmarkWorldBounds(character);
  return {bounds.Center(), HeadRoom * bounds.height / 2};
}

Rect HeadScene::GetCharLandmarkWorldBounds(int character) const {
  const auto& landmarks = GetChar(character).Landmarks;
  Vec2 min = LandmarkToWorld(landmarks[0]), max = min;
  for (int i = 1; i < Character::LandmarkCount; ++i) {
    // Two of these are never placed, and lie in a corner of the photo.
    if (std::ranges::count(QV::Facetrack::IgnoreVerts, i) > 0) continue;
    min = glm::min(min, LandmarkToWorld(landmarks[i]));
    max = glm::max(max, LandmarkToWorld(landmarks[i]));
  }
  return Rect::FromCorners(min, max);
}

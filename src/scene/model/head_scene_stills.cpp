// Pictures of a scene, drawn off screen.
#include <algorithm>
#include <cmath>

#include "core/image_tools.h"
#include "platform/base/files.h"
#include "platform/base/scope_exit.h"
#include "platform/media/picture_codec.h"
#include "scene/encode/frame_grabber.h"
#include "scene/model/head_scene.h"

namespace {

/// A picture of one head is this many times as high as its landmarks.
constexpr float HeadRoom = 1.15f;

}  // namespace

render::TexturePtr HeadScene::CreateSceneTexture(int character, int width, int height,
                                                 bool superSample, bool crop) {
  const IVec2 size = SizeFor(character, width, height);
  const IVec2 drawn = size * (superSample ? SuperSampling(size, false, "CreateSceneTexture") : 1);

  const ScopeExit restore([&, before = CurrentView()] { ReturnTo(before); });
  DrawOffScreen(drawn, character, crop);
  Render();
  Picture picture = _sceneRendTex->ReadPixels();

  if (drawn != size) picture = QV::ImageStore::ResampleImage(picture, size);
  for (Rgba8& pixel : picture.pixels) pixel.a = 255;
  return std::make_shared<render::Texture>(std::move(picture),
                                           render::TextureOptions{render::TextureFormat::Rgb});
}

Bytes HeadScene::CreateSceneJPG(int character, int width, int height, bool superSample,
                                int quality) {
  return media::EncodeJpeg(
      CreateSceneTexture(character, width, height, superSample, false)->Pixels(), quality);
}

void HeadScene::CreateSceneJPGFile(int character, int width, int height, bool superSample,
                                   int quality, const Path& path) {
  ReplaceFile(path, CreateSceneJPG(character, width, height, superSample, quality));
}

IVec2 HeadScene::SizeFor(int character, int width, int height) const {
  const float aspect = character >= 0 ? 1 : GetImageAspect();
  return {width >= 0 ? width : std::max(std::lround(aspect * height), 1L), height};
}

void HeadScene::DrawOffScreen(IVec2 size, int character, bool crop) {
  SetRenderToTex(true);
  SetupRenderTex(size.x, size.y);
  if (character >= 0) {
    Frame(FramingOf(character));
  } else {
    SetupCameras(size.x, size.y, crop);
  }
}

HeadScene::View HeadScene::CurrentView() const {
  return {{_sceneCam->Owner().Position(), _sceneCam->orthographicSize}, _renderToTex, _renderSize};
}

void HeadScene::ReturnTo(const View& view) {
  SetRenderToTex(view.renderToTex);
  if (_viewBeforeRecording) {
    SetupRenderTex(view.renderSize.x, view.renderSize.y);
  } else {
    SetupRenderTexForScreen();
  }
  Frame(view.framing);
}

void HeadScene::Render() {
  if (_blendCam && _blendCam->target) _blendCam->Render();
  // Where the photo covers the whole target, clearing its colour first would be wasted.
  const render::Clear clear = _sceneCam->clear;
  if (clear == render::Clear::ColorAndDepth && _bgimg && _bgimg->Covers(*_sceneCam))
    _sceneCam->clear = render::Clear::Depth;
  _sceneCam->Render();
  _sceneCam->clear = clear;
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

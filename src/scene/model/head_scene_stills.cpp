// Pictures of a scene, drawn off screen.
#include <algorithm>
#include <cmath>
#include <cstdint>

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
  render::Camera& camera = *_sceneCam;
  const render::Clear clear = camera.clear;
  const ScopeExit restore([&] { camera.clear = clear; });
  if (clear == render::Clear::ColorAndDepth && _bgimg && _bgimg->Covers(camera))
    camera.clear = render::Clear::Depth;
  if (!RenderOverKeptPhoto(clear)) camera.Render();
}

bool HeadScene::RenderOverKeptPhoto(render::Clear clear) {
  // The photo looks the same in every frame of a recording, unless the camera moves or the photo
  // changes; a still is drawn only once. So the photo is kept once it has looked the same twice.
  render::Camera& camera = *_sceneCam;
  const std::uint32_t layers = camera.cullingMask;
  const std::uint32_t photo = render::LayerBit(PhotoLayer);
  std::optional<PhotoPass> pass;
  if (_drawsOnDemand && clear == render::Clear::ColorAndDepth && _bgimg && camera.target &&
      (layers & photo)) {
    pass = PhotoPass{_bgimg->CurrentLook(), camera.View(),     camera.Projection(),
                     camera.PixelSize(),    camera.background, camera.clear};
  }
  const bool again = pass && pass == _photoPass;
  _photoPass = std::move(pass);
  if (!again) {
    _keptPhoto = nullptr;
    return false;
  }

  const render::RenderTexturePtr target = camera.target;
  const ScopeExit restore([&] {
    camera.cullingMask = layers;
    camera.target = target;
  });
  if (!_keptPhoto) {
    auto kept = std::make_shared<render::RenderTexture>(
        target->Size(), render::RenderTextureOptions{.depth = false});
    kept->name = "kept photo";
    camera.target = kept;
    camera.cullingMask = photo;
    camera.Render();
    camera.target = target;
    _keptPhoto = std::move(kept);
  }
  // The photo draws first and hides what is under it, so what the rest draws over is its copy.
  render::Copy(_keptPhoto, target);
  camera.clear = render::Clear::Depth;
  camera.cullingMask = layers & ~photo;
  camera.Render();
  return true;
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

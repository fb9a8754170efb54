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
  if (_blendCam && _blendCam->target) RenderBlend();
  // Where the photo covers the whole target, clearing its colour first would be wasted.
  render::Camera& camera = *_sceneCam;
  const render::Clear clear = camera.clear;
  const ScopeExit restore([&] { camera.clear = clear; });
  if (clear == render::Clear::ColorAndDepth && _bgimg && _bgimg->Covers(camera))
    camera.clear = render::Clear::Depth;
  if (!RenderOverKeptPhoto(clear)) camera.Render();
}

void HeadScene::RenderBlend() {
  render::Camera& camera = *_blendCam;
  const std::optional<Rect> area = camera.area ? camera.area() : std::nullopt;
  if (!_drawsOnDemand || camera.clear != render::Clear::ColorAndDepth || !area) {
    _clearBlend = nullptr;
    camera.Render();
    return;
  }
  // The device clears part of a target as slowly as it draws there, and copies memory much faster:
  // so from frame to frame the heads' part is copied from a target that is clear all over. The
  // area lies on whole pixels, as the camera's clear takes it.
  const render::RenderTexturePtr& target = camera.target;
  if (!_clearBlend || _clearBlend->Size() != target->Size() ||
      _clearBlendColor != camera.background) {
    _clearBlend = std::make_shared<render::RenderTexture>(target->Size());
    _clearBlend->name = "clear blend";
    render::Fill(_clearBlend, camera.background);
    _clearBlendColor = camera.background;
  }
  render::Copy(_clearBlend, target, area);
  const ScopeExit restore([&] { camera.clear = render::Clear::ColorAndDepth; });
  camera.clear = render::Clear::Nothing;
  camera.Render();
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
  // What the frame before drew over the photo is all that differs from it in the target.
  const std::optional<Rect> drawn = _photoPass ? DrawnOverPhoto(camera) : std::nullopt;
  const std::optional<Rect> before = std::exchange(_drawnOverPhoto, drawn);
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
    auto kept = std::make_shared<render::RenderTexture>(target->Size());
    kept->name = "kept photo";
    camera.target = kept;
    camera.cullingMask = photo;
    camera.Render();
    camera.target = target;
    _keptPhoto = std::move(kept);
  }
  // The photo draws first and hides what is under it, so what the rest draws over is its copy,
  // with the depth that it leaves. Only where the frame before drew over it does it need copying.
  std::optional<Rect> changed;
  if (before && drawn) {
    changed = before->width <= 0  ? *drawn
              : drawn->width <= 0 ? *before
                                  : Rect::FromCorners(glm::min(before->Min(), drawn->Min()),
                                                      glm::max(before->Max(), drawn->Max()));
  }
  render::Copy(_keptPhoto, target, changed);
  camera.clear = render::Clear::Nothing;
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

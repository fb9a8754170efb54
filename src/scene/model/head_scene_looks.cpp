// The wireframe look and the post effect.
#include <algorithm>
#include <utility>

#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "scene/model/head_scene.h"

namespace {

/// After the scene's other cameras, before the screens.
constexpr float PostEffectDepth = -15;

}  // namespace

// The blend runs from 0, lines fully shown, to 1, lines gone. Turning the wireframe on snaps it to
// 0; turning it off lets it climb over LineBlendLength, so a frame lasting a quarter of that adds
// 0.25.
void HeadScene::UpdateWireframe() {
  if (_facetrackPreview) return;
  _lineBlend =
      _wireframe ? 0 : std::min(_lineBlend + engine::Time::Delta() / LineBlendLength, 1.0f);

  // DisableWireframe hides the lines without touching _lineBlend, which goes on advancing
  // underneath.
  const float blend = DisableWireframe ? 1 : _lineBlend;
  const bool show = blend < 1;
  for (const auto& character : _chars)
    character->SetWireframe(show, blend, _renderSize.x, _renderSize.y);
  if (_bgimg) _bgimg->SetWireframe(show, blend);
}

void HeadScene::SetWireframe(bool wireframe) { Change(_wireframe, wireframe); }

void HeadScene::BlinkWireframe() {
  for (const auto& character : _chars) character->BlinkWireframe();
}

// Calling it again while the camera exists changes nothing; to pick up another material, destroy
// the camera first.
void HeadScene::SetPostEffect() {
  if (_postEffectCamera) return;
  engine::Object& object =
      engine::Object::Create("PostEffectCamera", _sceneCam ? _sceneCam->Owner().Parent() : nullptr);
  _postEffectCamera = object.Add<render::Camera>();
  _postEffectCamera->depth = PostEffectDepth;
  _postEffectCamera->cullingMask = render::LayerBit(PostEffectLayer);
  // Clearing here would wipe the scene's picture, which PostEffect copies in just before this
  // camera draws.
  _postEffectCamera->clear = render::Clear::Nothing;

  auto& effect = object.Add<PostEffect>();
  // Looked up once and then kept. If the world has none, the effect keeps its empty material.
  if (!PostEffectController) PostEffectController = engine::FindFirst<PostEffects>();
  if (PostEffectController) effect.PostEffectMat = PostEffectController->GetCurrentPostMaterial(0);
  UpdatePostEffectCamera();
}

// Copies the scene camera's values as they are now, so it has to run again after that camera moves
// or zooms, or the two layers no longer line up.
void HeadScene::UpdatePostEffectCamera() {
  if (!_postEffectCamera || !_sceneCam) return;
  _postEffectCamera->orthographicSize = _sceneCam->orthographicSize;
  _postEffectCamera->nearClip = _sceneCam->nearClip;
  _postEffectCamera->farClip = _sceneCam->farClip;

  engine::Object& object = _postEffectCamera->Owner();
  object.SetPosition(_sceneCam->Owner().Position());
  object.SetRotation(_sceneCam->Owner().Rotation());
  object.SetLocalScale(_sceneCam->Owner().LocalScale());
  object.Require<PostEffect>().sceneCamera = _sceneCam;
}

// The member is emptied before the object is discarded, so nothing can reach the old camera
// through it.
void HeadScene::DestroyPostEffectCamera() { Discard(std::exchange(_postEffectCamera, nullptr)); }

void HeadScene::SetObjectToCorrectPostLayer(engine::Object& object) const {
  object.SetLayer(IsPostEffectActive() ? PostEffectLayer : SceneLayer);
}

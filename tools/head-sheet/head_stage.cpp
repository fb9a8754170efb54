/*
 * Loads the head set, builds a scene with its clock and playback, and takes a photo through to
 * pictures of posed heads. Open or CreateHeads must come before a pose is struck. Strike works
 * through the control tracks and the playback, while ShowShape sets the blend shapes on the heads
 * directly; the Draw methods then render whatever state the scene is in.
 */
#include "tools/head-sheet/head_stage.h"

#include <algorithm>
#include <stdexcept>

#include "animation/playback/mocap_controls.h"
#include "head/head_hooks.h"
#include "head/head_templates.h"

HeadStage::HeadStage() {
  HeadHooks::Current().makeMocapControls = MocapControls::MakeForHeadSet;
  engine::Instantiate(HeadTemplates::HeadSetObject());
  _headSet = HeadSet::s_headset;
  if (!_headSet) throw std::runtime_error("The head asset does not load");
  Character::GlobalInit(*_headSet);

  _scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  _clock = engine::Object::Create("LoopClock").Add<Script_LoopProgressionBar>();
  _playback = engine::Object::Create("Playback").Add<Script_CharacterPlayback>(*_clock);
  _playback->SetHeadSet(*_headSet);
}

// The scene and its heads go first, while what GlobalInit set up is still there.
HeadStage::~HeadStage() {
  if (_scene) _scene->Owner().DestroyNow();
  Character::GlobalShutdown();
}

void HeadStage::Open(const Path& photo) {
  if (!_scene->CreateFromImageFile(photo, true)) {
    throw std::runtime_error(photo.string() + " is no JPEG or PNG picture of a usable size");
  }
  CreateHeads();
}

// The clock and the playback are handed the scene once it has its characters.
void HeadStage::CreateHeads() {
  _scene->CreateCharactersFromAllFaces();
  _clock->InitializeForNewScene(*_scene);
  _playback->SetScene(*_scene, false);
}

void HeadStage::Strike(const Pose& pose) {
  for (const auto& head : _scene->GetCharList()) {
    // Cleared first, so that a handle which this pose leaves out keeps nothing from the pose
    // before.
    head->ClearLoopRecordingTracks();
    for (const auto& [name, value] : pose.settings) {
      // An unknown name throws midway: settings before it are already written, but the playback
      // has not run.
      const int handle = Controls().GetControlHandleIndex(name);
      if (handle == TableControls::NoHandle)
        throw std::invalid_argument("There is no handle " + name);
      // The value fills the whole track, so the pose does not depend on where the clock stands.
      std::ranges::fill(head->GetControlTracks().at(handle).animTrack, value);
    }
  }
  _playback->UpdateCharacterPlayback({});
}

void HeadStage::ShowShape(int shape) {
  const std::vector<float> everywhere(_headSet->GetRegionCount(), 1);
  for (const auto& head : _scene->GetCharList()) {
    // A head turned by an earlier pose would otherwise show the shape at an angle.
    head->RotOffset = {};
    head->SetBlendShapesRegionsDeform(std::span(&shape, 1), 1, everywhere);
  }
}

Picture HeadStage::Draw() {
  const IVec2 size = _scene->GetTextureSize();
  return _scene->CreateSceneTexture(HeadScene::WholeScene, size.x, size.y, false, false)->Pixels();
}

// The view is 1.35 times as high as the landmarks: bounds 200 high give a half height of 135. The
// override is cleared after the shot, so that it does not reach later drawings.
Picture HeadStage::DrawCloseUp(int head, int side) {
  constexpr float Surroundings = 1.35f;
  const Rect bounds = _scene->GetCharLandmarkWorldBounds(head);
  _scene->OverrideCamera(bounds.Center(), Surroundings * bounds.height / 2);
  const auto texture = _scene->CreateSceneTexture(HeadScene::WholeScene, side, side, true, false);
  _scene->ClearCameraOverride();
  return texture->Pixels();
}

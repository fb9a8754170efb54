#pragma once

#include <vector>

#include "app/controller/main_base.h"
#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"

class MocapControls;

/// A second root, for a viewer of one photo: no login, no backend and no screens. Every face in
/// the photo gets a head, and all of them pull the same faces that the face-capture mapping reads,
/// each frame. The setting viewer.photo starts the app as this viewer.
class SimpleMain : public Main, public SceneHost {
 public:
  static constexpr char PhotoSetting[] = "viewer.photo";

  float HeadRotScale = 8;  ///< Degrees of head turn for each unit of the head handles.
  Path TestImage;          ///< The photo.

  /// A new one on an object of its own, with the head set.
  static SimpleMain& Create(Path photo);

  Script_LoopProgressionBar& Clock() const override { return *_clock; }
  Script_CharacterPlayback& Playback() const override { return *_playback; }
  HeadScene* GetScene() const { return _headSceneInstance.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PoseHeads();

  engine::Ref<HeadScene> _headSceneInstance;
  MocapControls* _mocap = nullptr;
  TableControls* _tc = nullptr;
  std::vector<int> _reduceBlendShapeIndices;
  std::vector<float> _reduceBlendShapeRegionWeights;
  int _headControl = TableControls::NoHandle, _headZControl = TableControls::NoHandle;
  engine::Ref<Script_LoopProgressionBar> _clock;
  engine::Ref<Script_CharacterPlayback> _playback;
};

#pragma once

#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"
#include "tools/head-sheet/poses.h"

/// The app's path from a photo to posed heads, without its screens: the head set, one scene, the
/// loop clock and the playback. The world and the core services must outlive it.
class HeadStage : public SceneHost {
 public:
  /// Throws std::runtime_error when the head asset does not load.
  HeadStage();
  ~HeadStage() override;

  /// Makes a head of every face. Throws std::runtime_error when the file is no picture.
  void Open(const Path& photo);
  /// The same for a scene that already has its photo.
  void CreateHeads();

  /// Writes the pose into the whole of every head's tracks, and plays them with no idle motion.
  /// Throws std::invalid_argument for an unknown handle.
  void Strike(const Pose& pose);
  /// Shows one blend shape at full weight, past the control table.
  void ShowShape(int shape);

  /// The whole scene at the photo's size.
  Picture Draw();
  /// A square around one head, with enough of its surroundings to show how it joins them.
  Picture DrawCloseUp(int head, int side);

  HeadScene& Scene() const { return *_scene; }
  Script_LoopProgressionBar& Clock() const override { return *_clock; }
  Script_CharacterPlayback& Playback() const override { return *_playback; }
  TableControls& Controls() const { return _headSet->GetTableControls(); }

 private:
  engine::Ref<HeadSet> _headSet;
  engine::Ref<HeadScene> _scene;
  engine::Ref<Script_LoopProgressionBar> _clock;
  engine::Ref<Script_CharacterPlayback> _playback;
};

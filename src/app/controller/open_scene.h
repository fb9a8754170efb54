#pragma once

#include <memory>
#include <optional>

#include "animation/playback/character_playback.h"
#include "app/controller/screen_facet.h"
#include "app/kit/dialogs.h"
#include "platform/engine/signal.h"
#include "cloud/session/scene_records.h"
#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"

/// Where the open scene's photo came from.
enum class AcquireMode {
  gallery,
  camera,
  photoroll,
  photorollPreview,  ///< From the photo library, for a mashup.
  search,
  copy,
};
BOOST_DESCRIBE_ENUM(AcquireMode, gallery, camera, photoroll, photorollPreview, search, copy)

/// The scene that is being watched or edited, its clock, and the playing of its heads.
class OpenScene : public virtual ScreenFacet, public DialogHost, public SceneHost {
 public:
  // The scene

  engine::Ref<HeadScene> _headSceneInstance;
  std::shared_ptr<QV::VelvaneScene> _currentScene;  ///< Its record in the cloud, if known.
  engine::Ref<Character> _currentChar;              ///< The head that is being worked on.
  float _currentImageAspect = 1;                    ///< The photo's height over its width.
  AcquireMode _acquireMode = AcquireMode::gallery;

  bool imageEditMode = false;   ///< In PresentHeads: it is being edited, and not only shown.
  bool needsSave = false;       ///< It has changes that were never saved.
  bool _mashupPending = false;  ///< It plays another scene's animation, not yet accepted.

  /// Also notes the scene's first framing, to which the view returns.
  void SetHeadSceneInstance(HeadScene& scene);
  void InitializeHeadSceneInstance();
  Vec3 _cameraInitialPos;
  float _cameraInitialOrthoSize = 1;
  Quat _headSceneCameraRotation{1, 0, 0, 0};
  HeadScene* GetCurrentHeadScene() const { return _headSceneInstance.Get(); }
  /// The screens leave the scene for the galleries, whatever took them there: the dialogs about
  /// it close.
  engine::Signal<> onSceneLeft;
  QV::VelvaneScene* GetCurrentScene() const { return _currentScene.get(); }
  /// Width over height.
  float GetCurrentImageAspect() const override { return 1 / _currentImageAspect; }

  // Playing it

  engine::Ref<HeadSet> headSetObject;
  engine::Ref<Script_CharacterPlayback> _characterPlayback;
  engine::Ref<Script_LoopProgressionBar> loopTimer;
  /// The clock's parent, above a tool bar. The clock stands still while it is hidden, as at first.
  engine::Ref<engine::Object> loopTimerPanel;

  Script_LoopProgressionBar& Clock() const override { return *loopTimer; }
  Script_CharacterPlayback& Playback() const override { return *_characterPlayback; }

  /// Stops the clock under a dialog or a panel. Pauses do not nest: the first continue ends them.
  /// A scene that opens meanwhile ends them too, and keeps the clock that it starts with.
  void SetTimelinePause() override;
  void SetTimelineContinue() override;

  // Switches, which the search field's commands flip

  bool idles = true;      ///< Heads blink and glance by themselves.
  bool shake = true;      ///< The camera wobbles over a scene that plays.
  bool timeLimit = true;  ///< A typed loop length is kept within 1 to 30 seconds.
  bool hires = false;     ///< Exports are larger.

  /// False without a main scene.
  static bool UseHighRes();

 protected:
  void Build();
  void Initialize();

 private:
  struct ClockFlags {
    bool previewing, recording;
  };

  void PlayHeads();

  std::optional<ClockFlags> _beforePause;
};

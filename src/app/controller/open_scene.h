#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "animation/playback/character_playback.h"
#include "app/controller/screen_facet.h"
#include "app/kit/dialogs.h"
#include "cloud/session/scene_records.h"
#include "platform/engine/signal.h"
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

  /// Its record in the cloud, if known.
  const std::shared_ptr<QV::VelvaneScene>& GetCurrentSceneRecord() const { return _currentScene; }
  void SetCurrentScene(std::shared_ptr<QV::VelvaneScene> record) {
    _currentScene = std::move(record);
  }
  /// The head that is being worked on, if any.
  Character* GetCurrentChar() const { return _currentChar.Get(); }
  void SelectChar(engine::Ref<Character> head) { _currentChar = std::move(head); }

  AcquireMode GetAcquireMode() const { return _acquireMode; }
  void SetAcquireMode(AcquireMode mode) { _acquireMode = mode; }

  /// In PresentHeads: it is being edited, and not only shown.
  bool IsImageEditMode() const { return imageEditMode; }
  void EnterEditMode() { imageEditMode = true; }
  void LeaveEditMode() { imageEditMode = false; }

  /// It has changes that were never saved.
  bool NeedsSave() const { return needsSave; }
  void MarkUnsaved() { needsSave = true; }
  void MarkSaved() { needsSave = false; }

  /// Also notes the scene's first framing, to which the view returns.
  void SetHeadSceneInstance(HeadScene& scene);
  void InitializeHeadSceneInstance();
  HeadScene* GetCurrentHeadScene() const { return _headSceneInstance.Get(); }
  /// Destroys the open scene's objects.
  void CloseHeadScene();
  /// The scene camera's first framing.
  Vec3 GetCameraInitialPos() const { return _cameraInitialPos; }
  float GetCameraInitialOrthoSize() const { return _cameraInitialOrthoSize; }
  Quat GetHeadSceneCameraRotation() const { return _headSceneCameraRotation; }
  /// The photo's height over its width.
  float GetPhotoHeightOverWidth() const { return _currentImageAspect; }
  /// The screens leave the scene for the galleries, whatever took them there: the dialogs about
  /// it close.
  engine::Signal<> onSceneLeft;
  QV::VelvaneScene* GetCurrentScene() const { return _currentScene.get(); }
  /// Width over height.
  float GetCurrentImageAspect() const override { return 1 / _currentImageAspect; }

  // Playing it

  /// Null before the first sign-in.
  HeadSet* GetHeadSet() const { return headSetObject.Get(); }
  /// The clock's parent, above a tool bar. The clock stands still while it is hidden, as at first.
  engine::Object& GetClockPanel() const { return *loopTimerPanel; }

  Script_LoopProgressionBar& Clock() const override { return *loopTimer; }
  Script_CharacterPlayback& Playback() const override { return *_characterPlayback; }

  /// Stops the clock under a dialog or a panel. Pauses do not nest: the first continue ends them.
  /// A scene that opens meanwhile ends them too, and keeps the clock that it starts with.
  void SetTimelinePause() override;
  void SetTimelineContinue() override;

  // Switches, which the search field's commands flip

  enum class Switch {
    idles,      ///< Heads blink and glance by themselves.
    shake,      ///< The camera wobbles over a scene that plays.
    timeLimit,  ///< A typed loop length is kept within 1 to 30 seconds.
    hires,      ///< Exports are larger.
  };
  bool IsSwitchOn(Switch which) const { return _switches[static_cast<std::size_t>(which)]; }
  /// Answers whether it is on now.
  bool FlipSwitch(Switch which) {
    bool& on = _switches[static_cast<std::size_t>(which)];
    return on = !on;
  }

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

  engine::Ref<HeadScene> _headSceneInstance;
  std::shared_ptr<QV::VelvaneScene> _currentScene;
  engine::Ref<Character> _currentChar;
  AcquireMode _acquireMode = AcquireMode::gallery;
  bool imageEditMode = false;
  bool needsSave = false;

  Vec3 _cameraInitialPos;
  float _cameraInitialOrthoSize = 1;
  Quat _headSceneCameraRotation{1, 0, 0, 0};
  float _currentImageAspect = 1;

  engine::Ref<HeadSet> headSetObject;
  engine::Ref<Script_CharacterPlayback> _characterPlayback;
  engine::Ref<Script_LoopProgressionBar> loopTimer;
  engine::Ref<engine::Object> loopTimerPanel;

  std::optional<ClockFlags> _beforePause;

  std::array<bool, 4> _switches{true, true, true, false};  ///< By Switch.
};

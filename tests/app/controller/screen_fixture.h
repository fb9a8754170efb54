#pragma once

#include "app/controller/app_root.h"
#include "app/main/input_manager.h"
#include "app/main/main_scene.h"
#include "platform/host/profile.h"
#include "tests/app/kit/touch_fixture.h"
#include "tests/support/head_fixture.h"

namespace test {

/// Loads the main scene, and gives its controller, which is not initialised yet.
inline Script_InputManager& LoadMainScene() {
  // As scripts do, the tests of other screens start as if every tip had been seen.
  host::Settings& settings = host::CurrentSettings();
  if (!settings.Find(TutorialControl::ShowSetting))
    settings.Set(TutorialControl::ShowSetting, "false");
  engine::World& world = engine::World::Current();
  world.DefineScene(MainSceneName, BuildMainScene);
  world.LoadScene(MainSceneName, engine::LoadMode::Additive);
  world.Step(0);
  return *Script_InputManager::GetInputManager();
}

/// What the single modal dialog says, or nothing while it is hidden.
inline std::string ShownMessage(const Script_InputManager& screens) {
  const auto& dialog = screens.GetSingleModalDialog();
  return dialog.IsShowing() ? dialog.dialogText->text : "";
}

/// The main scene at its home screen, with no cloud client. Whoever uses it links `app_main`.
class ScreenFixture : public TouchFixture<HeadFixture> {
 protected:
  /// Unless asked for the tutorials, it starts as if the user had passed every one.
  explicit ScreenFixture(bool tutorials = false) {
    host::CurrentSettings().Set(TutorialControl::ShowSetting, tutorials ? "true" : "false");
    headset.Owner().KeepAcrossScenes();
    screens.Initialize(nullptr);
    Wait(0.5f);
  }

  /// The editing screen of the open scene, with a button on each face.
  void EditFaces() {
    screens.ShelvesOff();
    screens.HideAllTitlesAndGalleries();
    screens.SetUIState(UIStates::PresentHeads);
    screens.EnterEditMode();
    screens.DestroyFaceButtons();
    screens.FindHeads();
    Wait(1);
  }

  Script_InputManager& screens = LoadMainScene();
};

}  // namespace test

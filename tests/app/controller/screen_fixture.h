#pragma once

#include "app/controller/app_root.h"
#include "app/main/input_manager.h"
#include "app/main/main_scene.h"
#include "tests/app/kit/touch_fixture.h"
#include "tests/support/head_fixture.h"

namespace test {

/// Loads the main scene, and gives its controller, which is not initialised yet.
inline Script_InputManager& LoadMainScene() {
  engine::World& world = engine::World::Current();
  world.DefineScene(MainSceneName, BuildMainScene);
  world.LoadScene(MainSceneName, engine::LoadMode::Additive);
  world.Step(0);
  return *Script_InputManager::GetInputManager();
}

/// What the single modal dialog says, or nothing while it is hidden.
inline std::string ShownMessage(const Script_InputManager& screens) {
  const auto& dialog = *screens.singleModalDialog;
  return dialog.IsShowing() ? dialog.dialogText->text : "";
}

/// The main scene at its home screen, with no cloud client. Whoever uses it links `app_main`.
class ScreenFixture : public TouchFixture<HeadFixture> {
 protected:
  ScreenFixture() {
    headset.Owner().KeepAcrossScenes();
    screens.Initialize(nullptr);
    Wait(0.5f);
  }

  Script_InputManager& screens = LoadMainScene();
};

}  // namespace test

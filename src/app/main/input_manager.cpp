/*
 * Creates the screen controller on its own object, and later opens it to the signed-in user.
 */
#include "app/main/input_manager.h"

#include "cloud/session/velvane_aws.h"

Script_InputManager& Script_InputManager::Create() {
  auto& controller = engine::Object::Create("InputManager").Add<Script_InputManager>();
  controller.BuildFacets();
  return controller;
}

Script_InputManager* Script_InputManager::GetInputManagerForVXM() {
  Script_InputManager* controller = GetInputManager();
  // Between Create and Start the controller exists but is withheld here, while GetInputManager
  // already returns it.
  return controller && controller->_hasStarted ? controller : nullptr;
}

void Script_InputManager::Initialize(VelvaneAws* aws) {
  SetCloud(aws);
  InitializeFacets();
  ShowTopBar();
  // Whatever the first screens have blocked, the user starts with free hands.
  Timeout(0);
  ClearStartBlock();
}

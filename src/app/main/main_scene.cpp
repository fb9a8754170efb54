/*
 * Creating the screen controller is all that building the main scene takes.
 */
#include "app/main/main_scene.h"

#include "app/main/input_manager.h"

void BuildMainScene() { Script_InputManager::Create(); }

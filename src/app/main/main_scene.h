#pragma once

/// The scene that holds every screen of a signed-in user.
inline constexpr char MainSceneName[] = "Zorvant_MenuScreen(2)";

void BuildMainScene();

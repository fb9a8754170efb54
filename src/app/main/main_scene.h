#pragma once

/// Builds the scene that holds every screen of a signed-in user.
void BuildMainScene();

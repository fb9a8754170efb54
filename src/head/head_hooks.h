// What heads need from the layers above them.
#pragma once

#include <functional>

/// The app's root replaces these at its start; as they come, they suit a program without screens.
struct HeadHooks {
  HeadHooks();

  /// Those of the current world.
  static HeadHooks& Current();

  /// Around each search for faces. The root frees memory first, and may keep the model loaded.
  std::function<bool()> loadFaceModel;
  std::function<void()> unloadFaceModel;

  std::function<bool()> isRecordingPerformance;
};

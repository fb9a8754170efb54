// What heads need from the layers above them.
#pragma once

#include <functional>
#include <memory>

class MocapControls;
class TableControls;

/// The app's root replaces these at its start; as they come, they suit a program without screens.
struct HeadHooks {
  HeadHooks();

  /// Those of the current world.
  static HeadHooks& Current();

  /// Around each search for faces. The root frees memory first, and may keep the model loaded.
  std::function<bool()> loadFaceModel;
  std::function<void()> unloadFaceModel;

  std::function<bool()> isRecordingPerformance;

  /// Makes the face-capture controls of a new head set's control table. Without it the head set
  /// has none.
  std::function<std::shared_ptr<MocapControls>(TableControls&)> makeMocapControls;
};

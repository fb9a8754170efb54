#pragma once

#include <map>
#include <vector>

#include "app/controller/screen_facet.h"

/// The steps of the controller's frame, in their order.
enum class FrameStep {
  Input,      ///< Timers and flags that follow the fingers.
  Prompts,    ///< What reacts to the user's progress: the apply button, search, tutorials.
  Galleries,  ///< The grid and its tiles.
  Framing,    ///< The scene's camera moves towards its target.
  Overlays,   ///< What is drawn over the scene: captions, the transport buttons.
  LongPress,
  Screen,      ///< The work of the UI state.
  Playback,    ///< The heads move.
  Recording,   ///< The frame goes into a performance's movie or an export.
  Navigation,  ///< A pending link opens.
  Camera,      ///< Wobble and pose offsets.
  Upkeep,      ///< Whatever shows or goes because of all the above.
  BackKey,
};

/// The controller's update: the work that the features have registered, step by step.
class FrameLoop : public virtual ScreenFacet {
 public:
  /// Work of one step runs in the order of its registration. An exception ends only that work.
  void EachFrame(FrameStep step, Action work);
  /// The same, in these UI states only.
  void EachFrame(FrameStep step, std::vector<UIStates> states, Action work);

 protected:
  void Initialize() { _running = true; }
  void Update() final;

 private:
  std::multimap<FrameStep, Action> _work;
  bool _running = false;
};

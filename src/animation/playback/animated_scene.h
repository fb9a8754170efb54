#pragma once

#include "platform/engine/component.h"

class Character;

/// What the loop clock and the playback need of a scene.
class AnimatedScene : public engine::Component {
 public:
  virtual int GetCharCount() const = 0;
  /// Throws std::out_of_range.
  virtual Character& GetChar(int index) const = 0;

  /// In seconds.
  virtual float GetAnimationLoopLength() const = 0;
  /// Samples of the control tracks in a second.
  virtual float GetLoopFrequency() const = 0;
};

#pragma once

#include "platform/base/types.h"

/// What a head remembers while it follows a face in the camera's picture.
class FacetrackPreview {
 public:
  /// The speed that a lost face counts as.
  static constexpr float LostSpeed = 4.5f;

  IVec2 frameSize;
  int trackedFrames = 0;

  /// The dots of the wireframe fade while the face moves fast, and return when it rests. `speed`
  /// is the length of all landmarks' movement in a second, in parts of the frame.
  void FadeDots(float speed, float seconds);
  /// Fully shown from 1 up, and gone from 0 down.
  float DotStrength() const { return 1 - _fade; }

 private:
  float _fade = 0;
};

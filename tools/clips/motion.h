// Keyframes for the clips. Times are seconds.
#pragma once

#include <string>
#include <vector>

#include "tools/head-sheet/poses.h"

/// A value that eases from key to key, and rests before the first and after the last.
template <class T>
struct Curve {
  struct Key {
    float time;
    T value;
  };
  std::vector<Key> keys;

  T At(float time) const {
    T value = keys.front().value;
    for (std::size_t i = 1; i < keys.size() && keys[i - 1].time < time; ++i) {
      value = glm::mix(value, keys[i].value, glm::smoothstep(keys[i - 1].time, keys[i].time, time));
    }
    return value;
  }
};

/// Rises from 0 to 1 after `start`, and has fallen back by `end`.
float Swell(float time, float start, float end, float ease = 0.25f);

/// A pose that a face takes for a while.
struct Beat {
  float start, end;
  Pose pose;
  float ease = 0.3f;

  float WeightAt(float time) const { return Swell(time, start, end, ease); }
};

Beat Blink(float time);

/// The sum of the beats, and a slight sway of the head that repeats after `period`.
Pose PoseAt(const std::vector<Beat>& beats, float time, float period);

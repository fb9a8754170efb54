// Animation written by hand: the ".keys" files of assets/animations. No engine is needed.
//
//   seconds = 2                          # settings; only this one is required
//
//   LEyeController -REyeController:      # the handles of a curve; "-" mirrors x
//     0.0    0   0                       # seconds, x, y
//     0.5    1   0.2   hold              # and how it goes on: smooth (the default), linear or hold
//
// An animation is a loop: after its last key a curve heads for its first.
#pragma once

#include <map>
#include <string>

#include "head/control_track.h"

class Keyframes {
 public:
  /// Both throw std::runtime_error, which names the line at fault.
  static Keyframes Parse(std::string_view text);
  static Keyframes Load(const Path& file);

  float Seconds() const { return _seconds; }
  /// A setting's text, whose meaning is the caller's; empty when there is none.
  std::string Setting(const std::string& name) const;

  /// Zero for a handle without a curve.
  Vec2 Sample(const std::string& handle, float time) const;
  /// One loop, as a track for each of `handles`. Throws std::runtime_error when a curve belongs to
  /// none of them.
  ControlTracks Bake(std::span<const std::string> handles, float samplesPerSecond) const;

 private:
  class Parser;

  enum class Ease { Smooth, Linear, Hold };
  struct Key {
    float time;
    Vec2 value;
    Ease ease;
  };

  float _seconds = 0;
  std::map<std::string, std::string> _settings;
  std::map<std::string, std::vector<Key>> _curves;
};

// What happens in each of the app's clips.
#pragma once

#include <functional>
#include <span>

#include "tools/clips/motion.h"
#include "tools/clips/overlay.h"

/// What the camera sees, in heights of the face: how far above its middle, and how much.
struct Framing {
  float lift;
  float height;
};

/// One frame, for the marks that are drawn over it.
struct Moment {
  float time;
  Overlay& overlay;
  std::span<const Vec2> landmarks;  ///< Of the face at rest, in the overlay's units.
};

struct Shot {
  std::string file;  ///< This and the portrait are in the asset folder.
  std::string portrait;
  IVec2 size;
  float seconds;
  std::function<Framing(float time)> framing;
  std::vector<Beat> beats;
  std::function<void(const Moment&)> mark = [](const Moment&) {};
};

std::vector<Shot> Storyboard();

// What a user could see and touch right now.
//
// A target is an object's name, such as "Apply". "Dialog/Ok" is an "Ok" somewhere below a
// "Dialog", and "Tile[3]" the third "Tile" that is in sight.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace drive {

/// Where a target can be touched, or why it cannot.
struct Aim {
  engine::Ref<engine::Object> object;
  std::optional<Vec2> point;  ///< In screen pixels.
  std::string obstacle;
};

Aim AimAt(std::string_view target);

/// An object that listens for touches and that a touch would reach now, at `point`.
struct Touchable {
  engine::Ref<engine::Object> object;
  Vec2 point;  ///< In screen pixels.
};

/// Every such object, in the order of the scene tree.
std::vector<Touchable> TouchableTargets();

/// Whether some of the target is on the screen, though perhaps behind something else.
bool IsVisible(std::string_view target);

std::vector<std::string> VisibleTexts();

/// What can be touched and what can be read, a line each.
std::vector<std::string> DescribeScreen();

}  // namespace drive

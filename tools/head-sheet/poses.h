#pragma once

#include <string>
#include <vector>

#include "head/table_controls.h"

/// Values for some handles of the control table; the others rest.
struct Pose {
  struct Setting {
    std::string handle;
    Vec2 value;
  };

  std::string name;
  std::vector<Setting> settings;
};

/// Rest, blink, jaw, smile, brows, look, tongue and turn.
const std::vector<Pose>& StandardPoses();
/// The standard pose of this name. Throws std::out_of_range.
const Pose& StandardPose(std::string_view name);

/// Each visible handle at both ends of each axis that a table reads, as far as a drag goes.
std::vector<Pose> HandleExtremes(const TableControls& controls);

/// Each emoji of the package where it moves the face most, at full strength.
std::vector<Pose> EmojiPeaks();

/// The poses and emoji in which a viewer looks hardest at the mouth and the lids: the tongue, the
/// lips and teeth of an open mouth, closed lids and the expressions that must read at a glance.
std::vector<Pose> TellingPoses();

/// Reads a text such as "gasp=Jaw:0,-1+UpperLip:0,0.5". Throws std::invalid_argument.
Pose ParsePose(std::string_view text);

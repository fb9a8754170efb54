// Scripts for the driver: one command a line. docs/driving.md describes the commands.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace drive {

enum class Verb {
  Tap,
  Hold,
  Drag,
  Stroke,
  Wheel,
  Pinch,
  Type,
  Write,
  Back,
  Pick,
  Wait,
  Until,
  ExpectError,
  Minimise,
  Restore,
  Notification,
  Set,
  Shot,
  Moves,
  List,
  Restart,
  Include,
};

struct Command {
  Verb verb;
  std::vector<std::string> words;  ///< The arguments that are not numbers, in order.
  std::vector<float> numbers;      ///< Those that are.
  std::string origin;              ///< "file:line: the line", to blame a failure on.
};

/// A script cannot be read. The message names the line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The commands of `file` ("-" for standard input) and of what it includes, all checked.
/// "$PHOTO" stands for `photo`.
std::vector<Command> ReadScript(const Path& file, const std::string& photo);
/// The same for a text that stands in for `file`.
std::vector<Command> ParseScript(std::string_view text, const Path& file, const std::string& photo);

/// From the first start's welcome pages to the home screen, as a guest with the offered name.
inline constexpr char SignUpScript[] = R"(
until state Onboarding
tap Page0/NextButton
tap Page1/NextButton
tap Page2/NextButton
tap Page3/NextButton
until text Guest
tap GDPRConsentSliderUsername
tap AcceptUsernameButton
until state Home
)";

/// From the home screen to the editing screen of a new scene made from $PHOTO.
inline constexpr char NewSceneScript[] = R"(
tap AddButton
until visible ImportPopup
tap CameraRoll
pick $PHOTO
until state PresentHeads
until visible MashupBar
tap EditImageMashup
)";

/// From the editing screen of a scene to the choice of where it is saved.
inline constexpr char SaveOptionsScript[] = R"(
until visible SaveButton
tap SaveButton
until visible PrivateDropDown
)";

/// From that choice to a save on this computer only, which brings up the ways to export it.
inline constexpr char SavePrivatelyScript[] = R"(
tap PrivateDropDown
tap Post
until visible ExportDialog
)";

}  // namespace drive

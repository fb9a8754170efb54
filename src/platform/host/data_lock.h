#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

/// Keeps other copies of an app out of the current profile's files while it lives. The system lets
/// go of it however the process ends.
///
/// The copy that holds it keeps a door open in those files, through which a later start asks to
/// have the running window shown, and hands over the link that it was given. The door is a socket
/// that only the profile's owner can reach, and each knock is one short message.
class DataLock {
 public:
  /// Another copy has the profile. Its message is a line for the user.
  struct HeldElsewhere : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  /// What a later start asks for: always to be shown, and perhaps to follow a link.
  struct Knock {
    std::string link;  ///< Empty when it was started without one.
  };

  /// Throws HeldElsewhere when another copy has it.
  explicit DataLock(std::string_view appName);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  /// The next knock that has arrived, without waiting.
  std::optional<Knock> TakeKnock();

  /// From a start that found the profile held: asks the copy that holds it to show itself and
  /// follow `link`. False when no copy answers at the door.
  static bool KnockOnHolder(const std::string& link);

 private:
  void OpenDoor();

  int _folder;
  int _door = -1;
};

}  // namespace host

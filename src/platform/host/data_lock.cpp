#include "platform/host/data_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/host/profile.h"

namespace host {
namespace {

constexpr char DoorName[] = "door.socket";
/// A knock is a word and perhaps a link; nothing longer is taken.
constexpr std::size_t MaxKnockLength = 4096;
constexpr std::string_view ShowWord = "show";
constexpr std::string_view LinkWord = "link ";

int OpenFolder() {
  return open(CurrentFolders().files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

/// The door's address through the open folder, so that a long data path still fits a socket's.
sockaddr_un DoorAddress(int folder) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  fmt::format_to_n(address.sun_path, sizeof address.sun_path - 1, "/proc/self/fd/{}/{}", folder,
                   DoorName);
  return address;
}

int OpenSocket() { return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

}  // namespace

DataLock::DataLock(std::string_view appName) : _folder(OpenFolder()) {
  // A file system that has no locks fails in another way, and is no reason not to start.
  if (flock(_folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    OpenDoor();
    return;
  }
  close(_folder);
  throw HeldElsewhere(fmt::format("{} is already running with the data in {}", appName,
                                  CurrentFolders().files.parent_path().string()));
}

DataLock::~DataLock() {
  if (_door >= 0) {
    close(_door);
    unlinkat(_folder, DoorName, 0);
  }
  close(_folder);
}

void DataLock::OpenDoor() {
  // Whoever held the lock before has gone, and may have left its door behind.
  unlinkat(_folder, DoorName, 0);
  const sockaddr_un address = DoorAddress(_folder);
  _door = OpenSocket();
  // Only the owner may knock, whatever the folder allows.
  const mode_t before = umask(S_IRWXG | S_IRWXO);
  const bool bound =
      _door >= 0 && bind(_door, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(before);
  if (bound) return;
  // Without a door a later start only says that this one runs, as it always did.
  Log::Warning("A later start cannot reach this one: {}", std::strerror(errno));
  if (_door >= 0) close(_door);
  _door = -1;
}

std::optional<DataLock::Knock> DataLock::TakeKnock() {
  if (_door < 0) return std::nullopt;
  char buffer[MaxKnockLength];
  for (;;) {
    const ssize_t length = recv(_door, buffer, sizeof buffer, MSG_TRUNC);
    if (length < 0) return std::nullopt;
    const std::string_view message(buffer, std::min<std::size_t>(length, sizeof buffer));
    if (static_cast<std::size_t>(length) > sizeof buffer) continue;
    if (message == ShowWord) return Knock{};
    if (message.starts_with(LinkWord)) return Knock{std::string(message.substr(LinkWord.size()))};
    // Not ours to follow: the next one may be.
  }
}

bool DataLock::KnockOnHolder(const std::string& link) {
  const std::string message =
      link.empty() ? std::string(ShowWord) : fmt::format("{}{}", LinkWord, link);
  if (message.size() > MaxKnockLength) return false;
  const int folder = OpenFolder();
  if (folder < 0) return false;
  const sockaddr_un address = DoorAddress(folder);
  const int door = OpenSocket();
  const bool sent = door >= 0 && sendto(door, message.data(), message.size(), 0,
                                        reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) == static_cast<ssize_t>(message.size());
  if (door >= 0) close(door);
  close(folder);
  return sent;
}

}  // namespace host

#include "platform/host/data_lock.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/host/profile.h"

namespace host {

DataLock::DataLock(std::string_view appName)
    : _folder(open(CurrentFolders().files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // A file system that has no locks fails in another way, and is no reason not to start.
  if (flock(_folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  close(_folder);
  throw std::runtime_error(fmt::format("{} is already running with the data in {}", appName,
                                       CurrentFolders().files.parent_path().string()));
}

DataLock::~DataLock() { close(_folder); }

}  // namespace host

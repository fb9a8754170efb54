/*
 * Reads whole files through POSIX descriptors and replaces them by way of a draft. The new
 * contents go to a hidden file in the target's folder, are synced, and then take over the target's
 * name in one rename. A failed read gives an empty optional; a failed write or rename removes the
 * draft and throws with the errno of the failure.
 */
#include "platform/base/files.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view UnfinishedExtension = ".unfinished";
constexpr std::size_t MaxFileNameLength = 255;

// Owns one descriptor and closes it when the scope ends. A failed open leaves a negative number,
// which is not closed. O_CLOEXEC keeps the descriptor out of programs started with exec.
class Descriptor {
 public:
  Descriptor(const Path& path, int flags, mode_t mode = 0)
      : _number(open(path.c_str(), flags | O_CLOEXEC, mode)) {}
  ~Descriptor() {
    if (IsOpen()) close(_number);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool IsOpen() const { return _number >= 0; }
  int Number() const { return _number; }

 private:
  int _number;
};

template <class Buffer>
std::optional<Buffer> ReadAll(const Path& path) {
  const Descriptor file(path, O_RDONLY);
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Number(), &status) != 0) return std::nullopt;

  // The size is only a hint: it is 0 for pipes and the files of /proc.
  Buffer contents(static_cast<std::size_t>(status.st_size) + 1, 0);
  // The buffer has one byte more than the reported size: a file of 10 bytes fills 10 of 11, and
  // the next read returns 0 without any growth.
  std::size_t filled = 0;
  while (const ssize_t count = read(file.Number(), &contents[filled], contents.size() - filled)) {
    if (count < 0 && errno != EINTR) return std::nullopt;
    if (count > 0) filled += static_cast<std::size_t>(count);
    // A full buffer must grow before the next read, because a read of 0 bytes returns 0 and would
    // pass for the end of the file.
    if (filled == contents.size()) contents.resize(2 * filled + 4096);
  }
  contents.resize(filled);
  return contents;
}

bool WriteAndSync(const Path& path, ByteSpan contents, FileAccess access) {
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  unlink(path.c_str());  // A leftover would keep its own permissions.
  // With O_EXCL the open fails if the name has come back since the unlink, so the mode given here
  // applies to a file that this call created.
  const Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL, mode);
  if (!file.IsOpen()) return false;
  while (!contents.empty()) {
    const ssize_t count = write(file.Number(), contents.data(), contents.size());
    if (count < 0 && errno != EINTR) return false;
    // One write may take only part of the data; the loop goes on with the rest.
    if (count > 0) contents = contents.subspan(static_cast<std::size_t>(count));
  }
  // The data has to be on the disk before the rename, or a power failure could leave the final
  // name on incomplete contents.
  return fsync(file.Number()) == 0;
}

}  // namespace

std::optional<Bytes> ReadFile(const Path& path) { return ReadAll<Bytes>(path); }

std::optional<std::string> ReadTextFile(const Path& path) { return ReadAll<std::string>(path); }

void ReplaceFile(const Path& path, ByteSpan contents, FileAccess access) {
  static std::atomic<unsigned> serial;
  const Path folder = std::filesystem::absolute(path).parent_path();
  std::filesystem::create_directories(folder);

  // The process id and the counter keep simultaneous drafts apart, as in ".4711-0.unfinished". The
  // draft shares the target's folder because rename cannot cross file systems.
  const Path draft = folder / fmt::format(".{}-{}{}", getpid(), serial++, UnfinishedExtension);
  if (!WriteAndSync(draft, contents, access) || rename(draft.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink may change errno.
    const int reason = errno;
    unlink(draft.c_str());
    throw std::system_error(reason, std::generic_category(), "Cannot write " + path.string());
  }
  // The rename itself survives a power failure only once the folder is on the disk.
  if (const Descriptor entries(folder, O_RDONLY); entries.IsOpen()) fsync(entries.Number());
}

bool IsUnfinishedFile(const Path& path) { return path.extension() == UnfinishedExtension; }

bool IsPlainFileName(std::string_view name) {
  using namespace std::string_view_literals;
  // The sv literal keeps the zero byte in the set; a plain C string would end before it.
  return !name.empty() && name.size() <= MaxFileNameLength && name != "." && name != ".." &&
         name.find_first_of("/\\\0"sv) == std::string_view::npos;
}

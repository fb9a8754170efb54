/*
 * Remembers in a map when each key was last viewed, with a text file behind it. Construction loads
 * the file and compacts it; from then on a view updates the map and appends a line, and questions
 * are answered from the map alone.
 */
#include "gallery/view_queue.h"

#include <charconv>
#include <fstream>

#include "core/long_time.h"
#include "platform/base/files.h"
#include "platform/base/log.h"

namespace QV {

// The window's start is fixed here and does not move on while the object lives.
ViewQueue::ViewQueue(Path path, std::int64_t maxTime)
    : _path(std::move(path)), _startTime(LongTime::GetNow() - maxTime) {
  if (!std::filesystem::exists(_path)) return;
  Read();
  Rewrite();
}

void ViewQueue::Read() {
  std::ifstream file(_path);
  std::string line;
  while (std::getline(file, line)) {
    // Only the last comma ends the key: a key may hold commas itself.
    const auto comma = line.rfind(',');
    if (comma == std::string::npos) continue;
    std::int64_t time = 0;
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(line.data() + comma + 1, end, time);
    // The number must fill the rest of the line: "a,12x" stops at the x and is dropped.
    if (error != std::errc() || stop != end) continue;
    if (time < _startTime) continue;
    _viewed.insert_or_assign(line.substr(0, comma), time);
  }
}

void ViewQueue::Rewrite() const {
  std::string text;
  for (const auto& [key, time] : _viewed) text += fmt::format("{},{}\n", key, time);
  try {
    ReplaceFile(_path, AsBytes(text));
  } catch (const std::exception& error) {
    Log::Warning("Could not compact {}: {}", _path.filename().string(), error.what());
  }
}

void ViewQueue::Viewed(const std::string& key) {
  // A line break in a key would split its line in two.
  if (key.find_first_of("\r\n") != std::string::npos) return;
  const std::int64_t now = LongTime::GetNow();
  _viewed.insert_or_assign(key, now);
  std::ofstream(_path, std::ios::app) << key << ',' << now << '\n';
}

bool ViewQueue::IsViewed(const std::string& key, std::int64_t modTime) const {
  // Views from before the window are forgotten, so without this line everything old would turn new
  // again.
  if (modTime < _startTime) return true;
  const auto found = _viewed.find(key);
  return found != _viewed.end() && found->second >= modTime;
}

void ViewQueue::Reset() {
  _viewed.clear();
  std::error_code ignored;
  std::filesystem::remove(_path, ignored);
}

}  // namespace QV

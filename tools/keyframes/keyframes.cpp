/*
 * Turns the text of a hand-written animation into a list of keys per handle and reads values from
 * it as a loop. Parse feeds the lines in order to one Parser, which remembers the handles of the
 * latest header, so a header must stand above its keys. Sample blends the two keys around a
 * moment, and Bake calls it at even steps. Failures travel as std::runtime_error: Parse puts the
 * line number before the message, Load the file.
 */
#include "tools/keyframes/keyframes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/maths.h"
#include "platform/base/text.h"

namespace {

template <class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
  throw std::runtime_error(fmt::format(format, std::forward<Args>(args)...));
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words = Split(line, ' ');
  std::erase(words, "");
  return words;
}

float Number(std::string_view word) {
  const std::optional<float> number = ParseNumber<float>(word);
  // Infinity and NaN are refused too, since they would spoil the comparison of times and the
  // blending of values.
  if (!number || !std::isfinite(*number)) Fail("\"{}\" is no number", word);
  return *number;
}

}  // namespace

class Keyframes::Parser {
 public:
  void Read(std::string_view line) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) return;
    // The equals sign is tried before the colon, so a setting's value may itself end with a colon.
    if (const std::size_t equals = line.find('='); equals != line.npos) {
      Set(std::string(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
    } else if (line.ends_with(':')) {
      BeginCurve(Words(line.substr(0, line.size() - 1)));
    } else {
      AddKey(Words(line));
    }
  }

  Keyframes result;

 private:
  struct Target {
    std::vector<Key>* keys;
    Vec2 mirror;
  };

  void Set(const std::string& name, std::string_view value) {
    if (!result._settings.emplace(name, value).second) Fail("{} is set twice", name);
    if (name == "seconds") result._seconds = Number(value);
  }

  void BeginCurve(std::span<const std::string_view> handles) {
    _targets.clear();
    for (std::string_view handle : handles) {
      const bool mirrored = handle.starts_with('-');
      handle.remove_prefix(mirrored ? 1 : 0);
      const auto [curve, isNew] = result._curves.try_emplace(std::string(handle));
      if (!isNew) Fail("{} has a curve already", handle);
      // The pointer stays good while more curves are added, because a std::map does not move its
      // elements.
      _targets.push_back({&curve->second, {mirrored ? -1 : 1, 1}});
    }
  }

  void AddKey(std::span<const std::string_view> words) {
    if (_targets.empty()) Fail("a key needs a handle above it");
    if (words.size() < 3 || words.size() > 4) Fail("a key is a time, x, y and perhaps an ease");
    const float time = Number(words[0]);
    // The length starts at 0, so it has to be set above the first key that is later than 0.
    if (time < 0 || time > result._seconds) Fail("{} is not within the seconds set above", time);
    const Vec2 value(Number(words[1]), Number(words[2]));
    const Ease ease = words.size() > 3 ? EaseNamed(words[3]) : Ease::Smooth;

    for (const auto& [keys, mirror] : _targets) {
      // Strictly rising times keep the list sorted for the search in Sample and its neighbouring
      // keys apart.
      if (!keys->empty() && time <= keys->back().time) Fail("times must rise");
      keys->push_back({time, value * mirror, ease});
    }
  }

  static Ease EaseNamed(std::string_view name) {
    if (name == "smooth") return Ease::Smooth;
    if (name == "linear") return Ease::Linear;
    if (name == "hold") return Ease::Hold;
    Fail("\"{}\" is no ease", name);
  }

  std::vector<Target> _targets;
};

Keyframes Keyframes::Parse(std::string_view text) {
  Parser parser;
  int number = 0;
  try {
    for (const std::string_view line : SplitLines(text)) {
      ++number;
      parser.Read(line);
    }
    if (parser.result._seconds <= 0) Fail("seconds must be set, and above 0");
  } catch (const std::runtime_error& error) {
    Fail("line {}: {}", number, error.what());
  }
  return std::move(parser.result);
}

Keyframes Keyframes::Load(const Path& file) {
  const std::optional<std::string> text = ReadTextFile(file);
  if (!text) Fail("{} cannot be read", file.string());
  try {
    return Parse(*text);
  } catch (const std::runtime_error& error) {
    Fail("{}, {}", file.string(), error.what());
  }
}

std::string Keyframes::Setting(const std::string& name) const {
  return _settings.contains(name) ? _settings.at(name) : "";
}

Vec2 Keyframes::Sample(const std::string& handle, float time) const {
  const auto curve = _curves.find(handle);
  if (curve == _curves.end() || curve->second.empty()) return {};
  const std::vector<Key>& keys = curve->second;

  // Brings the time into the loop, also from below: with 2 seconds, 2.5 becomes 0.5 and -0.5
  // becomes 1.5.
  time -= _seconds * std::floor(time / _seconds);
  const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
  // Outside the keys, the missing neighbour comes from the other end, moved by one loop. With keys
  // at 0.5 and 1.5 in 2 seconds, time 0.25 lies between -0.5 and 0.5, so `along` is 0.75. A single
  // key is its own neighbour and gives a constant.
  const Key& from = next == keys.begin() ? keys.back() : next[-1];
  const Key& to = next == keys.end() ? keys.front() : *next;
  const float along = InverseLerp(from.time - (next == keys.begin() ? _seconds : 0),
                                  to.time + (next == keys.end() ? _seconds : 0), time);
  if (from.ease == Ease::Hold) return from.value;
  return Lerp(from.value, to.value,
              from.ease == Ease::Linear ? along : glm::smoothstep(0.0f, 1.0f, along));
}

ControlTracks Keyframes::Bake(std::span<const std::string> handles, float samplesPerSecond) const {
  for (const auto& [handle, keys] : _curves) {
    if (std::ranges::count(handles, handle) == 0) Fail("There is no handle {}", handle);
  }
  // The end is not sampled, as it is the start of the next round: 2 seconds at 30 per second give
  // 60 samples, the last at 59/30.
  const long length = std::max(std::lround(_seconds * samplesPerSecond), 1L);
  ControlTracks tracks;
  for (const std::string& handle : handles) {
    ControlTrack& track = tracks.emplace_back(ControlTrack{handle, {}});
    for (int i = 0; i < length; ++i)
      track.animTrack.push_back(Sample(handle, i / samplesPerSecond));
  }
  return tracks;
}

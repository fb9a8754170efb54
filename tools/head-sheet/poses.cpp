/*
 * Makes poses, each a name with a list of handle settings, from several sources: a fixed table,
 * the limits in the control table, the emoji animations and the command line. TellingPoses
 * combines the first and the third. Handles are given by name, and names from the table or the
 * command line are not looked up here; HeadStage::Strike does that and throws on an unknown one.
 */
#include "tools/head-sheet/poses.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <stdexcept>

#include <fmt/format.h>

#include "animation/puppets/emoji_animation.h"
#include "core/csv.h"
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/base/text.h"

// Built on the first call and kept until the program ends, so references into it, such as those
// from StandardPose, stay valid.
const std::vector<Pose>& StandardPoses() {
  // clang-format off
  static const std::vector<Pose> poses = {
      {"rest",   {}},
      {"blink",  {{"LBlinkController", {0, -1}}, {"RBlinkController", {0, -1}}}},
      {"jaw",    {{"Jaw", {0, -1}}}},
      {"smile",  {{"MouthCornerLeft", {0, 1}}}},
      {"brows",  {{"EyebrowLeft", {0, 1}},      {"EyebrowRight", {0, 1}},
                  {"EyebrowLeftOuter", {0, 1}}, {"EyebrowRightOuter", {0, 1}}}},
      {"look",   {{"LEyeController", {1, 0}}, {"REyeController", {-1, 0}}}},
      {"tongue", {{"Tongue", {0, -1}}}},
      {"turn",   {{"HeadController", {1.5f, 0}}}},  // 12 degrees
  };
  // clang-format on
  return poses;
}

const Pose& StandardPose(std::string_view name) {
  const auto& poses = StandardPoses();
  // For an unknown name `find` gives the end, the index equals the size, and `at` throws
  // std::out_of_range.
  return poses.at(std::ranges::find(poses, name, &Pose::name) - poses.begin());
}

// Gives up to four poses per handle: the low and the high end of x, then of y. Hidden handles and
// unused axes give none.
std::vector<Pose> HandleExtremes(const TableControls& controls) {
  std::vector<Pose> poses;
  for (const auto& handle : controls.ControlHandles) {
    for (const int axis : {0, 1}) {
      if (handle.hidden || !(axis == 0 ? handle.xUsed : handle.yUsed)) continue;
      // As far as the longest drag takes the handle.
      constexpr float farthest = 1e6f;
      // The curve is given the size of the limit, and the sign is put back on its result. `high`
      // needs neither step.
      const float low = -TableControls::AnimCurve(farthest, handle.vMinusEaseOut[axis],
                                                  std::abs(handle.vMin[axis]));
      const float high =
          TableControls::AnimCurve(farthest, handle.vPlusEaseOut[axis], handle.vMax[axis]);
      for (const float limit : {low, high}) {
        // A limit of 0 would only repeat the rest pose.
        if (limit == 0) continue;
        Vec2 value;
        value[axis] = limit;
        // The name shows the sign even when positive, which tells the two ends of an axis apart.
        poses.push_back({fmt::format("{} {} {:+.2f}", handle.name, "xy"[axis], value[axis]),
                         {{handle.name, value}}});
      }
    }
  }
  return poses;
}

// Each row's first column names an emoji and its animation file. `value()` throws if a file cannot
// be read or parsed, so one bad emoji ends the whole call.
std::vector<Pose> EmojiPeaks() {
  std::vector<Pose> poses;
  const QV::Storage::CsvTable list = QV::Storage::ReadCSV(AssetPath("Emojis.csv")).value();
  for (const auto& row : list) {
    const std::string& name = row.at(0);
    const auto anim =
        EmojiAnimation::FromJson(ReadTextFile(AssetPath(name + "_Play.wtp")).value()).value();
    // Adds up how far all handles are from zero at one sample: values (0, 1) and (3, 4) give 1 + 5
    // = 6.
    const auto movement = [&](int sample) {
      float sum = 0;
      for (const auto& track : anim.ct) sum += glm::length((*track.animTrack)[sample]);
      return sum;
    };
    const auto samples = std::views::iota(0, anim.Length());
    // `max` must not be given an empty range. On a tie the earliest sample wins: sums of 2, 6, 6
    // give sample 1.
    const int peak = samples.empty() ? 0 : std::ranges::max(samples, {}, movement);
    Pose pose{name};
    for (const auto& track : anim.ct) {
      if (const Vec2 value = (*track.animTrack)[peak]; value != Vec2(0))
        pose.settings.push_back({track.name, value});
    }
    poses.push_back(std::move(pose));
  }
  return poses;
}

std::vector<Pose> TellingPoses() {
  constexpr std::string_view Standard[] = {"rest", "tongue", "jaw", "blink"};
  constexpr std::string_view Emoji[] = {"tongue", "crazy",   "shock", "grin",
                                        "angry",  "eyeroll", "kiss"};
  std::vector<Pose> poses;
  for (const std::string_view name : Standard) poses.push_back(StandardPose(name));
  const std::vector<Pose> peaks = EmojiPeaks();
  for (const std::string_view name : Emoji) {
    const auto peak = std::ranges::find(peaks, name, &Pose::name);
    // Every name in the list above must occur in Emojis.csv, or no poses are returned at all.
    if (peak == peaks.end()) throw std::out_of_range(fmt::format("No emoji is called {}", name));
    poses.push_back(*peak);
    // The prefix keeps the emoji \"tongue\" apart from the standard pose \"tongue\", which would
    // otherwise share its file name.
    poses.back().name = fmt::format("emoji {}", name);
  }
  return poses;
}

// Splits from the outside in, at =, +, : and then the comma. \"grin=Jaw:0,-1+Tongue:0.5,0\" gives
// the pose \"grin\" with Jaw at (0, -1) and Tongue at (0.5, 0).
Pose ParsePose(std::string_view text) {
  // Made once, up front, so that a failure at any depth quotes the whole argument and not just the
  // piece that failed.
  const std::invalid_argument malformed(
      fmt::format("\"{}\" is not NAME=HANDLE:X,Y+HANDLE:X,Y...", text));
  const auto splitInTwo = [&](std::string_view whole, char separator) {
    const auto parts = Split(whole, separator);
    // Exactly one separator is allowed, so \"a=b=c\" is refused like a text with no = at all.
    if (parts.size() != 2) throw malformed;
    return std::pair(parts[0], parts[1]);
  };
  const auto number = [&](std::string_view digits) {
    const auto value = ParseNumber<float>(digits);
    // Infinity and NaN are refused too, as they would go straight into the tracks.
    if (!value || !std::isfinite(*value)) throw malformed;
    return *value;
  };

  const auto [name, settings] = splitInTwo(text, '=');
  Pose pose{std::string(name)};
  for (const std::string_view setting : Split(settings, '+')) {
    const auto [handle, value] = splitInTwo(setting, ':');
    const auto [x, y] = splitInTwo(value, ',');
    pose.settings.push_back({std::string(handle), {number(x), number(y)}});
  }
  return pose;
}

// emoji: bakes the emoji of assets/emoji, written as keyframes, into the animations that the app
// plays ("smile_Play.wtp"), and lists them for the emoji bar in the order given.
//
//   emoji CONTROLTABLE KEYS...       in the folder that gets the files
#include <algorithm>

#include <fmt/format.h>

#include "animation/puppets/emoji_animation.h"
#include "core/csv.h"
#include "head/control_table_file.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tools/keyframes/keyframes.h"

namespace {

constexpr float SamplesPerSecond = 30;

template <class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
  // Thrown rather than printed, so that Bake can put the file's name in front of the message
  // before main reports it.
  throw std::runtime_error(fmt::format(format, std::forward<Args>(args)...));
}

std::vector<std::string> HandleNames(const Path& controlTable) {
  const auto rows = QV::Storage::ReadCSV(controlTable);
  if (!rows) Fail("{} cannot be read", controlTable.string());
  // Only the handles matter here, so every shape and region is taken as known.
  const TableControls::Rig anything{.regionCount = 8,
                                    .findBlendShape = [](std::string_view) { return 0; },
                                    .findMeshRegion = [](std::string_view) { return 0; },
                                    .originalToEngineVert = [](int vert) { return vert; }};
  std::vector<std::string> names;
  for (const auto& handle : ParseControlTable(*rows, anything).handles)
    names.push_back(handle.name);
  return names;
}

// "X:2 Y" gives X priority 2 and Y priority 1, provided that both are known groups. Extra spaces
// leave empty words, which are skipped.
std::vector<MaskGroup> ParseGroups(std::string_view text) {
  std::vector<MaskGroup> groups;
  for (const std::string_view word : Split(text, ' ')) {
    if (word.empty()) continue;
    const auto parts = Split(word, ':');
    // A word with too many colons gets 1 here as well, but the size check below turns it down.
    const auto priority = parts.size() == 2 ? ParseNumber<int>(parts[1]) : std::optional(1);
    if (parts.size() > 2 || !priority || *priority < 1) Fail("\"{}\" is no GROUP:PRIORITY", word);
    if (MaskGroupHandles(parts[0]).empty()) Fail("There is no group {}", parts[0]);
    groups.push_back({std::string(parts[0]), *priority});
  }
  if (groups.empty()) Fail("groups must name what the emoji drives");
  return groups;
}

float BlendTime(const Keyframes& keys, const std::string& setting) {
  const std::string text = keys.Setting(setting);
  if (text.empty()) return EmojiAnimation::DefaultBlendTime;
  const auto seconds = ParseNumber<float>(text);
  // Negating the comparison also turns down NaN, which is not above 0 either.
  if (!seconds || !(*seconds > 0)) Fail("{} must be a time above 0", setting);
  return *seconds;
}

/// Every handle that moves must belong to a group, or the mixer would leave it alone.
void CheckDriven(const EmojiAnimation& anim) {
  // Maps each control's name to its index in ct. If a name occurs twice, emplace keeps the first
  // index.
  TableControls::Dictionary dictionary;
  for (int c = 0; c < std::ssize(anim.ct); ++c) dictionary.emplace(anim.ct[c].name, c);
  // SetMasks changes the animation it is called on, so it gets a copy, and the one that Bake
  // writes stays as it was built.
  EmojiAnimation masked = anim;
  masked.SetMasks(dictionary);
  for (int c = 0; c < std::ssize(anim.ct); ++c) {
    // A single sample other than zero counts as movement. A handle that rests at zero throughout
    // may lack a group.
    const bool moves =
        std::ranges::any_of(*anim.ct[c].animTrack, [](Vec2 value) { return value != Vec2(0); });
    if (moves && masked.masks[c] == 0) Fail("{} is in none of its groups", anim.ct[c].name);
  }
}

struct Emoji {
  std::string name;
  std::string picture;
};

// The file's stem names the result: a path ending in smile.txt gives smile_Play.wtp in the current
// folder. The checks come before ReplaceFile, so keyframes that fail one leave an existing
// animation as it was.
Emoji Bake(const Path& file, std::span<const std::string> handles) {
  const std::string name = file.stem().string();
  try {
    const Keyframes keys = Keyframes::Load(file);
    std::vector<EmojiAnimation::ControlTrack> tracks;
    for (ControlTrack& baked : keys.Bake(handles, SamplesPerSecond)) {
      tracks.push_back({.name = baked.name, .animTrack = std::move(baked.animTrack)});
    }
    const std::string cadence = keys.Setting("cadence");
    // An unset cadence counts as "no".
    if (!cadence.empty() && cadence != "yes" && cadence != "no") Fail("cadence is yes or no");
    const EmojiAnimation anim(std::move(tracks), false, BlendTime(keys, "blend_in"),
                              BlendTime(keys, "blend_out"), name,
                              ParseGroups(keys.Setting("groups")), cadence == "yes");
    CheckDriven(anim);
    if (keys.Setting("picture").empty()) Fail("picture must be set");
    ReplaceFile(name + "_Play.wtp", AsBytes(anim.ToJson()));
    return {name, keys.Setting("picture")};
  } catch (const std::runtime_error& error) {
    Fail("{}: {}", file.string(), error.what());
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 3) Fail("Usage: emoji CONTROLTABLE KEYS...");
  const std::vector<std::string> handles = HandleNames(argv[1]);
  // Both lists are written only once every file is baked. If the third of five fails, the first
  // two animations are already replaced, but the lists keep their old contents.
  std::string list, pictures;
  for (int i = 2; i < argc; ++i) {
    const Emoji emoji = Bake(argv[i], handles);
    // Numbers start at 0 for argv[2], the first KEYS argument. The pictures are added in the same
    // order.
    list += fmt::format("{},{}\n", emoji.name, i - 2);
    pictures += emoji.picture + "\n";
  }
  ReplaceFile("Emojis.csv", AsBytes(list));
  ReplaceFile("EmojiPictures.txt", AsBytes(pictures));
} catch (const std::exception& error) {
  fmt::print(stderr, "emoji: {}\n", error.what());
  return 1;
}

/*
 * Packs avatars, pairs and thumbnail sizes into comma-separated texts and parses them back. The
 * parsers cut the text at its commas and turn the pieces into numbers with ParseLooseNumber, so a
 * bad number ends as a refused text or a default field, not as an error. Sizes of avatars and
 * thumbnails alike pass through ParsePictureSize. CompareAvatars rests on SplitAvatarString, and
 * SplitIntegerPair on SplitPair.
 */
#include "cloud/records/row_texts.h"

#include <fmt/format.h>

#include "cloud/records/loose_number.h"

namespace QV::AwsUtils {
namespace {

constexpr int LargestPictureSide = 16384;
constexpr float LongestFrameSeconds = 60;

std::optional<IVec2> ParsePictureSize(std::string_view width, std::string_view height) {
  // A side that is no number becomes -1, so the one clamp test below refuses malformed, negative
  // and oversized sides alike: "16385" is clamped to 16384, differs and fails, while 0 and 16384
  // pass.
  const IVec2 size(ParseLooseNumber<int>(width).value_or(-1),
                   ParseLooseNumber<int>(height).value_or(-1));
  if (size != glm::clamp(size, 0, LargestPictureSide)) return std::nullopt;
  return size;
}

}  // namespace

std::string BuildAvatarString(const Avatar& avatar) {
  // A bare comma in the URL would push format, modtime and checksum one place along when the text
  // is split. SplitAvatarString leaves the "%2C" as it is.
  return fmt::format("{},{},{},{},{},{}", avatar.width, avatar.height,
                     ReplaceAll(avatar.url, ",", "%2C"), avatar.format, avatar.modtime,
                     avatar.checksum);
}

std::optional<Avatar> SplitAvatarString(std::string_view text) {
  enum Part : std::size_t { Width, Height, Url, Format, Modtime, Checksum };
  const std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() <= Url) return std::nullopt;
  const std::optional<IVec2> size = ParsePictureSize(parts[Width], parts[Height]);
  if (!size) return std::nullopt;

  Avatar avatar{.width = size->x, .height = size->y, .url = std::string(parts[Url])};
  // The format is taken only together with a modtime, so a text of four parts keeps the default
  // format. A modtime that is present but malformed refuses the whole avatar.
  if (parts.size() > Modtime) {
    const auto modtime = ParseLooseNumber<std::int64_t>(parts[Modtime]);
    if (!modtime) return std::nullopt;
    avatar.format = parts[Format];
    avatar.modtime = *modtime;
  }
  if (parts.size() > Checksum) avatar.checksum = parts[Checksum];
  return avatar;
}

bool CompareAvatars(std::string_view a, std::string_view b) {
  const std::optional<Avatar> one = SplitAvatarString(a);
  const std::optional<Avatar> other = SplitAvatarString(b);
  if (!one || !other) return !one && !other;
  if (one->width != other->width || one->height != other->height || one->format != other->format) {
    return false;
  }
  // Checksums decide when both have one, so the same picture from two URLs matches. The modtime
  // takes no part.
  const bool haveChecksums = !one->checksum.empty() && !other->checksum.empty();
  return haveChecksums ? one->checksum == other->checksum : one->url == other->url;
}

std::string JoinPair(std::string_view first, std::string_view second) {
  // The first text must hold no comma, since SplitPair cuts at the first one: "a,b" and "c" would
  // come back as "a" and "b,c".
  return fmt::format("{},{}", first, second);
}

std::optional<std::pair<std::string, std::string>> SplitPair(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == text.npos || comma == 0) return std::nullopt;
  return std::pair(std::string(text.substr(0, comma)), std::string(text.substr(comma + 1)));
}

IVec2 SplitIntegerPair(std::string_view text) {
  const auto pair = SplitPair(text);
  if (!pair) return {};
  const std::optional<int> first = ParseLooseNumber<int>(pair->first);
  const std::optional<int> second = ParseLooseNumber<int>(pair->second);
  // One bad half discards the other too: "12,x" gives 0 and 0, not 12 and 0.
  return first && second ? IVec2(*first, *second) : IVec2();
}

std::string BuildThumbString(const ThumbSizes& sizes) {
  std::string still = fmt::format("{},{}", sizes.sizeX, sizes.sizeY);
  if (sizes.animThumbFormat.empty()) return still;
  return fmt::format("{},{},{},{},{}", still, sizes.animThumbFormat, sizes.animSizeX,
                     sizes.animSizeY, sizes.animDt);
}

ThumbSizes SplitThumbString(std::string_view text) {
  enum Part : std::size_t { Width, Height, Format, AnimWidth, AnimHeight, FrameSeconds };
  const std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() <= Height) return {};
  // A malformed still size becomes 0 by 0 but does not stop the animated part from being read.
  const IVec2 still = ParsePictureSize(parts[Width], parts[Height]).value_or(IVec2());
  ThumbSizes sizes{.sizeX = still.x, .sizeY = still.y};
  if (parts.size() <= FrameSeconds || parts[Format] != AnimThumbFormat) return sizes;

  const std::optional<IVec2> animated = ParsePictureSize(parts[AnimWidth], parts[AnimHeight]);
  const float seconds = ParseLooseNumber<float>(parts[FrameSeconds]).value_or(-1);
  // A missing number was turned into -1 and fails here. The four animated members are set together
  // or not at all, so a format always comes with usable numbers.
  if (animated && seconds >= 0 && seconds <= LongestFrameSeconds) {
    sizes.animThumbFormat = parts[Format];
    sizes.animSizeX = animated->x;
    sizes.animSizeY = animated->y;
    sizes.animDt = seconds;
  }
  return sizes;
}

}  // namespace QV::AwsUtils

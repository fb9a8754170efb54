// The small text formats inside the cloud's rows. What is parsed here may come from other users.
// Any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace QV::AwsUtils {

// Avatar strings: these members with commas between. The last three, or the last, may be missing.

inline constexpr char AvatarFormat[] = "jpg";

struct Avatar {
  int width = 0;
  int height = 0;
  std::string url;  ///< Where the picture came from; empty for one from a file.
  std::string format = AvatarFormat;
  std::int64_t modtime = 0;  ///< When it was stored, on the server's clock; 0 if it never was.
  std::string checksum;

  bool operator==(const Avatar&) const = default;
};

std::string BuildAvatarString(const Avatar& avatar);
/// Nothing for an empty or malformed text.
std::optional<Avatar> SplitAvatarString(std::string_view text);
/// Whether they stand for the same picture, or both for none.
bool CompareAvatars(std::string_view a, std::string_view b);

// Pairs and the sizes of thumbnails

/// How rows name a scene: "user id,scene id".
std::string JoinPair(std::string_view first, std::string_view second);
/// The texts on either side of the first comma. Nothing when there is none, or nothing before it.
std::optional<std::pair<std::string, std::string>> SplitPair(std::string_view text);
/// 0 and 0 unless both are numbers.
IVec2 SplitIntegerPair(std::string_view text);

inline constexpr char AnimThumbFormat[] = "VT";

struct ThumbSizes {
  int sizeX = 0;
  int sizeY = 0;
  std::string animThumbFormat;  ///< "VT", or empty when there is no animated thumbnail.
  int animSizeX = 0;
  int animSizeY = 0;
  float animDt = 0;  ///< Seconds a frame.

  bool operator==(const ThumbSizes&) const = default;
};

std::string BuildThumbString(const ThumbSizes& sizes);
/// Reads "width,height", perhaps followed by ",VT,width,height,seconds". Either thumbnail counts as
/// absent when its numbers are malformed or absurd.
ThumbSizes SplitThumbString(std::string_view text);

}  // namespace QV::AwsUtils

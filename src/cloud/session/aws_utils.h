// Keys, addresses and the small text formats of the cloud's rows. What is parsed here may come from
// other users. Any thread.
#pragma once

#include <optional>
#include <string>

#include "cloud/session/event_records.h"
#include "core/search_tag.h"

namespace QV::AwsUtils {

/// Whether the text is the region, ":" and a UUID in lower case.
bool IsUserId(std::string_view text);
/// Gives it back. Throws std::invalid_argument for any other text.
std::string_view CheckedUserId(std::string_view userId);

// Object keys. These throw std::invalid_argument for a malformed id or format.

std::string GetS3ScenePath(std::string_view userId, std::string_view sceneId);
std::string GetS3SceneThumbPath(std::string_view userId, std::string_view sceneId);
std::string GetS3SceneAnimThumbPath(std::string_view userId, std::string_view sceneId);
std::string GetS3AvatarPath(std::string_view userId, std::string_view format);

// Public addresses

std::string GetS3WWWUrl(std::string_view bucket, std::string_view key);
/// `domain` is a base address with its scheme.
std::string GetCloudFrontWWWUrl(std::string_view domain, std::string_view key);
std::string GetSceneThumbUrl(std::string_view userId, std::string_view sceneId, bool useS3);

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

/// The texts on either side of the first comma. Nothing when there is none, or nothing before it.
std::optional<std::pair<std::string, std::string>> SplitPair(std::string_view text);
/// 0 and 0 unless both are numbers.
IVec2 SplitIntegerPair(std::string_view text);

struct ThumbSizes {
  int sizeX = 0;
  int sizeY = 0;
  std::string animThumbFormat;  ///< "VT", or empty when there is no animated thumbnail.
  int animSizeX = 0;
  int animSizeY = 0;
  float animDt = 0;  ///< Seconds a frame.

  bool operator==(const ThumbSizes&) const = default;
};

/// Reads "width,height", perhaps followed by ",VT,width,height,seconds". Either thumbnail counts as
/// absent when its numbers are malformed or absurd.
ThumbSizes SplitThumbString(std::string_view text);

// Versions

/// "2.0.76 (123)" becomes "2.0.76.123".
std::string PrepVersionStringForTuner(std::string_view version);
bool IsVersionString(std::string_view text);
/// -1, 0 or 1, over as many parts as the shorter has. Throws std::invalid_argument when a part that
/// is compared is no number.
int CompareVersionStrings(std::string_view a, std::string_view b, bool prep);

// Others

/// A number of an IPv4 address, or ":" and a group of an IPv6 address. From group `startSplitV6`
/// on, each group makes two blocks: ":" and its first half, then the rest and ":". Empty past the
/// end.
std::string IpBlock(std::string_view address, int block, int startSplitV6);

/// The day of a time in UTC, as rows hold it: "3-7-2019".
std::string GetDateString(std::int64_t time);

/// What a user can tell support without giving their device user id away.
std::string GetUserSupportId(std::string_view deviceUserId);

/// Shows that the consent comes from a device of this user.
std::string GenConsentSig(const ConsentEvent& consent, std::string_view cuid,
                          std::string_view duid);

}  // namespace QV::AwsUtils

// Ids, object keys, addresses and versions. What is parsed here may come from other users. Any
// thread.
#pragma once

#include <optional>
#include <string>

#include "cloud/records/row_texts.h"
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

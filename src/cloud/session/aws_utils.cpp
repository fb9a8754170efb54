/*
 * Turns ids into object keys and public addresses, and derives comparable versions, address
 * blocks, dates and checksums from plain values. A key is built only after its ids pass their
 * checks, so a malformed id throws before any key exists. Storage addresses and delivery addresses
 * end in the same function, which is where the key gets percent-encoded. Nothing is kept between
 * calls except one constant prefix.
 */
#include "cloud/session/aws_utils.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "cloud/records/loose_number.h"
#include "cloud/session/aws_settings.h"
#include "core/checksum.h"
#include "core/long_time.h"
#include "platform/net/url.h"

namespace QV::AwsUtils {
namespace {

constexpr std::size_t UuidLength = 36;

bool ConsistsOf(std::string_view text, std::string_view characters) {
  return text.find_first_not_of(characters) == text.npos;
}

std::string SceneKey(std::string_view userId, std::string_view sceneId, std::string_view ending) {
  if (!Storage::IsMd5Hex(sceneId)) throw std::invalid_argument("The scene id is malformed");
  return fmt::format("{}/{}{}", CheckedUserId(userId), sceneId, ending);
}

int VersionPart(std::string_view text) {
  const std::optional<int> number = ParseLooseNumber<int>(text);
  if (!number) throw std::invalid_argument(fmt::format("\"{}\" is no part of a version", text));
  return *number;
}

}  // namespace

// The prefix is built once, at the first call. Its check comes first, so the substr below cannot
// start past the end.
bool IsUserId(std::string_view text) {
  static const std::string prefix = fmt::format("{}:", AwsConstants::Region);
  return text.starts_with(prefix) && text.size() == prefix.size() + UuidLength &&
         ConsistsOf(text.substr(prefix.size()), "0123456789abcdef-");
}

// The result is a view of the caller's own text and lives no longer than that. Giving it back lets
// the check stand inside a format call.
std::string_view CheckedUserId(std::string_view userId) {
  if (!IsUserId(userId)) throw std::invalid_argument("The user id is malformed");
  return userId;
}

std::string GetS3ScenePath(std::string_view userId, std::string_view sceneId) {
  return SceneKey(userId, sceneId, ".wsc");
}

std::string GetS3SceneThumbPath(std::string_view userId, std::string_view sceneId) {
  return SceneKey(userId, sceneId, ".jpg");
}

std::string GetS3SceneAnimThumbPath(std::string_view userId, std::string_view sceneId) {
  return SceneKey(userId, sceneId, ".vt");
}

std::string GetS3AvatarPath(std::string_view userId, std::string_view format) {
  if (format != AvatarFormat) throw std::invalid_argument("An avatar is a JPEG");
  return fmt::format("{}/avatar.{}", CheckedUserId(userId), format);
}

// The bucket becomes part of the base address. The key must come in unencoded, because it is
// encoded further down.
std::string GetS3WWWUrl(std::string_view bucket, std::string_view key) {
  return GetCloudFrontWWWUrl(net::JoinUrl(AwsConstants::S3UrlEndpoint(), bucket), key);
}

std::string GetCloudFrontWWWUrl(std::string_view domain, std::string_view key) {
  return net::JoinUrl(domain, net::PercentEncodePath(key));
}

std::string GetSceneThumbUrl(std::string_view userId, std::string_view sceneId, bool useS3) {
  const std::string key = GetS3SceneThumbPath(userId, sceneId);
  return useS3 ? GetS3WWWUrl(AwsConstants::VelvaneSceneThumbsS3Bucket, key)
               : GetCloudFrontWWWUrl(AwsConstants::VelvaneSceneThumbsCFDomain(), key);
}

std::string PrepVersionStringForTuner(std::string_view version) {
  // "2.0.76 (123)" first becomes "2.0.76 .123)", then loses the space and the bracket.
  std::string dotted = ReplaceAll(version, "(", ".");
  std::erase_if(dotted, [](char c) { return c == ')' || c == ' '; });
  return dotted;
}

bool IsVersionString(std::string_view text) {
  // The dots are counted before any preparation, so "2.0 (123)" does not pass although it would
  // prepare to three parts.
  return ConsistsOf(text, "0123456789. ()") && std::ranges::count(text, '.') >= 2;
}

int CompareVersionStrings(std::string_view a, std::string_view b, bool prep) {
  if (prep) {
    return CompareVersionStrings(PrepVersionStringForTuner(a), PrepVersionStringForTuner(b), false);
  }
  // Parts are compared as numbers, so "2.0.10" comes after "2.0.9". Parts behind the first
  // difference are never parsed, and "2.0" equals "2.0.76" because only two parts are compared.
  const std::vector<std::string_view> partsA = Split(a, '.');
  const std::vector<std::string_view> partsB = Split(b, '.');
  for (std::size_t i = 0; i < std::min(partsA.size(), partsB.size()); ++i) {
    const int partA = VersionPart(partsA[i]);
    const int partB = VersionPart(partsB[i]);
    if (partA != partB) return partA < partB ? -1 : 1;
  }
  return 0;
}

std::string IpBlock(std::string_view address, int block, int startSplitV6) {
  // The colon decides first, so an IPv6 address that ends in dotted IPv4 form is still split at
  // its colons.
  const bool isV6 = address.find(':') != address.npos;
  if (!isV6 && address.find('.') == address.npos) return {};
  const std::vector<std::string_view> groups = Split(address, isV6 ? ':' : '.');

  const bool isHalf = isV6 && block >= startSplitV6;
  // With startSplitV6 = 2, blocks 2 and 3 are the halves of group 2, and blocks 4 and 5 those of
  // group 3. For "2001:db8:85a3:1234", block 4 gives ":12" and block 5 gives "34:".
  const int index = isHalf ? startSplitV6 + (block - startSplitV6) / 2 : block;
  if (index < 0 || index >= std::ssize(groups)) return {};
  const std::string group(groups[static_cast<std::size_t>(index)]);
  if (!isHalf) return isV6 ? ":" + group : group;

  // Rounded up, so a group of odd length has the longer first half: "db8" gives ":db" and "8:".
  const std::size_t middle = (group.size() + 1) / 2;
  const bool isFirstHalf = (block - startSplitV6) % 2 == 0;
  return isFirstHalf ? ":" + group.substr(0, middle) : group.substr(middle) + ":";
}

std::string GetDateString(std::int64_t time) {
  // Rounds down to the start of the UTC day, also for times before 1970.
  const std::chrono::year_month_day day(floor<std::chrono::days>(LongTime::ToDateTime(time)));
  return fmt::format("{}-{}-{:04}", unsigned{day.month()}, unsigned{day.day()}, int{day.year()});
}

std::string GetUserSupportId(std::string_view deviceUserId) {
  return Storage::ChecksumAsciiString(
      AwsConstants::SupportKeyPrefixSecretKey().append(deviceUserId), true);
}

std::string GenConsentSig(const ConsentEvent& consent, std::string_view cuid,
                          std::string_view duid) {
  // The order, the commas and the words "True" and "False" are all part of what is hashed, so
  // changing any of them changes the signature. Time and IP must have their final values by now;
  // Sig itself is left out.
  return Storage::ChecksumAsciiString(
      fmt::format("{}{}{},{},{},{},{},{},{}", cuid, duid, consent.Type, consent.Time, consent.IP,
                  consent.Version, consent.Granted ? "True" : "False", consent.WhatTold,
                  consent.ActionTaken),
      true);
}

}  // namespace QV::AwsUtils

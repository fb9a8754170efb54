// What each place that an export can go to accepts, and how a request is fitted to that.
#pragma once

#include <optional>
#include <string>

#include "core/describe.h"

/// Where an export goes.
BOOST_DEFINE_ENUM_CLASS(ShareMode, none, facebook, email, cameraroll, sms, twitter, avatar,
                        clipboard, facebookavatar, instagram, more)
/// What is made.
BOOST_DEFINE_ENUM_CLASS(ExportMode, none, mov, gif, gifLink, jpg, link, invite)

struct ExportParams {
  int width = 0;
  int height = 0;
  float fps = 0;
  float seconds = 0;

  /// Such as "1440,1080,30,4". It is part of the key under which an export is remembered.
  std::string GetString() const;
};

namespace ExportLimiter {

/// The side of an avatar, and the least that a device's limit may make of it.
inline constexpr int gifAvatarSize = 168;
inline constexpr int gifMinAvatarSize = 16;

/// Sizes are pixels, and an aspect is width over height. A square counts as a landscape.
struct Limits {
  int minWidth = 0, minHeight = 0;
  int maxLandscapeWidth = 0, maxLandscapeHeight = 0;
  int maxPortraitWidth = 0, maxPortraitHeight = 0;
  int widthBestDivisibleBy = 0, heightBestDivisibleBy = 0;
  float minAspect = 0, maxAspect = 0;
  float maxFps = 0;
  float minSeconds = 0, maxSeconds = 0;
  int maxFrames = 0;
  int maxBytes = 0;  ///< For information only.
};

/// Nothing for a format that the place does not take. Stills and links have no rate or length.
std::optional<Limits> GetLimits(ShareMode method, ExportMode format);

/// Too many frames halve the rate; the length is never cut for them.
void ApplyLimits(const Limits& lims, ExportParams& params);

/// The square of the targets `avatar` and `facebookavatar`, to which no limits apply.
ExportParams AvatarParams(ShareMode method, float loopSeconds);

}  // namespace ExportLimiter

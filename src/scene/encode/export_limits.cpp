/*
 * Turns a destination and a format into limits on size, rate and length, and pushes a request
 * within them. GetLimits starts from one of three helpers, for stills, GIFs and movies, where a
 * GIF's limits extend a still's. ApplyLimits settles the size first, then the rate and length, and
 * last the frame count that follows from both. Avatars bypass this and get their square from
 * AvatarParams.
 */
#include "scene/encode/export_limits.h"

#include <algorithm>
#include <cmath>

#include "core/perf.h"
#include "platform/base/log.h"
#include "platform/base/types.h"
#include "tuning/record/tunables.h"

std::string ExportParams::GetString() const {
  // A change to this format changes the key of exports already remembered.
  return fmt::format("{},{},{:.7G},{:.7G}", width, height, fps, seconds);
}

namespace ExportLimiter {
namespace {

// The largest use, 1024 of these, is 2^30 and fits an int; 2048 would overflow.
constexpr int Megabyte = 1 << 20;
constexpr float FullRate = 30;
constexpr float LongestProfileVideo = 7;

struct Aspects {
  float min, max;
};
constexpr Aspects AnyShape{0, 100};
constexpr Aspects UpToThreeToOne{1.0f / 3, 3};
constexpr Aspects Landscape{1, 3};
constexpr Aspects ScreenShaped{9.0f / 16, 16.0f / 9};

// Rate, length and frames stay 0, so ApplyLimits sets a still's `fps` and `seconds` to 0. Divisors
// of 1 turn off the rounding of sizes.
Limits Still(Aspects aspects, int megabytes, int side = 2048) {
  return {.minWidth = 32,
          .minHeight = 32,
          .maxLandscapeWidth = side,
          .maxLandscapeHeight = side,
          .maxPortraitWidth = side,
          .maxPortraitHeight = side,
          .widthBestDivisibleBy = 1,
          .heightBestDivisibleBy = 1,
          .minAspect = aspects.min,
          .maxAspect = aspects.max,
          .maxBytes = megabytes * Megabyte};
}

Limits Gif(int side, Aspects aspects, float seconds, int frames, int megabytes) {
  // The device's own limit can only lower the side asked for.
  Limits limits = Still(aspects, megabytes, std::min(side, Perf::GetGifLimit()));
  limits.maxFps = FullRate;
  limits.maxSeconds = seconds;
  limits.maxFrames = frames;
  return limits;
}

// `maxFrames` is the full length at the full rate, such as 4,200 for 140 seconds, so a movie's
// rate is not halved once both are capped.
Limits Movie(IVec2 landscape, IVec2 portrait, Aspects aspects, float seconds, int megabytes) {
  return {.minWidth = 128,
          .minHeight = 128,
          .maxLandscapeWidth = landscape.x,
          .maxLandscapeHeight = landscape.y,
          .maxPortraitWidth = portrait.x,
          .maxPortraitHeight = portrait.y,
          .widthBestDivisibleBy = 16,
          .heightBestDivisibleBy = 8,
          .minAspect = aspects.min,
          .maxAspect = aspects.max,
          .maxFps = FullRate,
          .minSeconds = 0.5f,
          .maxSeconds = seconds,
          .maxFrames = static_cast<int>(seconds * FullRate),
          .maxBytes = megabytes * Megabyte};
}

int HalfUp(float value) { return static_cast<int>(std::lround(value)); }

void FitSize(const Limits& lims, int& width, int& height) {
  const auto currentAspect = [&] { return static_cast<float>(width) / height; };
  // The shape is mended by growing the short side, not by cutting the long one: at 16:9 at most,
  // 3200 by 1000 becomes 3200 by 1800.
  if (currentAspect() > lims.maxAspect) {
    height = HalfUp(width / lims.maxAspect);
  } else if (currentAspect() < lims.minAspect) {
    width = HalfUp(lims.minAspect * height);
  }

  // Taken once, after the mending, so that rounding in the steps below does not add up.
  const float aspect = currentAspect();
  const auto narrowTo = [&](int newWidth) {
    width = newWidth;
    height = std::min(height, HalfUp(width / aspect));
  };
  const IVec2 cap = width < height ? IVec2(lims.maxPortraitWidth, lims.maxPortraitHeight)
                                   : IVec2(lims.maxLandscapeWidth, lims.maxLandscapeHeight);
  if (width > cap.x) narrowTo(cap.x);
  // Still too high after the width was capped: within 1280 by 720, 1600 by 1200 first becomes 1280
  // by 960, then 960 by 720.
  if (height > cap.y) {
    height = cap.y;
    width = std::min(width, HalfUp(aspect * cap.y));
  }
  // Rounds down, so the caps still hold: 1000 by 1000 with divisors 16 and 8 becomes 992 by 992.
  // The height is rounded last because narrowing can change it.
  if (lims.widthBestDivisibleBy >= 2) narrowTo(width - width % lims.widthBestDivisibleBy);
  if (lims.heightBestDivisibleBy >= 2) height -= height % lims.heightBestDivisibleBy;
}

}  // namespace

std::optional<Limits> GetLimits(ShareMode method, ExportMode format) {
  const bool mov = format == ExportMode::mov, gif = format == ExportMode::gif;
  switch (method) {
    case ShareMode::facebook:
      if (mov) return Movie({1920, 1080}, {1080, 1920}, ScreenShaped, 2700, 1024);
      // 27,000 frames are 900 seconds at 30 a second, so here the length binds first; the 350 of
      // other places are under 12 seconds at that rate.
      if (gif) return Gif(Tuner::Data.FacebookDesiredWidth, Landscape, 900, 27'000, 100);
      return Still(UpToThreeToOne, 5);
    case ShareMode::sms:
      if (mov) return Movie({1280, 720}, {720, 1280}, UpToThreeToOne, 140, 5);
      if (gif) return Gif(400, AnyShape, 140, 350, 5);
      return Still(AnyShape, 5);
    case ShareMode::twitter:
      if (mov) return Movie({1280, 1024}, {1280, 1024}, Landscape, 140, 15);
      if (gif) return Gif(Tuner::Data.TwitterDesiredWidth, Landscape, 140, 350, 5);
      return Still(UpToThreeToOne, 5);
    case ShareMode::instagram:
      if (mov) return Movie({1080, 1080}, {1080, 1080}, ScreenShaped, 60, 50);
      return std::nullopt;
    default:
      // The device's limit is applied to the landscape size, and the portrait is the same turned
      // round.
      const IVec2 largest = glm::min(IVec2(1920, 1080), Perf::GetMovLimit());
      if (mov) return Movie(largest, {largest.y, largest.x}, UpToThreeToOne, 140, 10);
      if (gif || format == ExportMode::gifLink) return Gif(640, AnyShape, 140, 350, 10);
      return Still(AnyShape, 10);
  }
}

void ApplyLimits(const Limits& lims, ExportParams& params) {
  auto& [width, height, fps, seconds] = params;
  Log::Info("Initial resolution: {},{}", width, height);
  // Without both sides there is no aspect to fit, and each is just raised to its minimum.
  if (width > 0 && height > 0) FitSize(lims, width, height);
  // Raised after the fitting, so a minimum wins over the aspect.
  width = std::max(width, lims.minWidth);
  height = std::max(height, lims.minHeight);

  fps = std::min(fps, lims.maxFps);
  // Settled before frames are counted: 20 seconds at 30 are 600, over a limit of 350, so the rate
  // drops to 15 and gives 300.
  seconds = std::min(std::max(seconds, lims.minSeconds), lims.maxSeconds);
  while (seconds * fps > lims.maxFrames) fps /= 2;
  Log::Info("Adjusted resolution: {},{}", width, height);
}

ExportParams AvatarParams(ShareMode method, float loopSeconds) {
  if (method == ShareMode::facebookavatar) {
    const int side = Tuner::Data.FacebookProfileVideoSize;
    return {side, side, FullRate, std::min(loopSeconds, LongestProfileVideo)};
  }
  // A device limit of 100 gives 100, one of 8 gives 16, and one of 500 gives 168.
  const int side = std::clamp(Perf::GetGifLimit(), gifMinAvatarSize, gifAvatarSize);
  return {side, side, FullRate, loopSeconds};
}

}  // namespace ExportLimiter

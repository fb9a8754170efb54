/*
 * Checks how an export request is cut down to what its target and format accept. GetLimits()
 * yields the limits, if the pair has any, and ApplyLimits() changes the request in place.
 */
#include "scene/encode/export_limits.h"

#include "core/hooks.h"
#include "tests/support/core_fixture.h"

namespace {

using enum ExportMode;

using ExportLimits = test::CoreFixture;

TEST_F(ExportLimits, FitARequestToWhereItGoes) {
  host::CurrentSettings().Set("device.memory_mb", "8000");
  QV::Hooks::Current().useHighRes = [] { return true; };
  struct Case {
    ShareMode target;
    ExportMode format;
    ExportParams request;
    // Width, height, frames per second and seconds, as GetString() writes them. For example, 5000
    // by 1000 is beyond the widest shape for email and becomes 1920 by 640, which is 3:1, while 30
    // seconds of GIF drop to 7.5 frames per second, 225 frames in all.
    const char* fitted;
  };
  // clang-format off
  const Case cases[] = {
      {ShareMode::facebook,  mov,     {4032, 3024, 30, 4},  "1440,1080,30,4"},
      {ShareMode::more,      mov,     {3024, 4032, 30, 4},  "1072,1424,30,4"},
      {ShareMode::email,     mov,     {5000, 1000, 60, 4},  "1920,640,30,4"},
      {ShareMode::sms,       mov,     {64, 64, 30, 0.1f},   "128,128,30,0.5"},
      {ShareMode::instagram, mov,     {500, 2000, 30, 90},  "608,1080,30,60"},
      {ShareMode::twitter,   gif,     {640, 480, 30, 30},   "480,360,7.5,30"},
      {ShareMode::twitter,   gif,     {480, 640, 30, 4},    "480,480,30,4"},
      {ShareMode::none,      gifLink, {1000, 3500, 30, 4},  "146,512,30,4"},
      {ShareMode::sms,       gifLink, {1000, 500, 30, 4},   "1000,500,0,0"},
      {ShareMode::clipboard, jpg,     {4096, 2048, 30, 4},  "2048,1024,0,0"},
  };
  // clang-format on
  for (auto [target, format, params, fitted] : cases) {
    // The loop copies each case, so its request can be changed here.
    ExportLimiter::ApplyLimits(ExportLimiter::GetLimits(target, format).value(), params);
    EXPECT_EQ(params.GetString(), fitted);
  }
  // A pair without limits gives an empty optional.
  EXPECT_FALSE(ExportLimiter::GetLimits(ShareMode::instagram, gif));
  EXPECT_EQ(ExportLimiter::AvatarParams(ShareMode::avatar, 9).GetString(), "168,168,30,9");
  EXPECT_EQ(ExportLimiter::AvatarParams(ShareMode::facebookavatar, 9).GetString(), "720,720,30,7");
}

}  // namespace

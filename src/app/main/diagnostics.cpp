/*
 * Logs where a new touch lands, and keeps a stored flag that still reads as crashed at the next
 * start unless the app has reported that it was left.
 */
#include "app/main/diagnostics.h"

#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "platform/ui/events.h"

void LogUIInteractions::DoUpdate() {
  const auto touches = engine::Input::Current().Touches();
  if (touches.empty() || touches.front().phase != engine::TouchPhase::Began) return;

  const std::int64_t frame = engine::Time::FrameCount();
  // As a share of the screen: a touch at (540, 480) on 1080 by 1920 is logged as (0.50, 0.25).
  const Vec2 share = touches.front().position / Vec2(engine::Screen::Size());
  Log::Info("Frame:{} Canvas Touched at location: ({:.2f}, {:.2f})", frame, share.x, share.y);
  if (const engine::Object* hit = ui::Raycast(touches.front().position)) {
    Log::Info("Frame:{} Touched object name: {}/{}", frame,
              hit->Parent() ? hit->Parent()->Name() : "null", hit->Name());
  }
}

namespace CrashSimpleDetection {
namespace {

constexpr char FlagKey[] = "crashVal";
constexpr char InApp[] = "crashed";

}  // namespace

bool AppCrashedLastExecution() {
  // The flag is read before SetInApp overwrites it. Without a stored value the default differs
  // from InApp, so a first run is no crash.
  const bool crashed = host::Prefs().GetString(FlagKey, "firstInit") == InApp;
  SetInApp();
  return crashed;
}

void SetInApp() { host::Prefs().SetString(FlagKey, InApp); }
void SetLeftApp() { host::Prefs().SetString(FlagKey, "exited"); }

}  // namespace CrashSimpleDetection

/*
 * Keeps a count of crashes and the time of the last one in the preferences. The first question in
 * a World works out the answer and keeps it, so CheckForCrashLogOnStart must have run by then, or
 * "no crash" sticks.
 */
#include "core/crash_report.h"
#include "core/log_recorder.h"
#include "core/long_time.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"

namespace QV::LogRecorder {
namespace {

constexpr char CountKey[] = "CrashCount";
constexpr char TimeKey[] = "LastCrash";

struct Crashes {
  bool checkedCrash = false;
  bool crashed = false;
  CrashStats stats;
};

Crashes& TheCrashes() { return engine::World::Current().Service<Crashes>(); }

const Crashes& CountedCrashes() {
  Crashes& crashes = TheCrashes();
  // The flag is set on the first pass, so a crash adds to the stored count only once: 2 becomes 3,
  // however often it is asked.
  if (std::exchange(crashes.checkedCrash, true)) return crashes;

  host::Preferences& prefs = host::Prefs();
  crashes.crashed = CrashReport::WasCrashedLastExecutionAndroid();
  if (crashes.crashed) {
    Log::Info("App was crashed on previous execution");
    crashes.stats = {prefs.GetInt(CountKey) + 1, LongTime::GetNow()};
    prefs.SetString(TimeKey, std::to_string(crashes.stats.lastCrashTime));
    prefs.SetInt(CountKey, crashes.stats.crashCount);
  } else {
    crashes.stats = {prefs.GetInt(CountKey),
                     ParseNumber<std::int64_t>(prefs.GetString(TimeKey)).value_or(0)};
  }
  return crashes;
}

}  // namespace

bool DidCrash() { return CountedCrashes().crashed; }
CrashStats GetCrashStats() { return CountedCrashes().stats; }
// Does not start the count, so it is false until one of the two above has run.
bool DidICrashThisLaunch() { return TheCrashes().crashed; }

}  // namespace QV::LogRecorder

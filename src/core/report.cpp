#include "core/report.h"

#include "core/hooks.h"
#include "core/lambda_delay.h"
#include "core/log_recorder.h"
#include "platform/engine/world.h"

namespace QV::Report {

void Error(const std::string& msg, std::string_view /*tag*/) {
  Log::Error("{}", msg);
  const std::string stackTrace = LogRecorder::GetLastStackTrace();
  Hooks::Current().eventError(msg, stackTrace);
  if (engine::World::Exists()) {
    LambdaDelay::Until(LogRecorder::IsCrashlyticsInitialized, [msg] {
      LogRecorder::GetCrashReporter()->SetCustomKey("ErrorMessage", msg);
    });
  }
  Log::Error("Stack Trace: {}", stackTrace);
}

bool Assert(bool condition, std::string_view msg) {
  if (!condition) Error(std::string(msg));
  return condition;
}

}  // namespace QV::Report

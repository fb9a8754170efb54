#include "cloud/mobile/services.h"

#include "core/lambda_delay.h"
#include "platform/engine/world.h"

namespace mobile {
namespace {

class LoggedAnalytics : public Analytics {
  void LogEvent(const Event& event) override {
    std::string line = event.name;
    for (const auto& [name, value] : event.parameters) line += fmt::format(" {}={}", name, value);
    Log::Info("Analytics event: {}", line);
  }
};

class LoggedCrashReporter : public QV::CrashReporter {
  /// The line comes from the log, so it is there already.
  void AddLogLine(const std::string& /*line*/) override {}

  /// A value may be personal, such as a mail address, and logs get uploaded.
  void SetCustomKey(const std::string& key, const std::string& /*value*/) override {
    Log::Info("Crash report key set: {}", key);
  }
};

}  // namespace

Services& Services::Current() { return engine::World::Current().Service<Services>(); }

Services::Services()
    : analytics(std::make_shared<LoggedAnalytics>()),
      crashReporter(std::make_shared<LoggedCrashReporter>()) {}

void Services::CheckDependencies(std::function<void(DependencyStatus)> fnChecked) const {
  QV::LambdaDelay::Frames(1, std::bind_front(std::move(fnChecked), DependencyStatus::Available));
}

void LogEventWhenReady(Event event) {
  QV::LambdaDelay::Until(
      [] { return Services::Current().initialized; },
      [event = std::move(event)] { Services::Current().analytics->LogEvent(event); });
}

}  // namespace mobile

// What a phone offers for analytics, crash reports and push messages. Here the first two only
// write to the app's log, and the third asks the app's own backend: nothing reaches a third party.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "cloud/mobile/messaging.h"
#include "cloud/mobile/mobile_analytics.h"
#include "core/log_recorder.h"

namespace mobile {

enum class DependencyStatus { Available, Unavailable };
BOOST_DESCRIBE_ENUM(DependencyStatus, Available, Unavailable)

struct Services {
  /// The current world's.
  static Services& Current();
  Services();

  /// Whether the services can be used on this device. Answers in a later frame.
  void CheckDependencies(std::function<void(DependencyStatus)> fnChecked) const;

  /// The application root sets it once that check has passed.
  bool initialized = false;

  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<QV::CrashReporter> crashReporter;
  Messaging messaging;
};

/// Logs the event as soon as the services are initialised; inside the call when they are.
void LogEventWhenReady(Event event);

}  // namespace mobile

#pragma once

#include "cloud/mobile/services.h"

/// Checks once whether the services for analytics, crash reports and push messages can be used on
/// this device, however many ask. Main thread only.
class FirebaseInitializer {
 public:
  using Callback = std::function<void(mobile::DependencyStatus)>;

  /// Calls back once the check is done, in the order of asking; inside the call when it is.
  static void Initialize(Callback callback);

 private:
  void CallInitializedMethods(mobile::DependencyStatus status);

  std::vector<Callback> _initializedMethods;
  std::optional<mobile::DependencyStatus> _dependencyStatus;
};

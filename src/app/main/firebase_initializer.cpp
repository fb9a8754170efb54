/*
 * Runs one dependency check for however many callers, queues those who ask meanwhile, and answers
 * later ones from the stored status.
 */
#include "app/main/firebase_initializer.h"

#include "platform/engine/world.h"

void FirebaseInitializer::Initialize(Callback callback) {
  auto& self = engine::World::Current().Service<FirebaseInitializer>();
  if (self._dependencyStatus) return callback(*self._dependencyStatus);

  self._initializedMethods.push_back(std::move(callback));
  if (self._initializedMethods.size() > 1) return;
  mobile::Services::Current().CheckDependencies(
      std::bind_front(&FirebaseInitializer::CallInitializedMethods, &self));
}

void FirebaseInitializer::CallInitializedMethods(mobile::DependencyStatus status) {
  // Stored before the callbacks run, so that one which calls Initialize again is answered at once.
  _dependencyStatus = status;
  for (const Callback& callback : std::exchange(_initializedMethods, {})) callback(status);
}

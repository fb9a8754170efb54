#pragma once

#include <functional>
#include <string>

#include "platform/base/faceted.h"
#include "platform/base/task.h"
#include "platform/engine/ref.h"

/// What every facet of VelvaneAws builds on.
///
/// Operations are for the main thread. Each returns at once and calls back exactly once, on the
/// main thread: inside the call when it needs no request, otherwise in a later frame. Nothing that
/// went through Await, Until or WhileAlive is called once the client is gone, so such a callback
/// may capture `this`.
class CloudFacet : public virtual Faceted, public engine::Referable {
 public:
  using Action = std::function<void()>;

  /// The text of a failure, for logs. A cancelled request's is "AWSCancelled".
  static std::string OutputFlattenedExceptions(const std::exception_ptr& error) {
    return ErrorMessage(error);
  }

  /// Joins requests that run side by side: the action that this gives runs `done` when it is called
  /// for the `count`-th time. Its copies share the count.
  static Action AfterAll(std::size_t count, Action done);

 protected:
  /// Gets a result, which lives as long as the call, or null and an error.
  template <class T>
  using Completion = std::function<void(const T* result, const std::exception_ptr& error)>;

  /// The callback of a request whose outcome nobody needs.
  static constexpr auto Ignore = [](auto&&...) {};

  /// Hands the outcome to `done` in a later frame. Logging a failure is up to `done`, which knows
  /// whether it is one: a name that is taken, or a file that has not changed, also ends in an
  /// error.
  template <class T>
  void Await(Task<T> task, std::type_identity_t<Completion<T>> done) {
    AfterThisFrame([task] { return task.IsDone(); },
                   [task, done = std::move(done)] {
                     if (task.Status() == TaskStatus::Succeeded) return done(&task.Get(), nullptr);
                     done(nullptr, ReasonAmong(task.Errors()));
                   });
  }

  /// Calls `done` as soon as the condition holds: it is tested inside the call, then once a frame.
  void Until(std::function<bool()> condition, Action done);

  /// For a callback that is handed to somebody who may outlive the client.
  template <class Callback>
  auto WhileAlive(Callback callback) {
    return [client = engine::Ref(this), callback = std::move(callback)](auto&&... arguments) {
      if (client) callback(std::forward<decltype(arguments)>(arguments)...);
    };
  }

  /// The signed-in user's id; empty when there is none.
  const std::string& MyId() const;

 private:
  void AfterThisFrame(std::function<bool()> condition, Action done);
  static std::exception_ptr ReasonAmong(const std::vector<std::exception_ptr>& errors);
};

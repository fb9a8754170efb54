#pragma once

#include <functional>
#include <vector>

#include "platform/base/log.h"
#include "platform/engine/ref.h"

namespace engine {

/// A list of listeners. An exception in one is logged, and the others are still called.
template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(Listener listener) { _listeners.push_back(std::move(listener)); }

  /// Calls `method` on `target` for as long as that lives.
  template <class T, class Method>
  void Add(T* target, Method method) {
    Add([target = Ref<T>(target), method](Args... args) {
      if (target) std::invoke(method, *target, args...);
    });
  }

  void Clear() { _listeners.clear(); }
  bool IsEmpty() const { return _listeners.empty(); }

  void operator()(Args... args) const {
    // A copy, since a listener may change the list or destroy the signal.
    for (const Listener& listener : std::vector(_listeners)) {
      Log::Guarded([&] { listener(args...); });
    }
  }

 private:
  std::vector<Listener> _listeners;
};

}  // namespace engine

#pragma once

#include <utility>

/// Calls a function when its scope is left, also by an exception. The function must not throw.
template <class Function>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Function function) : _function(std::move(function)) {}
  ~ScopeExit() { _function(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Function _function;
};

// The functions that logged-in users call by name, in the Lambda protocol.
#pragma once

#include <functional>
#include <map>

#include "backend/caller.h"
#include "backend/http.h"

namespace backend {

class Functions {
 public:
  /// `userId` is the caller's, as their signature proves: trust it over any id in the request.
  /// A Refusal that it throws becomes the function's "errorMessage". Runs on any thread.
  using Function = std::function<Json(const std::string& userId, const Json& request)>;

  /// Add functions before the first request.
  void Add(std::string name, Function function);

  /// Throws a Refusal for an unknown name, and for a caller who is not a user.
  HttpResponse Invoke(const Caller& caller, std::string_view name, const Json& request) const;

 private:
  std::map<std::string, Function, std::less<>> _functions;
};

}  // namespace backend

// How any part of the backend turns a request down.
#pragma once

#include <stdexcept>
#include <string>

namespace backend {

/// Ends a request with an error that the caller is meant to see. Each protocol writes it in its
/// own form. Any other exception is logged, and the caller learns only that something failed.
struct Refusal : std::runtime_error {
  Refusal(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}

  int status;        ///< Of HTTP.
  std::string code;  ///< The protocol's name for the error.
};

/// The request is malformed, or asks for something that this backend does not do.
struct Invalid : Refusal {
  explicit Invalid(const std::string& message) : Refusal(400, "ValidationException", message) {}
};

/// The caller may not do that.
struct Denied : Refusal {
  explicit Denied(const std::string& message) : Refusal(403, "AccessDeniedException", message) {}
};

struct TooLarge : Refusal {
  TooLarge() : Refusal(413, "EntityTooLarge", "The request is too large") {}
};

/// The stored item did not meet a write's condition, and is unchanged.
struct ConditionFailed : Refusal {
  ConditionFailed()
      : Refusal(400, "ConditionalCheckFailedException", "The conditional request failed") {}
};

}  // namespace backend

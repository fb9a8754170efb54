// Why a call's task faulted. When no answer came at all, the error is a net::NetworkError.
#pragma once

#include <stdexcept>
#include <string>

namespace cloud {

/// The service refused the call, or its answer made no sense.
struct ServiceError : std::runtime_error {
  ServiceError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}

  int status;        ///< Of HTTP.
  std::string code;  ///< Such as "ValidationException" or "NoSuchKey"; empty when none was given.
};

/// A write's condition did not hold, and nothing was changed.
struct ConditionalCheckFailedError : ServiceError {
  using ServiceError::ServiceError;
};

/// The object still has the entity tag that the caller named.
struct NotModifiedError : ServiceError {
  using ServiceError::ServiceError;
};

/// The signature is too old, or its keys are expired or unknown; signing in again mends both.
/// The message always contains the word "signature".
struct SignatureError : ServiceError {
  using ServiceError::ServiceError;
};

/// There is no identity to sign for.
struct IdentityError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace cloud

// The backend's own endpoints, which take JSON with an API key in place of a signature.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace QV {

struct EndpointAnswer {
  std::string text;   ///< Whatever the status: a refusal explains itself in JSON.
  std::string error;  ///< Why there is no answer, or the status if it is not one of success.
  bool timedOut = false;
};

/// Posts `json`, with "?" for each character outside ASCII. It carries secrets, so plain HTTP
/// beyond this machine is an error and redirections are not followed. Main thread only; always
/// calls back.
void PostToEndpoint(const std::string& url, std::string_view json,
                    std::chrono::milliseconds timeout,
                    std::function<void(const EndpointAnswer&)> done);

}  // namespace QV

#pragma once

#include <string>

#include "platform/cloud/client.h"

namespace cloud {

struct InvokeResponse {
  std::string payload;  ///< JSON, or empty.
  /// Not empty when the function itself failed; the payload then has an "errorMessage".
  std::string functionError;
};

/// Serverless functions, in the Lambda protocol.
class FunctionsClient {
 public:
  FunctionsClient(std::shared_ptr<Credentials> credentials, ClientConfig config);

  /// Runs the function with a JSON payload and waits for its result. It counts as a write.
  Task<InvokeResponse> Invoke(std::string_view functionName, std::string_view payload) const;

 private:
  ServiceClient _client;
};

}  // namespace cloud

/*
 * Posts a JSON payload to a named function and gives back its answer, once that has proved to be
 * either empty or valid JSON.
 */
#include "platform/cloud/functions.h"

#include <fmt/format.h>

#include "platform/cloud/answers.h"
#include "platform/net/url.h"

namespace cloud {

FunctionsClient::FunctionsClient(std::shared_ptr<Credentials> credentials, ClientConfig config)
    : _client("lambda", std::move(credentials), std::move(config)) {}

Task<InvokeResponse> FunctionsClient::Invoke(std::string_view functionName,
                                             std::string_view payload) const {
  // The name is percent-encoded to stay within one path segment: "a/b" goes out as "a%2Fb".
  net::Request request{
      .method = "POST",
      .url = fmt::format("/2015-03-31/functions/{}/invocations", net::PercentEncode(functionName)),
      .headers = {{"Content-Type", "application/json"},
                  {"X-Amz-Invocation-Type", "RequestResponse"}},
      .body = ToBytes(payload)};
  return _client.Send(std::move(request), Effect::Write).Then([](const net::Response& response) {
    const bool isJson = response.body.empty() || wire::Json::accept(response.Text());
    if (!isJson) throw MalformedAnswer(response);
    // A failure inside the function does not fault the task, so callers must look at functionError
    // too.
    return InvokeResponse{std::string(response.Text()),
                          response.Header("X-Amz-Function-Error").value_or("")};
  });
}

}  // namespace cloud

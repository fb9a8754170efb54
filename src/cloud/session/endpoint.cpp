/*
 * Sends one JSON POST and turns the finished transfer into an EndpointAnswer for the callback. A
 * refused address is answered at once, inside the call; otherwise the callback waits for the
 * transfer's task to end.
 */
#include "cloud/session/endpoint.h"

#include "cloud/session/aws_settings.h"
#include "core/lambda_delay.h"
#include "core/unicode.h"
#include "platform/net/http.h"
#include "platform/net/url.h"

namespace QV {
namespace {

constexpr std::size_t LongestAnswer = 1 << 20;

EndpointAnswer AnswerOf(const net::Transfer& transfer) {
  const Task<net::Response> task = transfer.GetTask();
  EndpointAnswer answer{.error = transfer.Error().value_or("")};
  if (task.Status() == TaskStatus::Succeeded) {
    answer.text = task.Get().Text();
    // A task can succeed with a status outside success. If the transfer has no error text for it,
    // it is put down as a redirection, since none is followed.
    if (!task.Get().IsSuccess() && answer.error.empty()) answer.error = "Unexpected redirection";
  }
  for (const std::exception_ptr& error : task.Errors()) {
    // Errors of other kinds leave `timedOut` false.
    if (const auto* failure = ErrorAs<net::NetworkError>(error))
      answer.timedOut = failure->timedOut;
  }
  return answer;
}

}  // namespace

void PostToEndpoint(const std::string& url, std::string_view json,
                    std::chrono::milliseconds timeout,
                    std::function<void(const EndpointAnswer&)> done) {
  if (!net::IsConfidentialUrl(url)) {
    return done({.error = "The backend's address must be https, or http on this machine"});
  }
  const net::Transfer transfer =
      net::Send({.method = "POST",
                 .url = url,
                 .headers = {{"x-api-key", AwsConstants::CognitoLoginAPISecretKey()},
                             {"Content-Type", "application/json"}},
                 .body = ToBytes(Unicode::ToAscii(json)),
                 .timeout = timeout,
                 .maxResponseSize = LongestAnswer,
                 .followRedirects = false});
  // The lambda holds copies of `transfer` and `done`, as both must outlive this function.
  LambdaDelay::UntilIsDone(transfer.GetTask(), [=] { done(AnswerOf(transfer)); });
}

}  // namespace QV

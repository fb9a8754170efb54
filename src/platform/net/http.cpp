#include "platform/net/http.h"

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/net/exchange.h"

namespace net {

Transfer Send(Request request) {
  const auto state = std::make_shared<TransferState>();
  Exchange::Launch(std::move(request), state);
  return Transfer(state);
}

Task<Response> Transfer::GetTask() const { return _state->task; }

std::optional<std::string> Transfer::Error() const {
  const Task<Response>& task = _state->task;
  if (!task.IsDone()) return std::nullopt;
  if (task.IsCancelled()) return "The request was aborted";
  if (task.IsFaulted()) return ErrorMessage(task.Errors().front());
  const int status = task.Get().status;
  return status >= 400 ? std::optional(fmt::format("HTTP status {}", status)) : std::nullopt;
}

float Transfer::DownloadProgress() const { return _state->downloaded; }
float Transfer::UploadProgress() const { return _state->uploaded; }

void Transfer::Abort() const {
  if (const auto exchange = _state->exchange.lock()) exchange->Abort();
}

std::optional<std::string> FindHeader(const Headers& headers, std::string_view name) {
  const std::string wanted = ToLowerAscii(name);
  for (const auto& [candidate, value] : headers) {
    if (ToLowerAscii(candidate) == wanted) return value;
  }
  return std::nullopt;
}

}  // namespace net

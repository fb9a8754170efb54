// An HTTP client. Transfers run on a thread of their own and finish without the frame loop.
// A task's continuations run on that thread, so they must not wait for another transfer.
// Any thread may call it. Only http and https are spoken, and TLS is always verified:
// against the system's authorities and those in the file that SSL_CERT_FILE names.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/task.h"
#include "platform/base/types.h"

namespace net {

using Headers = std::vector<std::pair<std::string, std::string>>;

/// The header of this name in any letter case.
std::optional<std::string> FindHeader(const Headers& headers, std::string_view name);

/// One part of a multipart form; a file when it has a file name.
struct FormPart {
  std::string name;
  Bytes data;
  std::string fileName;
  std::string contentType;
};

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  Bytes body;
  std::vector<FormPart> form;  ///< Sent in place of the body when not empty.
  std::chrono::milliseconds timeout = std::chrono::minutes(2);  ///< For the whole transfer.
  std::size_t maxResponseSize = 64 << 20;
  bool followRedirects = true;
};

struct Response {
  int status = 0;
  Headers headers;
  Bytes body;

  bool IsSuccess() const { return status >= 200 && status < 300; }
  std::string_view Text() const { return AsText(body); }
  std::optional<std::string> Header(std::string_view name) const {
    return FindHeader(headers, name);
  }
};

/// No complete answer came.
struct NetworkError : std::runtime_error {
  NetworkError(const std::string& message, bool wasSent, bool timedOut)
      : std::runtime_error(message), wasSent(wasSent), timedOut(timedOut) {}

  bool wasSent;  ///< Whether the server may have seen the request.
  bool timedOut;
};

struct TransferState;

/// A request under way. Copies share it, and it goes on when the last one is dropped.
class Transfer {
 public:
  /// Succeeds with any complete answer, whatever its status; otherwise faults with a
  /// NetworkError, or is cancelled by Abort.
  Task<Response> GetTask() const;

  bool IsDone() const { return GetTask().IsDone(); }
  /// Why a finished transfer is of no use: no answer, or a status of 400 or above.
  std::optional<std::string> Error() const;

  /// 0 to 1.
  float DownloadProgress() const;
  float UploadProgress() const;

  void Abort() const;

 private:
  friend Transfer Send(Request request);
  explicit Transfer(std::shared_ptr<TransferState> state) : _state(std::move(state)) {}

  std::shared_ptr<TransferState> _state;
};

/// Transfers that are still under way when the process exits are cancelled.
Transfer Send(Request request);

}  // namespace net

// Private to this folder: one request and its answer, carried out by libcurl.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <curl/curl.h>

#include "platform/net/timer.h"
#include "platform/net/url.h"

namespace net {

class Exchange;

/// What a Transfer sees of its exchange.
struct TransferState {
  Task<Response> task;
  std::atomic<float> downloaded = 0;
  std::atomic<float> uploaded = 0;
  std::weak_ptr<Exchange> exchange;
};

/// The network's thread owns it while it runs, and but for Abort it is used only there.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  /// Fills in `state`, and has the exchange begin.
  static void Launch(Request request, const std::shared_ptr<TransferState>& state);

  Exchange(Request request, std::shared_ptr<TransferState> state);

  void Abort();

 private:
  template <class Handle, auto Free>
  using Owned = std::unique_ptr<Handle, std::integral_constant<decltype(Free), Free>>;

  void Begin();
  void Finish(CURLcode result);
  void Fail(std::string_view reason, bool timedOut = false);
  void Leave();

  template <class Value>
  void Set(CURLoption option, Value value);
  void SetDestination(const Url& url);
  void SetHeaders();
  void SetBody();
  void SetForm();
  void SetCallbacks();

  // libcurl's callbacks. False ends the transfer.
  bool OnSending();
  void OnHeader(std::string_view line);
  bool OnBody(ByteSpan bytes);

  const Request _request;
  const std::shared_ptr<TransferState> _state;
  Promise<Response> _promise;
  Response _response;
  Timer _deadline;
  bool _wasSent = false;
  bool _isUnanswered = false;
  std::string_view _refusal;  ///< Why a callback ended the transfer.

  Owned<curl_slist, curl_slist_free_all> _headers;
  Owned<curl_mime, curl_mime_free> _form;
  std::array<char, CURL_ERROR_SIZE> _errorText{};
  Owned<CURL, curl_easy_cleanup> _curl;  ///< Last, since it points to the others.
};

}  // namespace net

#include "platform/net/exchange.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/net/network_thread.h"

namespace net {
namespace {

using namespace std::literals;

constexpr long MaxRedirects = 5;
/// Below the time for which servers keep an idle connection, so none is closed under a request.
constexpr long MaxIdleSeconds = 3;

bool IsRead(const Request& request) { return request.method == "GET" || request.method == "HEAD"; }

bool BreaksLine(std::string_view text) {
  return text.find_first_of("\r\n\0"sv) != std::string_view::npos;
}

float Share(curl_off_t done, curl_off_t total) {
  return total > 0 ? std::min(1.0f, static_cast<float>(done) / static_cast<float>(total)) : 0;
}

}  // namespace

void Exchange::Launch(Request request, const std::shared_ptr<TransferState>& state) {
  const auto exchange = std::make_shared<Exchange>(std::move(request), state);
  state->task = exchange->_promise.GetTask();
  state->exchange = exchange;
  CallAfter(0ms, [exchange] { exchange->Begin(); });
}

Exchange::Exchange(Request request, std::shared_ptr<TransferState> state)
    : _request(std::move(request)), _state(std::move(state)) {}

void Exchange::Begin() {
  if (_state->task.IsDone()) return;
  try {
    const auto url = ParseUrl(_request.url);
    if (!url) throw std::invalid_argument("The address is not a valid http or https one");
    _curl.reset(curl_easy_init());
    SetDestination(*url);
    SetHeaders();
    SetBody();
    SetCallbacks();
  } catch (const std::exception& error) {
    return Fail(error.what());
  }

  // libcurl's own time-out would not count the wait for a free connection.
  const auto self = shared_from_this();
  _deadline = CallAfter(_request.timeout, [self] { self->Fail("The request timed out", true); });
  NetworkThread::Get().Add(_curl.get(), [self](CURLcode result) { self->Finish(result); });
}

void Exchange::Finish(CURLcode result) {
  if (!_refusal.empty()) return Fail(_refusal);
  if (result != CURLE_OK) {
    return Fail(_errorText[0] ? _errorText.data() : curl_easy_strerror(result),
                result == CURLE_OPERATION_TIMEDOUT);
  }
  long status = 0;
  curl_easy_getinfo(_curl.get(), CURLINFO_RESPONSE_CODE, &status);
  _response.status = static_cast<int>(status);
  _state->uploaded = _state->downloaded = 1;
  Leave();
  _promise.Succeed(std::move(_response));
}

void Exchange::Fail(std::string_view reason, bool timedOut) {
  Leave();
  _promise.Fail(std::make_exception_ptr(NetworkError(std::string(reason), _wasSent, timedOut)));
}

void Exchange::Abort() {
  _promise.Cancel();
  CallAfter(0ms, [self = shared_from_this()] { self->Leave(); });
}

void Exchange::Leave() {
  Cancel(_deadline);
  NetworkThread::Get().Remove(_curl.get());
}

template <class Value>
void Exchange::Set(CURLoption option, Value value) {
  if (const CURLcode result = curl_easy_setopt(_curl.get(), option, value); result != CURLE_OK) {
    throw std::runtime_error(curl_easy_strerror(result));
  }
}

void Exchange::SetDestination(const Url& url) {
  Set(CURLOPT_URL, _request.url.c_str());
  Set(CURLOPT_PROTOCOLS_STR, url.scheme == "https" ? "https" : "http,https");  // Redirects too.
  Set(CURLOPT_FOLLOWLOCATION, long{_request.followRedirects});
  Set(CURLOPT_MAXREDIRS, MaxRedirects);
  Set(CURLOPT_MAXAGE_CONN, MaxIdleSeconds);
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_QUICK_EXIT, 1L);  // Or giving up would wait for a name lookup that hangs.
  if (IsLoopback(url.host)) Set(CURLOPT_PROXY, "");
  if (const char* trusted = std::getenv("SSL_CERT_FILE")) Set(CURLOPT_CAINFO, trusted);
}

void Exchange::SetHeaders() {
  const auto add = [this](const std::string& line) {
    if (BreaksLine(line)) throw std::invalid_argument("A header holds a line break");
    _headers.reset(curl_slist_append(_headers.release(), line.c_str()));
  };
  // To libcurl, "Name:" drops a header of its own, and "Name;" is one with an empty value.
  for (const auto& [name, value] : _request.headers) {
    add(value.empty() ? name + ";" : fmt::format("{}: {}", name, value));
  }
  add("Expect:");
  if (_request.form.empty() && !FindHeader(_request.headers, "Content-Type")) {
    add(_request.body.empty() ? "Content-Type:" : "Content-Type: application/octet-stream");
  }
  Set(CURLOPT_HTTPHEADER, _headers.get());
  Set(CURLOPT_USERAGENT, fmt::format("Quorvel/{}", AppVersion()).c_str());
}

void Exchange::SetBody() {
  if (IsRead(_request)) return Set(CURLOPT_NOBODY, long{_request.method == "HEAD"});
  if (_request.method != "POST") Set(CURLOPT_CUSTOMREQUEST, _request.method.c_str());
  if (!_request.form.empty()) return SetForm();
  Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_request.body.size()));
  Set(CURLOPT_POSTFIELDS, _request.body.empty() ? "" : AsText(_request.body).data());
}

void Exchange::SetForm() {
  _form.reset(curl_mime_init(_curl.get()));
  for (const FormPart& part : _request.form) {
    if (BreaksLine(part.contentType)) throw std::invalid_argument("A type holds a line break");
    curl_mimepart* field = curl_mime_addpart(_form.get());
    curl_mime_name(field, part.name.c_str());
    curl_mime_data(field, part.data.empty() ? "" : AsText(part.data).data(), part.data.size());
    if (!part.fileName.empty()) curl_mime_filename(field, part.fileName.c_str());
    if (!part.contentType.empty()) curl_mime_type(field, part.contentType.c_str());
  }
  Set(CURLOPT_MIMEPOST, _form.get());
}

void Exchange::SetCallbacks() {
  Set(CURLOPT_ERRORBUFFER, _errorText.data());
  for (const CURLoption data : {CURLOPT_PREREQDATA, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA}) {
    Set(data, this);
  }
  Set(
      CURLOPT_PREREQFUNCTION, +[](void* self, char*, char*, int, int) {
        return static_cast<Exchange*>(self)->OnSending() ? CURL_PREREQFUNC_OK
                                                         : CURL_PREREQFUNC_ABORT;
      });
  Set(
      CURLOPT_HEADERFUNCTION, +[](char* data, std::size_t, std::size_t size, void* self) {
        static_cast<Exchange*>(self)->OnHeader({data, size});
        return size;
      });
  Set(
      CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t, std::size_t size, void* self) {
        return static_cast<Exchange*>(self)->OnBody(AsBytes({data, size})) ? size : 0;
      });

  Set(CURLOPT_NOPROGRESS, 0L);
  Set(CURLOPT_XFERINFODATA, _state.get());
  Set(
      CURLOPT_XFERINFOFUNCTION,
      +[](void* state, curl_off_t toGet, curl_off_t got, curl_off_t toSend, curl_off_t sent) {
        static_cast<TransferState*>(state)->downloaded = Share(got, toGet);
        static_cast<TransferState*>(state)->uploaded = Share(sent, toSend);
        return 0;
      });
}

bool Exchange::OnSending() {
  // When a reused connection closes without a word, libcurl sends the request again on a new one.
  // The server may have carried out the first.
  if (_isUnanswered && !IsRead(_request)) {
    _refusal = "The connection closed before the answer";
    return false;
  }
  _wasSent = _isUnanswered = true;
  return true;
}

void Exchange::OnHeader(std::string_view line) {
  _isUnanswered = false;
  if (line.starts_with("HTTP/")) {
    _response.headers.clear();  // Those of a redirect.
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    _response.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
}

bool Exchange::OnBody(ByteSpan bytes) {
  if (_response.body.size() + bytes.size() > _request.maxResponseSize) {
    _refusal = "The answer is too large";
    return false;
  }
  _response.body.insert(_response.body.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace net

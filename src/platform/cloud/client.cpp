/*
 * Runs each request as a Call, a chain of callbacks that lives until its promise is settled.
 * Attempt fetches keys, OnKeys signs a copy of the request, Transmit sends it, and OnAnswer either
 * settles the promise or goes to RetryOrFail, which schedules the next Attempt. Each pending
 * callback holds a shared_ptr to the Call, and the Call holds its own copy of the ServiceClient,
 * so the caller may drop the client meanwhile. One deadline covers the whole chain. The clock
 * correction is the one state shared by all calls.
 */
#include "platform/cloud/client.h"

#include <atomic>
#include <random>

#include "platform/cloud/answers.h"
#include "platform/net/timer.h"
#include "platform/net/url.h"

namespace cloud {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The limit of the pause doubles with each retry: 25, 50, 100, 200, then 400 ms.
constexpr milliseconds FirstPause = 25ms;
constexpr milliseconds LongestPause = 400ms;

// Atomic because one thread may set it while others sign.
std::atomic<milliseconds> clockCorrection;

/// Random, so that clients that failed together do not come back together.
milliseconds PauseUpTo(milliseconds limit) {
  // One generator a thread, so no lock is needed.
  thread_local std::minstd_rand random(std::random_device{}());
  // Between half the limit and all of it: a limit of 25 gives 12 to 25 ms.
  return milliseconds(std::uniform_int_distribution(limit.count() / 2, limit.count())(random));
}

}  // namespace

/// One call through its attempts. Each step starts the next, so they never run at the same time.
class ServiceClient::Call : public std::enable_shared_from_this<Call> {
 public:
  // _client has to stay the first member, as the deadline and the number of retries are read from
  // it. The time starts to run here, before the keys are asked for.
  Call(ServiceClient client, net::Request request, Effect effect)
      : _client(std::move(client)),
        _request(std::move(request)),
        _isRead(effect == Effect::Read),
        _deadline(Clock::now() + _client._config.timeout),
        _retriesLeft(_client._config.maxErrorRetry) {}

  Task<net::Response> Start() {
    // Not done in the constructor, because shared_from_this needs a shared_ptr that already owns
    // the object.
    Attempt();
    return _promise.GetTask();
  }

 private:
  void Attempt() {
    if (!_client._credentials) return Transmit(_request);
    // Keys are asked for again on every attempt, so a retry after KeysRefused can get new ones.
    net::WithTimeout(_client._credentials->GetKeys(), TimeLeft(), "Getting credentials")
        .WhenDone(std::bind_front(&Call::OnKeys, shared_from_this()));
  }

  void OnKeys(const Task<AccessKeys>& keys) {
    // Without keys the call ends here; this failure is not retried.
    if (keys.IsCancelled()) return _promise.Cancel();
    if (keys.IsFaulted()) return _promise.Fail(keys.Errors());
    // Kept so that OnAnswer can report exactly the keys that were refused.
    _keys = keys.Get();
    // Signs a copy. _request stays unsigned, so each attempt gets a signature with its own time
    // and keys.
    net::Request request = _request;
    Sign(request, _keys, {CorrectedNow(), _client._config.region, _client._service});
    Transmit(std::move(request));
  }

  void Transmit(net::Request request) {
    request.timeout = TimeLeft();
    net::Send(std::move(request))
        .GetTask()
        .WhenDone(std::bind_front(&Call::OnAnswer, shared_from_this()));
  }

  void OnAnswer(const Task<net::Response>& answer) {
    if (answer.IsFaulted()) {
      const std::exception_ptr error = answer.Errors().front();
      // A read can be repeated after any network error. A write that was sent may have taken
      // effect, so it is repeated only if it never left.
      return RetryOrFail(_isRead || !ErrorAs<net::NetworkError>(error)->wasSent, error);
    }
    if (answer.IsCancelled() || answer.Get().IsSuccess()) return _promise.Follow(answer);

    const Refusal refusal(answer.Get());
    bool mayPass = refusal.IsPassing();
    if (refusal.IsAboutKeys() && _client._credentials) {
      // Reported for writes too, although they are not retried, so that later calls can profit.
      _client._credentials->KeysRefused(_keys);
      // exchange returns the old value: the first refusal of the keys allows another attempt, the
      // second does not.
      mayPass = !std::exchange(_hadKeysRefused, true);
    }
    RetryOrFail(_isRead && mayPass, refusal.ToError());
  }

  void RetryOrFail(bool mayRetry, const std::exception_ptr& error) {
    const milliseconds pause = PauseUpTo(_pauseLimit);
    // Fails at once with the latest error when the pause would use up the time: with 80 ms left, a
    // pause of 100 ms is not begun. Four retries mean at most five attempts.
    if (!mayRetry || _retriesLeft <= 0 || pause >= TimeLeft()) return _promise.Fail(error);
    --_retriesLeft;
    _pauseLimit = std::min(2 * _pauseLimit, LongestPause);
    net::CallAfter(pause, std::bind_front(&Call::Attempt, shared_from_this()));
  }

  milliseconds TimeLeft() const {
    // Rounded up, so 0.3 ms left counts as 1 and not as none. Past the deadline the result is zero
    // or negative.
    return std::chrono::ceil<milliseconds>(_deadline - Clock::now());
  }

  const ServiceClient _client;
  const net::Request _request;
  const bool _isRead;
  const Clock::time_point _deadline;
  const Promise<net::Response> _promise{};
  int _retriesLeft;
  milliseconds _pauseLimit = FirstPause;
  AccessKeys _keys;
  bool _hadKeysRefused = false;
};

ServiceClient::ServiceClient(std::string service, std::shared_ptr<Credentials> credentials,
                             ClientConfig config)
    : _service(std::move(service)),
      _credentials(std::move(credentials)),
      _config(std::move(config)) {}

Task<net::Response> ServiceClient::Send(net::Request request, Effect effect) const {
  request.url = net::JoinUrl(_config.url, request.url);
  // The check below covers this address only, and a redirect could lead elsewhere. It comes back
  // as an answer without success instead.
  request.followRedirects = false;
  // Tested on the joined address and before any keys are fetched. The error arrives through the
  // task, like the other failures.
  if (!net::IsConfidentialUrl(request.url)) {
    return Task<net::Response>::Faulted(std::make_exception_ptr(net::NetworkError(
        "A service's address must be https, or http on this machine", false, false)));
  }
  return std::make_shared<Call>(*this, std::move(request), effect)->Start();
}

Task<net::Response> ServiceClient::SendTarget(std::string target, std::string_view contentType,
                                              std::string_view json, Effect effect) const {
  return Send(
      {.method = "POST",
       .url = "/",
       .headers = {{"Content-Type", std::string(contentType)}, {"X-Amz-Target", std::move(target)}},
       .body = ToBytes(json)},
      effect);
}

void SetClockCorrection(milliseconds correction) { clockCorrection = correction; }

milliseconds ClockCorrection() { return clockCorrection; }

std::chrono::sys_seconds CorrectedNow() {
  const auto now = std::chrono::floor<milliseconds>(std::chrono::system_clock::now());
  // The correction is added before rounding: 10.7 s and 0.4 s give 11, where rounding first would
  // give 10.
  return std::chrono::floor<std::chrono::seconds>(now + ClockCorrection());
}

}  // namespace cloud

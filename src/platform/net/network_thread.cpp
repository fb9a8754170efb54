#include "platform/net/network_thread.h"

#include <csignal>
#include <cstdlib>

#include "platform/base/log.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr long MaxConnectionsPerHost = 16;  ///< Further transfers wait their turn.
constexpr std::chrono::milliseconds LongestSleep = 1min;

/// A closed connection must not end the process, and a request to quit is for another thread.
void BlockSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

NetworkThread& NetworkThread::Get() {
  // Never destroyed, so that whatever calls late in the exit finds it stopped and not gone.
  static NetworkThread* const instance = new NetworkThread;
  return *instance;
}

NetworkThread::NetworkThread() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  _multi = curl_multi_init();
  if (!_multi) throw std::runtime_error("The HTTP library did not start");
  curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, MaxConnectionsPerHost);
  _thread = std::thread(&NetworkThread::Run, this);
  std::atexit([] { Get().Stop(); });
}

void NetworkThread::Run() {
  BlockSignals();
  while (!IsStopping()) {
    int running = 0;
    curl_multi_perform(_multi, &running);
    FinishTransfers();
    curl_multi_poll(_multi, nullptr, 0, static_cast<int>(RunTimers().count()), nullptr);
  }
  while (!_transfers.empty()) Remove(_transfers.begin()->first);
}

void NetworkThread::FinishTransfers() {
  int left = 0;
  while (const CURLMsg* message = curl_multi_info_read(_multi, &left)) {
    const CURLcode result = message->data.result;
    const auto onDone = std::move(_transfers.at(message->easy_handle));
    Remove(message->easy_handle);
    Log::Guarded([&] { onDone(result); });
  }
}

// Calls are run and destroyed outside the lock throughout, since either may ask for another.

std::chrono::milliseconds NetworkThread::RunTimers() {
  const auto now = Clock::now();
  while (true) {
    std::unique_lock lock(_mutex);
    if (_timers.empty()) return LongestSleep;
    if (const auto due = _timers.begin()->first.due; due > now) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
      return std::clamp(wait, 0ms, LongestSleep);
    }
    const auto timer = _timers.extract(_timers.begin());
    lock.unlock();
    Log::Guarded(timer.mapped());
  }
}

Timer NetworkThread::CallAfter(std::chrono::milliseconds delay, std::function<void()> call) {
  const std::scoped_lock lock(_mutex);
  const Timer timer{Clock::now() + delay, ++_lastSerial};
  if (!_isStopping) {
    _timers.emplace(timer, std::move(call));
    curl_multi_wakeup(_multi);
  }
  return timer;
}

void NetworkThread::Cancel(const Timer& timer) {
  std::unique_lock lock(_mutex);
  const auto cancelled = _timers.extract(timer);
  lock.unlock();
}

void NetworkThread::Add(CURL* transfer, std::function<void(CURLcode)> onDone) {
  if (curl_multi_add_handle(_multi, transfer) != CURLM_OK) return onDone(CURLE_FAILED_INIT);
  _transfers.emplace(transfer, std::move(onDone));
}

void NetworkThread::Remove(CURL* transfer) {
  if (const auto removed = _transfers.extract(transfer)) curl_multi_remove_handle(_multi, transfer);
}

bool NetworkThread::IsStopping() {
  const std::scoped_lock lock(_mutex);
  return _isStopping;
}

void NetworkThread::Stop() {
  std::unique_lock lock(_mutex);
  _isStopping = true;
  const auto dropped = std::exchange(_timers, {});
  curl_multi_wakeup(_multi);
  lock.unlock();

  if (std::this_thread::get_id() == _thread.get_id()) return;
  _thread.join();
  curl_multi_cleanup(_multi);
}

Timer CallAfter(std::chrono::milliseconds delay, std::function<void()> call) {
  return NetworkThread::Get().CallAfter(delay, std::move(call));
}

void Cancel(const Timer& timer) { NetworkThread::Get().Cancel(timer); }

}  // namespace net

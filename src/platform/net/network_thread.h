// Private to this folder: the one thread on which transfers and timers run.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "platform/net/timer.h"

namespace net {

class NetworkThread {
 public:
  /// Starts at the first call, and stops when the process exits.
  static NetworkThread& Get();

  // Any thread.
  Timer CallAfter(std::chrono::milliseconds delay, std::function<void()> call);
  void Cancel(const Timer& timer);

  // On the thread itself. `onDone` is dropped without a call if the transfer is removed first.
  void Add(CURL* transfer, std::function<void(CURLcode)> onDone);
  void Remove(CURL* transfer);

 private:
  NetworkThread();

  void Run();
  /// Makes the calls that are due, and answers how long it is until the next.
  std::chrono::milliseconds RunTimers();
  void FinishTransfers();
  bool IsStopping();
  void Stop();

  CURLM* _multi;
  std::map<CURL*, std::function<void(CURLcode)>> _transfers;

  std::mutex _mutex;  ///< For the three below.
  std::map<Timer, std::function<void()>> _timers;
  std::uint64_t _lastSerial = 0;
  bool _isStopping = false;

  std::thread _thread;
};

}  // namespace net

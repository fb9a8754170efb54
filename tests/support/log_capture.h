#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/log.h"

namespace test {

/// Collects what is logged, from any thread, while it lives.
class LogCapture {
 public:
  std::vector<std::string> All() const { return Texts(false); }
  /// Errors, failed assertions and exceptions.
  std::vector<std::string> Failures() const { return Texts(true); }

 private:
  std::vector<std::string> Texts(bool onlyFailures) const {
    const std::scoped_lock lock(_mutex);
    std::vector<std::string> texts;
    for (const Log::Message& message : _messages) {
      if (!onlyFailures || Log::IsFailure(message.level)) texts.push_back(message.text);
    }
    return texts;
  }

  mutable std::mutex _mutex;
  std::vector<Log::Message> _messages;
  Log::Listener _listener{[this](const Log::Message& message) {
    const std::scoped_lock lock(_mutex);
    _messages.push_back(message);
  }};
};

}  // namespace test

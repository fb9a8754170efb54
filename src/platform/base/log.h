// The program's log. Any thread may write to it.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace Log {

enum class Level { Error, Assert, Warning, Info, Exception };

/// Whether messages of this level report that something went wrong.
constexpr bool IsFailure(Level level) { return level != Level::Info && level != Level::Warning; }

struct Message {
  Level level;
  std::string text;
  std::string stackTrace;  ///< Empty unless the level is a failure.
};

/// Hands `text` to the console and to every listener.
void Write(Level level, std::string text);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

/// Logs the exception that is being handled. Call it from a catch block.
void CurrentException() noexcept;

/// Runs `call`. An exception is logged and ends only that call; the answer is then false.
template <class Call>
bool Guarded(Call&& call) noexcept {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (...) {
    CurrentException();
    return false;
  }
}

/// The calls that led here, one a line, innermost first.
std::string StackTrace();

/// What reaches standard error. Listeners get everything regardless.
enum class Console { Nothing, Problems, Everything };
void SetConsole(Console console);

/// Receives every message while it lives, one at a time, on the thread that wrote it.
/// What a listener itself logs reaches the console only.
class Listener {
 public:
  explicit Listener(std::function<void(const Message&)> receive);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  friend void Write(Level, std::string);
  std::function<void(const Message&)> _receive;
};

}  // namespace Log

/*
 * Prints each message to standard error, then hands it to the listeners under one registry lock,
 * which also gives them a single order of messages. Listeners join and leave by their own address
 * under that same lock, so none can be destroyed by another thread while a message is being
 * delivered.
 */
#include "platform/base/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#define BOOST_STACKTRACE_USE_BACKTRACE
#define BOOST_STACKTRACE_BACKTRACE_FORCE_STATIC  // or each trace leaks a symbol table
#include <boost/stacktrace.hpp>

namespace Log {
namespace {

constexpr std::size_t MaxStackFrames = 24;

struct Registry {
  // Recursive, because a listener that logs enters Write again on the thread that already holds
  // the lock.
  std::recursive_mutex mutex;
  std::vector<Listener*> listeners;
  bool delivering = false;
};

// Never destroyed: other threads and static objects may log while the process exits.
Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

std::atomic<Console> consoleSetting = Console::Problems;

void Print(const Message& message) {
  const Console console = consoleSetting;
  const bool isProblem = message.level != Level::Info;
  if (console == Console::Nothing || (console == Console::Problems && !isProblem)) return;
  const char* label = IsFailure(message.level) ? "error: " : isProblem ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", label, message.text.c_str());
}

}  // namespace

void Write(Level level, std::string text) {
  const Message message{level, std::move(text), IsFailure(level) ? StackTrace() : ""};
  Print(message);

  Registry& registry = TheRegistry();
  const std::scoped_lock lock(registry.mutex);
  // A message logged by a listener finds the flag set and stops here, already printed. Otherwise a
  // listener that logs would call itself without end.
  if (std::exchange(registry.delivering, true)) return;
  // Goes by index because a listener may create another one meanwhile, and push_back can move the
  // elements.
  for (std::size_t i = 0; i < registry.listeners.size(); ++i) {
    // A listener that throws must not keep the message from the others or leave the flag set.
    Guarded([&] { registry.listeners[i]->_receive(message); });
  }
  registry.delivering = false;
}

void CurrentException() noexcept {
  try {
    // Rethrows the exception being handled to learn its type. With none in flight, this would end
    // the process.
    throw;
  } catch (const std::exception& error) {
    Write(Level::Exception, error.what());
  } catch (...) {
    Write(Level::Exception, "Unknown exception");
  }
}

std::string StackTrace() {
  // The symbol reader keeps one state for the process and is not safe to share.
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  // Leaves out 1 frame, this function's own, and keeps at most 24.
  return to_string(boost::stacktrace::stacktrace(1, MaxStackFrames));
}

void SetConsole(Console console) { consoleSetting = console; }

Listener::Listener(std::function<void(const Message&)> receive) : _receive(std::move(receive)) {
  const std::scoped_lock lock(TheRegistry().mutex);
  TheRegistry().listeners.push_back(this);
}

Listener::~Listener() {
  const std::scoped_lock lock(TheRegistry().mutex);
  std::erase(TheRegistry().listeners, this);
}

}  // namespace Log

#include "platform/host/scripted_desktop.h"

#include <utility>

#include "platform/base/log.h"

namespace host {
namespace {

template <class T>
T TakeFirst(std::deque<T>& queue) {
  T first = std::move(queue.front());
  queue.pop_front();
  return first;
}

}  // namespace

ScriptedDesktop::ScriptedDesktop(Display display) : _hasDisplay(display == Display::Pretended) {}

void ScriptedDesktop::Pump() {
  if (!_choosers.empty() && !_picks.empty()) {
    Log::Guarded([&] { TakeFirst(_choosers)(TakeFirst(_picks)); });
  }
  for (const Notification& notification : std::exchange(_clicked, {})) {
    Log::Guarded(notification.onClick);
  }
}

void ScriptedDesktop::ChooseFile(const FileQuestion&, FileAnswer answer) {
  _choosers.push_back(std::move(answer));
}

void ScriptedDesktop::Pick(std::optional<Path> file) { _picks.push_back(std::move(file)); }

bool ScriptedDesktop::Post(Notification notification) {
  _notifications.push_back(std::move(notification));
  return true;
}

const Notification* ScriptedDesktop::LastNotification() const {
  return _notifications.empty() ? nullptr : &_notifications.back();
}

bool ScriptedDesktop::ClickNotification() {
  if (_notifications.empty()) return false;
  _clicked.push_back(std::move(_notifications.back()));
  _notifications.pop_back();
  return true;
}

bool ScriptedDesktop::CopyText(const std::string& text) {
  if (_hasDisplay) _clipboard = text;
  return _hasDisplay;
}

bool ScriptedDesktop::Launch(const std::string& address) {
  if (_hasDisplay) _launched.push_back(address);
  return _hasDisplay;
}

}  // namespace host

// Private to this folder: notifications, through the desktop's service for them.
#pragma once

#include <map>

#include <libnotify/notify.h>

#include "platform/host/desktop.h"
#include "platform/host/native/glib.h"

namespace host::native {

class Notifier {
 public:
  explicit Notifier(Defer defer) : _defer(std::move(defer)) {}
  /// Withdraws what is still shown, since a click would no longer reach anyone.
  ~Notifier();

  bool IsAvailable();
  bool Show(Notification notification);

 private:
  struct Shown {
    ObjectPtr<NotifyNotification> handle;
    std::function<void()> onClick;
  };

  static void OnClick(NotifyNotification* handle, char* action, void* self);
  static void OnClosed(NotifyNotification* handle, Notifier* self);

  Defer _defer;
  std::map<NotifyNotification*, Shown> _shown;
};

}  // namespace host::native

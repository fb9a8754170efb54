#include "platform/host/native/notifier.h"

#include <utility>

#include "platform/base/log.h"

namespace host::native {
namespace {

bool ServiceReadsMarkup() {
  GList* abilities = notify_get_server_caps();
  const auto compare = [](const void* a, const void* b) {
    return g_strcmp0(static_cast<const char*>(a), static_cast<const char*>(b));
  };
  const bool reads = g_list_find_custom(abilities, "body-markup", compare) != nullptr;
  g_list_free_full(abilities, g_free);
  return reads;
}

/// The texts come from other users, who must not get to show links or pictures.
NotifyNotification* MakeHandle(const Notification& notification) {
  g_autofree char* title = g_utf8_make_valid(notification.title.c_str(), -1);
  g_autofree char* body = g_utf8_make_valid(notification.body.c_str(), -1);
  g_autofree char* markup = ServiceReadsMarkup() ? g_markup_escape_text(body, -1) : nullptr;
  return notify_notification_new(*title ? title : AppName, markup ? markup : body, nullptr);
}

}  // namespace

Notifier::~Notifier() {
  for (const auto& [handle, shown] : std::exchange(_shown, {})) {
    notify_notification_close(handle, nullptr);
  }
}

bool Notifier::IsAvailable() {
  return (notify_is_initted() || notify_init(AppName)) &&
         notify_get_server_info(nullptr, nullptr, nullptr, nullptr);
}

bool Notifier::Show(Notification notification) {
  if (!IsAvailable()) return false;
  Shown shown{ObjectPtr<NotifyNotification>(MakeHandle(notification)),
              std::move(notification.onClick)};
  NotifyNotification* handle = shown.handle.get();
  // "default" is the action of a click on the notification itself.
  notify_notification_add_action(handle, "default", AppName, OnClick, this, nullptr);
  g_signal_connect(handle, "closed", G_CALLBACK(OnClosed), this);

  if (g_autoptr(GError) error = nullptr; !notify_notification_show(handle, &error)) {
    Log::Warning("A notification was not shown: {}", error->message);
    return false;
  }
  _shown.emplace(handle, std::move(shown));
  return true;
}

void Notifier::OnClick(NotifyNotification* handle, char*, void* self) {
  auto& notifier = *static_cast<Notifier*>(self);
  const auto shown = notifier._shown.find(handle);
  if (shown != notifier._shown.end()) notifier._defer(shown->second.onClick);
}

void Notifier::OnClosed(NotifyNotification* handle, Notifier* self) {
  self->_defer([self, handle] { self->_shown.erase(handle); });
}

}  // namespace host::native

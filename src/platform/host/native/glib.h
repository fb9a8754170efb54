// Private to this folder: ownership and callbacks for GLib's libraries.
#pragma once

#include <functional>
#include <memory>

#include <glib-object.h>

namespace host::native {

inline constexpr const char* AppName = "Quorvel";

template <class Object>
using ObjectPtr = std::unique_ptr<Object, std::integral_constant<void (*)(void*), g_object_unref>>;

/// Leaves a call for the next Pump. GTK also runs signal handlers while it waits for the
/// clipboard, which is no moment to enter the app.
using Defer = std::function<void(std::function<void()>)>;

}  // namespace host::native

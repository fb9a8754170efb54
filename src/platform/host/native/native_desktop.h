#pragma once

#include <memory>

#include "platform/host/desktop.h"

namespace host {

/// The user's real desktop, through GTK, GIO and libnotify. Each is started at its first use.
/// With no display the clipboard and launching fail, and a chooser answers that none was chosen.
std::unique_ptr<Desktop> MakeNativeDesktop();

}  // namespace host

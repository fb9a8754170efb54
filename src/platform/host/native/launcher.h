// Private to this folder: handing an address to the user's program for it. No shell is involved.
#pragma once

#include <string>

namespace host::native::Launcher {

bool Open(const std::string& address);

/// Opens the file's folder, with the file selected where the file manager can do that.
bool ShowInFolder(const std::string& fileAddress);

}  // namespace host::native::Launcher

// Private to this folder: the clipboard. GTK must have been started.
#pragma once

#include <optional>
#include <string>

namespace host::native::Clipboard {

void SetText(const std::string& text);
/// Programs that take files get the file, and the others its address as text.
bool SetFileAddress(const std::string& address);

std::optional<std::string> Text();

/// Lets the desktop keep what this process has copied after it exits.
void HandOver();

}  // namespace host::native::Clipboard

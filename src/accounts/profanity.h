// The filter for what other users will read, in the current language. Main thread only.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace ui {
class InputField;
}

namespace ProfanityManager {

inline constexpr Color defaultFieldColor = Rgb(0x77D2FF);
inline constexpr Color alertFieldColor = Rgb(0xFF0000);

/// Whether the text holds a bad word.
bool ProfanityCheck(std::string_view stringToFilter);
/// The text with "*" for each character of a bad word.
std::string ProfanityFilter(std::string_view stringToFilter);

/// Tints the field's own image. `languageFilterMode` is the user's switch for the filter.
void CheckInputFieldForProfanity(ui::InputField& field, bool languageFilterMode);

}  // namespace ProfanityManager

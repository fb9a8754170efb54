#pragma once

#include <string>

#include "core/system_language.h"
#include "platform/base/types.h"
#include "platform/engine/component.h"

/// The texts of the current language, from "WXLocalization.csv". Everything that the user reads is
/// a key of that table. Whatever loads it throws when it cannot, and then nothing has changed.
/// Main thread only.
class Localizer : public engine::Component {
 public:
  /// The columns of the table.
  enum class Language {
    key,
    english,
    screenshot,
    devcomment,
    charcount,
    french,
    frenchcomment,
    german,
    germancomment,
    spanish,
    spanishcomment,
    chinesesimplified,
    chinesesimplifiedcomment,
    russian,
    russiancomment,
    japanese,
    japanesecomment,
  };

  // Texts

  /// The text for a key in any letter case; for one without a text, "##" and the key.
  static std::string LocalizeString(std::string_view input);
  /// The text for exactly this lower-case key, or an empty one.
  static std::string Localize(std::string_view key);
  static bool HasLocalization(std::string_view key);
  /// Whether a table has been loaded.
  static bool LocalizerIsAvailable();

  // The language. One without a column of its own reads English.

  /// Starts with the user's stored choice; without one, with the device's `language`.
  static void Initialize(SystemLanguage language);
  /// As SetLanguage, unless that language's table is loaded.
  static void ChangeLanguage(SystemLanguage language);
  /// Makes the language current, loads its texts and shows them.
  static void SetLanguage(SystemLanguage language);
  /// By the order of the picker: English, French, German, Spanish, Russian, Chinese, Japanese.
  /// Another index keeps the language.
  static void SetLanguageByIndex(int index);

  /// The user's own choice, for the next start.
  static void StoreChoice(SystemLanguage language);
  static bool HasStoredChoice();

  /// Unknown at first.
  static SystemLanguage GetCurrentLanguage();
  static std::string GetLanguageAsString();
  /// The name of the language's list of profanities, such as "french".
  static std::string GetLanguageFilter();

  // The table

  /// Reads it again.
  static void LoadLocalizationFile();
  /// Later loads read this file in place of the package's.
  static void UseTableFile(Path file);
  /// Brings every label and button to the current language.
  static void UpdateLocalize();

  /// The component, or null. None is needed for the above.
  static Localizer* GetLocalizer();

 protected:
  void Wake() override;
};

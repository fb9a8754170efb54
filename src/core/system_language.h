#pragma once

#include "core/describe.h"

/// The languages of a device that the app tells apart. Their names are stored in the preferences.
enum class SystemLanguage {
  English,
  French,
  German,
  Spanish,
  Russian,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Unknown,
};
BOOST_DESCRIBE_ENUM(SystemLanguage, English, French, German, Spanish, Russian, Chinese,
                    ChineseSimplified, ChineseTraditional, Japanese, Unknown)

/// The language that the user's system is set to.
SystemLanguage DeviceLanguage();

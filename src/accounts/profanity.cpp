/*
 * Tests or masks text with the bad-word list of the current language, which is looked up on each
 * call, so a change of language counts from the next check.
 */
#include "accounts/profanity.h"

#include <map>

#include "core/bad_words.h"
#include "core/localizer.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

namespace ProfanityManager {
namespace {

const QV::BadWords& CurrentList() {
  static std::map<std::string, QV::BadWords> lists;
  const std::string language = Localizer::GetLanguageFilter();
  // Builds a list only for a new language. Map entries stay put when others are added, so the
  // returned reference stays valid.
  return lists.try_emplace(language, language).first->second;
}

}  // namespace

bool ProfanityCheck(std::string_view stringToFilter) { return CurrentList().AnyIn(stringToFilter); }

std::string ProfanityFilter(std::string_view stringToFilter) {
  return CurrentList().Masked(stringToFilter);
}

void CheckInputFieldForProfanity(ui::InputField& field, bool languageFilterMode) {
  const bool alert = languageFilterMode && ProfanityCheck(field.GetText());
  field.Owner().Require<ui::Image>().color = alert ? alertFieldColor : defaultFieldColor;
}

}  // namespace ProfanityManager

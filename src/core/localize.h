#pragma once

#include <optional>
#include <string>

#include "core/system_language.h"
#include "platform/engine/component.h"

/// On an object with a ui::Text. Takes what that says at first as a key, its tag, and from then on
/// shows the tag's text in the current language.
class Localize : public engine::Component {
 public:
  /// The tag of the other state, for a label that toggles.
  std::string toggleTag;
  /// Whether it localises itself at its start, or waits to be asked.
  bool autolocalize = true;

  /// Shows the tag's text, unless that was done in this language.
  void DoLocalize();
  /// The same; a tag without a text then shows in lower case.
  void UseLocalizer();

  /// Shows the initial tag for true and the toggle tag for false, at once.
  void SetState(bool state);
  /// Takes the tag from the text, unless it has one.
  void SetInitialTag();

  /// Nothing before the first time.
  std::optional<SystemLanguage> GetCurrentLocalizationLanguage() const {
    return _priorLocalization;
  }

 protected:
  void Start() override;

 private:
  std::optional<std::string> _initialTag;
  std::string _currentTag;
  std::optional<SystemLanguage> _priorLocalization;
};

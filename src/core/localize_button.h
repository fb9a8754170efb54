#pragma once

#include "core/system_language.h"
#include "platform/engine/object.h"

/// One choice of the language picker. The picker shows only on a device whose language the app
/// does not speak, and only until the user has chosen.
class LocalizeButton : public engine::Component {
 public:
  SystemLanguage language = SystemLanguage::English;
  engine::Ref<engine::Object> UIParent;  ///< The picker's panel.

  /// Stores the choice and changes to it.
  void OnClickUp();
  /// Changes to the language and hides the picker.
  void UpdateLanguage();

 protected:
  void Start() override;
};

// The settings of the home screen: the user name, the language, the content filter, the caches,
// mail to support and the app's logs.
#pragma once

#include <string>

#include "accounts/name_field.h"
#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/panel_mover.h"
#include "core/system_language.h"
#include "platform/ui/text.h"

/// The panel slides in from the side. Its actions that leave the home screen as it is close it a
/// moment later, so that the press is seen. The mailboxes are the settings mail.support and
/// mail.logs; a desktop's mail link carries no file, so the log package is shown in the file
/// manager beside the mail.
class SettingsScreen : public virtual ScreenFacet {
 public:
  void OpenSettingsDialog();
  void CloseSettingsDialog(bool delay);

  // The user name
  void Username();
  void EnterUsername();
  void CloseChangeNameField();

  void FilterMode();
  void SetLocalize(SystemLanguage language);
  /// Empties the caches; saved scenes and the pictures that they use stay.
  void ClearCache();
  void ContactSupport();
  void UploadLogs();

  engine::Ref<Script_UIPanelMover> settingsDialog;
  engine::Ref<ButtonHandler> filterModeButton;
  engine::Ref<ui::Text> versionNumberField, usernamePlaceholderText;
  engine::Ref<engine::Object> usernameChangeDialog, localizationUIPanel;
  engine::Ref<NameField> nameChangeField;

 protected:
  void Build();

 private:
  void BuildPanel();
  void BuildNameDialog();
  void BuildLanguagePanel();
  void ShowFilterMode();
  void NameChangeAnswered(int result, const std::string& typed, const std::string& previous);
  std::string UserName() const;
};

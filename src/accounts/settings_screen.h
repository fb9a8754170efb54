// The settings of the home screen: the user name, the link to the social network, the language,
// the content filter, the watermark, the caches, mail to support and the app's logs, and the
// product's own pages.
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
/// manager beside the mail. Where no mail program opens, a message says what to send where.
class SettingsScreen : public virtual ScreenFacet {
 public:
  void OpenSettingsDialog();
  void CloseSettingsDialog(bool delay);
  /// Whether the panel is over the home screen, also while it slides away.
  bool IsSettingsDialogOpen() const;

  /// The signed-in user becomes the one whom the screens show, with no like of theirs known.
  void UpdateCurrentUser();

  // The user name
  void Username();
  void EnterUsername();
  void CloseChangeNameField();

  void FilterMode();
  void SetLocalize(SystemLanguage language);
  /// Opens the list of languages, with the one in use marked.
  void ShowLanguagePanel();
  /// Empties the caches; saved scenes and the pictures that they use stay.
  void ClearCache();
  void ContactSupport();
  void UploadLogs();
  /// Turns the watermark of exports off, or on again.
  void ToggleWatermark();

  /// The button of the social network says whether the account is linked.
  void ShowFacebookLook(bool linked);
  /// The product's pages; where no program opens one, its address is told.
  void LikeFacebook();
  void FollowInstagram();
  void FollowTwitter();
  void SubscribeYouTube();

  /// Once a start, unless a link opened the app: the user accepts the current privacy policy, or
  /// has already.
  void CheckPrivacyConsent();
  void CheckPrivacyConsentDialog();

  engine::Object& GetSettingsPanel() const { return settingsDialog->Owner(); }
  const ButtonHandler& GetWatermarkButton() const { return *WatermarkButton; }
  const ButtonHandler& GetFacebookConnectButton() const { return *facebookConnectButton; }
  /// The list of languages.
  engine::Object& GetLanguagePanel() const { return *localizationUIPanel; }
  /// The question for a new name, and its field.
  const engine::Object& GetNameChangeDialog() const { return *usernameChangeDialog; }
  NameField& GetNameChangeField() const { return *nameChangeField; }

 protected:
  void Build();
  void Initialize() { CheckPrivacyConsent(); }

 private:
  void BuildPanel();
  void BuildNameDialog();
  void BuildLanguagePanel();
  kit::Node BuildFollowRow();
  void ShowFilterMode();
  void ShowWatermarkChoice();
  /// Only the product's pages and the support mailbox that the settings name.
  void ShowProductPages();
  /// When no program opened the page in this setting, its address is told and copied.
  void TellIfUnopened(std::string_view setting, bool opened);
  /// When no mail program opened: where the log package lies, and the mailbox it goes to.
  void TellLogsUnmailed(const Path& package, const std::string& mailbox);
  /// The user taps their own avatar: where it comes from.
  void ExplainAvatar();
  void NameChangeAnswered(int result, const std::string& typed, const std::string& previous);
  std::string UserName() const;

  engine::Ref<Script_UIPanelMover> settingsDialog;
  engine::Ref<ButtonHandler> filterModeButton, WatermarkButton, facebookConnectButton;
  engine::Ref<ui::Text> versionNumberField, usernamePlaceholderText;
  engine::Ref<engine::Object> usernameChangeDialog, localizationUIPanel;
  engine::Ref<NameField> nameChangeField;
};

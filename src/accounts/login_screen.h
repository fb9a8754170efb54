#pragma once

#include "accounts/consent_area.h"
#include "accounts/login_reels.h"
#include "accounts/name_field.h"
#include "app/kit/busy_overlay.h"
#include "app/kit/dialogs.h"
#include "platform/media/playback/video_player.h"

/// The objects of the login screen that its manager works.
struct LoginScreen {
  template <class T>
  using Ref = engine::Ref<T>;

  /// Makes the camera, the canvas and all on it. Every panel starts off screen, under a blackout.
  static LoginScreen Build();

  Ref<media::VideoPlayer> vp;
  Ref<Script_UIPanelMover> welcomePanel, accountPanel, loginPanel, userPanel, notificationPanel,
      connectionErrorPanel;

  // The account panel, where the user chooses how to sign in
  Ref<BenefitsReel> benefits;
  Ref<ui::Text> FacebookBenefitsText;
  Ref<ConsentArea> accountConsent;

  // The login panel, for a user who has an account
  Ref<engine::Object> legalTerms;

  // The user-name panel. The last three are variants of its button.
  Ref<NameField> userNameField;
  Ref<ConsentArea> userNameConsent;
  Ref<ui::Text> getStartedText;
  Ref<engine::Object> playStart;
  Ref<engine::Object> greenPlayButton, skipNameButton, acceptNameButton;

  // The notification panel
  Ref<NotificationReel> notificationSamples;
  Ref<ui::Text> notificationSpamText;

  // Over the panels
  Ref<ui::Image> blackoutImage;
  Ref<timeoutNew> timeoutTimer;
  Ref<Script_SingleModalDialog> singleModalDialog;
  Ref<Script_TripleModalDialog> tripleModalDialog;
  Ref<engine::Object> inputBlocker;
};

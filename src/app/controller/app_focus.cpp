/*
 * Switches touches with the app's focus and, on a gain over the main feed, renews the sign-in
 * where needed before the galleries are asked to fetch. GalleryLoadBegins lowers the completion
 * flag, which stays down through the refresh and its dialogs until GalleryLoadEnds, so another
 * gain in between starts nothing. Both failure dialogs lead back to
 * CheckRefreshCredentialsAndLoadQueryList.
 */
#include "app/controller/app_focus.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_user.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "core/crash_report.h"
#include "core/lambda_delay.h"
#include "core/native_share.h"

void AppFocus::DoApplicationFocus(bool active) {
  onFocusChanged(active);
  if (active) Facet<InputBlock>().AllowEventSystemInput(true);
  // In playback a gain still allows input, but a loss does not stop it, and neither starts a
  // reload.
  if (GetUIState() == UIStates::MocapPlayback) return;

  if (active) {
    BeginFocusWork();
  } else {
    Log::Info("Lost Focus");
    Facet<InputBlock>().AllowEventSystemInput(false);
  }
}

void AppFocus::BeginFocusWork() {
  if (!_applicationFocusWorkComplete) return;
  Log::Info("Get focus");
  if (!MayReloadGallery()) return;

  Log::Info("Getting query after getting focus");
  GalleryLoadBegins();
  CheckRefreshCredentialsAndLoadQueryList();
}

// HasCloud is needed by the next step, which takes the login and the session from the user's
// cloud.
bool AppFocus::MayReloadGallery() const {
  const auto& gallery = Facet<GalleryStatus>();
  return GetUIState() == UIStates::Home && gallery.ShowsMainFeed() && !gallery.IsLoadPending() &&
         !Facet<ButtonDispatch>().Tutorial().isTutorialInProgress && Facet<ScreenUser>().HasCloud();
}

void AppFocus::CheckRefreshCredentialsAndLoadQueryList() {
  const auto& user = Facet<ScreenUser>();
  CloudLogin& login = user.Cloud<CloudLogin>();
  // After a refresh that failed, the credentials are new but the user is signed out.
  const bool isSignedOut = !login.IsLoggedIn() && !login.IsLoggingIn();
  if (!isSignedOut && !user.Cloud<CloudSession>().IsRefreshCredentialsNeeded())
    return ReloadGallery();

  // Timein runs before the result is looked at, so each outcome ends this, the dialogs included.
  Facet<InputBlock>().Timeout(0);
  login.RefreshCredentials([self = engine::Ref(this)](CloudLogin::LogInResults result) {
    if (self) self->CredentialsRefreshed(result);
  });
}

void AppFocus::CredentialsRefreshed(CloudLogin::LogInResults result) {
  Facet<InputBlock>().Timein();
  Log::Info("Refreshed Credentials with result: {}", QV::EnumName(result));
  if (result == CloudLogin::LogInResults::UpdateRequired) return DemandUpdate();
  if (result != CloudLogin::LogInResults::Success) return OfferRetry();

  // Reached only after a refresh; credentials that were still good go straight to the reload.
  Facet<ScreenUser>().Cloud<CloudUsers>().UpdateVelvaneUserOnFocus(true);
  ReloadGallery();
}

void AppFocus::ReloadGallery() {
  // The galleries end the focus work once the feed has come, or failed to.
  onReloadGallery();
}

void AppFocus::DemandUpdate() {
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog("updaterequired", "ok", [this](bool) {
    NativeShare::AskForImmediateUpdate();
    // Checks again a frame after the request, so a login that still answers UpdateRequired brings
    // the dialog back.
    QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
      if (self) self->CheckRefreshCredentialsAndLoadQueryList();
    });
  });
}

void AppFocus::OfferRetry() {
  Log::Info("Error - Couldn't log in.");
  // A user who gives up here has not crashed.
  QV::CrashReport::SetCrashExitApp();
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      "couldnotconnect", "retry", [this](bool) { CheckRefreshCredentialsAndLoadQueryList(); });
}

// What VelvaneFB posts, and the pages that it opens.
#include "accounts/velvane_fb.h"
#include "app/controller/app_root.h"
#include "cloud/session/velvane_aws.h"
#include "core/lambda_delay.h"
#include "core/native_share.h"
#include "core/report.h"
#include "platform/base/text.h"

namespace {

using ShareCallback = VelvaneFB::ShareCallback;
using enum VelvaneFB::ShareResult;

/// Reports how a post ended: `reason` to analytics, and `errorMsg` to the caller.
void Conclude(const ShareCallback& fnShared, VelvaneFB::ShareResult result,
              std::string_view reason = {}, const std::string& errorMsg = {}) {
  // Analytics hears of the result before the caller does, and an empty callback is allowed here.
  AppRoot::GetAwsObject()->EventFacebookPublish(result == Success, reason);
  if (fnShared) fnShared(result, errorMsg);
}

/// Whether the network's app can take the file. If not, the caller has been told.
bool CanUpload(const Path& file, std::string_view kind, const ShareCallback& fnShared) {
  // A missing file is reported as an error and told to the caller directly, without a publish
  // event, whereas a missing network app goes through Conclude and does send one. The direct call
  // means that uploads need a callback that isn't empty.
  if (!std::filesystem::exists(file)) {
    QV::Report::Error(fmt::format("Upload {} Error - File not found", kind),
                      kind == "Image" ? "UploadImageError" : "");
    fnShared(Error, "File not found");
    return false;
  }
  const bool installed = NativeShare::IsAppInstalled("Facebook");
  if (!installed) Conclude(fnShared, FacebookAppNotInstalled, "Facebook not installed");
  return installed;
}

// Meant to run once FbIsDoneSharing holds. Whatever is neither a success nor a cancellation counts
// as an error.
void ConcludeImageUpload(const ShareCallback& fnShared) {
  if (NativeShare::FbIsDoneSharingSuccess()) {
    Log::Info("Uploaded FB image");
    Conclude(fnShared, Success);
  } else if (NativeShare::FbIsDoneSharingCancelled()) {
    Log::Info("Upload FB image cancelled");
    Conclude(fnShared, Cancelled, "Cancelled");
  } else {
    Log::Info("Upload FB image error");
    Conclude(fnShared, Error, "Facebook image share error");
  }
}

// Cancellation is tested first, so a result that is cancelled and also carries an error text is
// not reported as an error. For a real error the same text goes to analytics as the reason and to
// the caller as the message.
void ConcludeLinkShare(const ShareCallback& fnShared, const host::SocialNetwork::Result& result) {
  if (result.cancelled) {
    Log::Info("Cancelled share link");
    Conclude(fnShared, Cancelled, "Cancelled");
  } else if (!result.error.empty()) {
    QV::Report::Error(result.error, "ShareError");
    Conclude(fnShared, Error, result.error, result.error);
  } else {
    Log::Info("Share link success");
    Conclude(fnShared, Success);
  }
}

}  // namespace

void VelvaneFB::UploadVideo(const Path& filepath, ShareCallback fnShared) {
  if (!CanUpload(filepath, "Video", fnShared)) return;
  // The extension is lowered before the comparison, so "CLIP.MOV" is accepted as well as
  // "clip.mov".
  QV::Report::Assert(ToLowerAscii(filepath.extension().string()) == ".mov");
  Log::Info("Uploading FB video: {}", filepath.string());
  NativeShare::FbShareVideo(filepath, PostHashtag);
  QV::LambdaDelay::Until(NativeShare::FbIsDoneSharing, [fnShared] {
    Log::Info("Returned from Facebook Share");
    Conclude(fnShared, Success);
  });
}

void VelvaneFB::UploadImage(const Path& filepath, ShareCallback fnShared) {
  if (!CanUpload(filepath, "Image", fnShared)) return;
  Log::Info("Getting FB publish permissions to upload image.");
  Log::Info("Uploading FB image: {}", filepath.string());
  NativeShare::FbShareImage(filepath);
  // The bound function keeps its own copy of the callback, which must last until the share is
  // over.
  QV::LambdaDelay::Until(NativeShare::FbIsDoneSharing,
                         std::bind_front(ConcludeImageUpload, fnShared));
}

void VelvaneFB::ShareLink(host::SocialNetwork::SharedLink link, ShareCallback fnShared) {
  Log::Info("Sharing link: {}", link.url);
  // The login is also taken over for this account, as `true` asks. A login that fails or is
  // cancelled ends the share here, with its own publish event and no message for the caller. The
  // link is captured by value because the login may finish after this call has returned.
  LogIn(true, [this, link, fnShared](LogInResults login) {
    if (login == LogInResults::Error) return Conclude(fnShared, Error, "Login error");
    if (login == LogInResults::Cancelled) return Conclude(fnShared, Cancelled, "Cancelled");
    _network->ShareLink(link, std::bind_front(ConcludeLinkShare, fnShared));
  });
}

// Still logs in first, and then answers Error even when that worked. Only a login that failed or
// was cancelled sends the invite event. The callback is called without a test, so unlike that of
// ShareLink it must not be empty.
void VelvaneFB::AppInvite(ShareCallback fnShared) {
  LogIn(true, [fnShared](LogInResults login) {
    if (login == LogInResults::Success) {
      Log::Error("Facebook app invite - NO LONGER SUPPORTED BY FACEBOOK");
      return fnShared(Error, "Error");
    }
    const bool cancelled = login == LogInResults::Cancelled;
    AppRoot::GetAwsObject()->EventFacebookInvite(false, cancelled ? "Cancelled" : "");
    fnShared(cancelled ? Cancelled : Error, {});
  });
}

void VelvaneFB::OpenFacebook() { NativeShare::OpenFacebook(); }

bool VelvaneFB::Like() {
  if (!NativeShare::OpenFacebook()) return false;
  // The page may be opened while there is no AWS object; the follow then goes unreported, but the
  // answer is still true, since it tells only whether the page opened.
  if (VelvaneAws* aws = AppRoot::GetAwsObject()) aws->EventAddSocialFollow("Facebook");
  return true;
}

bool VelvaneFB::InstagramFollow() {
  // Works as Like does: no follow is reported for a page that didn't open.
  if (!NativeShare::OpenInstagram()) return false;
  if (VelvaneAws* aws = AppRoot::GetAwsObject()) aws->EventAddSocialFollow("Instagram");
  return true;
}

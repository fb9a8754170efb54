/*
 * Connects the lower layers to the root and the cloud session by filling three shared hook tables.
 * Most entries are small adapters that turn a session's answer into the type that the hook's user
 * knows. They keep the addresses of the root and the session, so both must outlive the last call
 * of a hook.
 */
#include "app/main/root_hooks.h"

#include "accounts/profanity.h"
#include "animation/capture/performance_mode.h"
#include "app/controller/main_base.h"
#include "cloud/session/geoloc.h"
#include "cloud/session/velvane_aws.h"
#include "core/hooks.h"
#include "head/head_hooks.h"
#include "platform/runtime/app.h"
#include "scene/model/scene_hooks.h"
#include "tuning/tuner/auto_tuner.h"

namespace {

std::optional<QV::LogAuthor> SignedInUser(const VelvaneAws& aws) {
  const auto& user = aws.GetZemblorUser();
  // Without a signed-in user the log has no author, rather than one with empty fields.
  if (!user) return std::nullopt;
  return QV::LogAuthor{user->Name, {user->glIP, user->glCity, user->glRegion, user->glCountry}};
}

void RequestWhereabouts(std::function<void(const std::optional<QV::Whereabouts>&)> done) {
  QV::Geoloc::RequestAsync([done](const std::optional<QV::Geoloc::GeoData>& place) {
    // A failed lookup is passed on as well, so that the caller is not left waiting.
    if (!place) return done(std::nullopt);
    done(QV::Whereabouts{place->IP, place->City, place->Region, place->Country});
  });
}

void FillIn(QV::Hooks& hooks, VelvaneAws& aws) {
  hooks.eventError = std::bind_front(&VelvaneAws::EventError, &aws);
  hooks.eventAddSocialFollow = std::bind_front(&VelvaneAws::EventAddSocialFollow, &aws);
  hooks.uploadLogs = std::bind_front(&VelvaneAws::UploadLogsToS3, &aws);
  // Asked anew at each call, so a user who signs in after the hooks are filled is still found.
  hooks.signedInUser = [&aws] { return SignedInUser(aws); };
  hooks.requestGeoloc = RequestWhereabouts;
  hooks.isAutoTunerReady = Tuner::IsAutoTunerReady;
  hooks.unloadFaceModel = QV::Facetrack::DlibUnload;
  hooks.minimiseWindow = [] { runtime::WindowRequests::Current().minimise(); };
}

void FillIn(HeadHooks& hooks, Main& root) {
  hooks.loadFaceModel = [&root] { return root.DlibLoad(); };
  hooks.unloadFaceModel = [&root] { root.DlibUnload(); };
  hooks.isRecordingPerformance = [] {
    // Looked up at each call, because the hooks may be filled before there is a screen controller.
    // Without the mode, nothing counts as being recorded.
    const PerformanceMode* performance = FindScreen<PerformanceMode>();
    return performance && performance->IsRecordingPerformance();
  };
}

void FillIn(SceneHooks& hooks, VelvaneAws& aws) {
  hooks.identityId = [&aws] {
    // The session expresses "no user" as an empty id, the scenes as an empty optional.
    return aws.GetUserId().empty() ? std::nullopt : std::optional(aws.GetUserId());
  };
  hooks.eventFailedImageLoad = [&aws](const std::string& extension, IVec2 size) {
    aws.EventFailedImageLoad(extension, size.x, size.y);
  };
  hooks.profanityCheck = ProfanityManager::ProfanityCheck;
}

}  // namespace

void FillInHooks(Main& root, VelvaneAws& aws) {
  FillIn(QV::Hooks::Current(), aws);
  FillIn(HeadHooks::Current(), root);
  FillIn(SceneHooks::Current(), aws);
}

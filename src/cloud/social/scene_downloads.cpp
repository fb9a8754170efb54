/*
 * Downloads a published scene by first loading its row and then fetching its thumbnail, scene file
 * and photo side by side. DownloadScene turns away bad, missing and banned scenes, and
 * FetchAllParts passes a shared DownloadSceneState through the three requests.
 * FinalizeDownloadScene runs after the last answer, so the caller hears once, with either a
 * complete scene or an error. The remaining methods check for a local copy, read a row alone and
 * parse a typed address.
 */
#include "cloud/social/scene_downloads.h"

#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/support_login.h"
#include "cloud/social/counters.h"
#include "cloud/social/scene_files.h"
#include "cloud/social/scene_queries.h"
#include "core/lambda_delay.h"
#include "core/report.h"
#include "core/storage.h"
#include "platform/base/log.h"
#include "platform/base/stopwatch.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "scene/model/head_scene.h"
#include "tuning/record/tunables.h"

namespace {

using QV::VelvaneScene;
using SceneFile = CloudSceneFiles::SceneFile;
using Loaded = CloudDatabase::DDBLoadAsyncResults;

/// Content delivery may still hold the files of an earlier publication.
bool WasRenewedLately(const VelvaneScene& scene) {
  // With a lifetime of one hour, a scene created at 10:00 and renewed at 12:00 counts as renewed
  // lately at 12:30, but not at 13:30. One that has not changed since its creation has no earlier
  // files to be confused with. A time too far ahead of the clock becomes 0 and does not count.
  const std::int64_t lifetime = Tuner::Data.CloudFrontSceneTTLSeconds * QV::LongTime::PerSecond;
  const std::int64_t changed = CloudSceneFiles::KnownChangeTime(scene.ModTimeUTC);
  return changed != scene.CreateTimeUTC && changed >= QV::LongTime::GetNow() - lifetime;
}

void PruneSceneCache(const Path& inUse) {
  // Marks the scene as just used before the oldest files are removed, so that it is not among
  // them.
  QV::Storage::TouchFile(inUse);
  // Images are looked through only if a scene was removed, since that is what can leave a photo
  // without a scene that uses it.
  if (DeleteOldestAccessed(QV::Storage::Folder::SceneCache, Tuner::Data.MaxSceneCache) > 0) {
    HeadScene::DeleteUnreferencedImages();
  }
}

}  // namespace

// What the three requests of one download share. The stopwatch was started before the row was
// loaded, so the total covers that as well.
struct CloudSceneDownloads::DownloadSceneState {
  bool thumbnailMode;
  Stopwatch time;
  DownloadSceneCallback fnDownloadedScene;
  QV::SceneRecord drScene;
  bool failed = false;
};

void CloudSceneDownloads::DownloadScene(const std::string& userId, const std::string& sceneId,
                                        bool thumbnailMode,
                                        DownloadSceneCallback fnDownloadedScene) {
  using enum DownloadSceneResults;
  const std::string address = QV::AwsUtils::JoinPair(userId, sceneId);
  if (!CloudSceneFiles::IsSceneAddress(userId, sceneId)) {
    QV::Report::Error("DownloadScene with bad ID " + address, "BadDownloadID");
    return fnDownloadedScene(Error, nullptr, {});
  }
  if (!thumbnailMode) Log::Info("Downloading scene {}", address);
  // A developer's setting holds each arrival back, to try what comes of a scene that comes late.
  if (const double late = host::CurrentSettings().Number(LateDownloadsSetting, 0); late > 0) {
    fnDownloadedScene = [late, done = std::move(fnDownloadedScene)](
                            DownloadSceneResults result, QV::SceneRecord scene, const Path& path) {
      QV::LambdaDelay::Seconds(static_cast<float>(late), [=] { done(result, scene, path); });
    };
  }

  const auto onLoaded = [=, this, time = Stopwatch()](Loaded result, const QV::SceneRecord& scene) {
    if (result == Loaded::Error) {
      Log::Error("Exception loading VelvaneScene");
      return fnDownloadedScene(Error, nullptr, {});
    }
    // The load itself worked, so a null record means that the row does not exist, which is
    // NotAvailable rather than Error.
    if (!scene) {
      Log::Info("Error-VelvaneScene not found for identity: {}", address);
      return fnDownloadedScene(NotAvailable, nullptr, {});
    }
    Log::Info("Download scene ddb time: {}", time.Seconds());
    // Owners can still fetch their own banned scenes. For others the scene is also hidden, by its
    // id, from the scene queries.
    if (scene->IsBanned() && userId != MyId()) {
      Log::Info("Attempted to download banned scene: {}", address);
      Facet<CloudSceneQueries>().HideScene(sceneId);
      return fnDownloadedScene(NotAvailable, nullptr, {});
    }
    // A stored count below zero is shown as none: -2 becomes 0.
    scene->Likes = std::max(scene->Likes, 0);
    // Its row is in the gallery, so it is published.
    scene->cachedShareState = true;
    FetchAllParts(std::make_shared<DownloadSceneState>(
        DownloadSceneState{thumbnailMode, time, fnDownloadedScene, scene}));
  };
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(userId, sceneId, onLoaded);
}

void CloudSceneDownloads::FetchAllParts(const std::shared_ptr<DownloadSceneState>& dss) {
  const VelvaneScene& scene = *dss->drScene;
  CloudSceneFiles& files = Facet<CloudSceneFiles>();
  const Stopwatch time;
  // The count stands for the thumbnail, the scene file and the photo. A part that is skipped must
  // still answer, and a part that fails does not stop the others; it sets the flag that is read at
  // the end.
  const Action answered = AfterAll(3, [=, this] { FinalizeDownloadScene(*dss); });
  // This lambda may capture by reference because it is called only within this method. The
  // callback inside it runs later and therefore copies what it uses, including the shared state.
  const auto fetch = [&](SceneFile kind, const char* name) {
    // A scene that was renewed lately is fetched from storage directly, past content delivery,
    // which could still hand out the earlier file.
    files.Fetch(kind, scene.UserId, scene.SceneId, WasRenewedLately(scene), scene.ModTimeUTC,
                [=](CloudFiles::FileResults result, const std::string& key, const Path&) {
                  if (result == CloudFiles::FileResults::Success) {
                    Log::Info("Downloaded {} time: {}", name, time.Seconds());
                  } else {
                    Log::Error("Error downloading {} {}", name, key);
                    dss->failed = true;
                  }
                  answered();
                });
  };

  // Other users' thumbnails are the gallery's concern.
  scene.UserId == MyId() ? fetch(SceneFile::Thumb, "scene thumb") : answered();
  fetch(SceneFile::Scene, "scene file");
  files.DownloadSceneImage(scene.ImageId, dss->thumbnailMode,
                           [=](const std::optional<Path>& photo) {
                             Log::Info("Downloaded image time: {}", time.Seconds());
                             if (!photo) dss->failed = true;
                             answered();
                           });
}

void CloudSceneDownloads::FinalizeDownloadScene(const DownloadSceneState& dss) {
  // Leaves before the cache is pruned and the download is counted, so a failed download does
  // neither.
  if (dss.failed) return dss.fnDownloadedScene(DownloadSceneResults::Error, nullptr, {});
  VelvaneScene& scene = *dss.drScene;
  const Path path = Facet<CloudSceneFiles>().GetLocalScenePath(scene.UserId, scene.SceneId);
  // The user's own scenes lie in another folder than the cache, so fetching one gives no reason to
  // prune it.
  if (scene.UserId != MyId()) PruneSceneCache(path);

  if (!dss.thumbnailMode) {
    Facet<CloudCounters>().IncrementDownloadCounts(scene);
    const float seconds = dss.time.Seconds();
    Log::Info("Download scene time: {}", seconds);
    Facet<CloudEvents>().EventDownloadScene(QV::Hooks::Current().galleryState(), scene.UserId,
                                            scene.SceneId, seconds);
    Log::Info("Finished downloading scene {},{}", scene.UserId, scene.SceneId);
  }
  dss.fnDownloadedScene(DownloadSceneResults::Success, dss.drScene, path);
}

bool CloudSceneDownloads::CanPreloadScene(std::string_view userId, std::string_view sceneId,
                                          std::int64_t modTimeUTC) const {
  // A time of 0 must be turned away here, because any write time would pass the comparison below.
  // Otherwise a file written at 500 is good for a scene changed at 400, but not for one changed at
  // 600.
  if (modTimeUTC == 0 || !CloudSceneFiles::IsSceneId(sceneId)) return false;
  const Path path = Facet<CloudSceneFiles>().GetLocalScenePath(userId, sceneId);
  return QV::Storage::GetLastWriteTime(path) >= modTimeUTC;
}

// Hands over the row as it was loaded, without the ban check and the correction of likes that
// DownloadScene makes. Null covers both a missing row and a failed load; the log tells them apart.
void CloudSceneDownloads::GetSceneData(const std::string& userId, const std::string& sceneId,
                                       GetSceneDataCallback fnGotSceneData) {
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
      userId, sceneId, [=](Loaded result, const QV::SceneRecord& scene) {
        if (result == Loaded::Error) {
          Log::Error("Error getting VelvaneScene {},{} (no connection or insuff priviledges?)",
                     userId, sceneId);
        } else {
          Log::Info("{} VelvaneScene {},{}", scene ? "Got" : "No existing", userId, sceneId);
        }
        fnGotSceneData(scene);
      });
}

std::optional<CloudSceneDownloads::SceneAddress> CloudSceneDownloads::ParseUserSceneId(
    std::string_view text) {
  // Outer blanks and capitals are evened out before the checks, so an address pasted with either
  // can still match.
  const auto parts = QV::AwsUtils::SplitPair(ToLowerAscii(Trim(text)));
  if (!parts || !CloudSceneFiles::IsSceneId(parts->second)) return std::nullopt;
  const std::optional<std::string> userId = CloudSupportLogin::ParseUserId(parts->first);
  if (!userId) return std::nullopt;
  // Uses the id that ParseUserId returned, not the typed text.
  return SceneAddress{*userId, parts->second};
}

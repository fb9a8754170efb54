/*
 * Deletes the signed-in user's scenes, row first and everything that hangs on the row afterwards.
 * DeleteScene checks the address and passes it to DeleteRow, which loads the row, deletes it and
 * then starts CleanUpAfter. DeleteScenes runs one such deletion per id, side by side, and answers
 * when all have.
 */
#include "cloud/social/scene_deletion.h"

#include "cloud/session/database.h"
#include "cloud/session/images.h"
#include "cloud/session/scene_records.h"
#include "cloud/social/counters.h"
#include "cloud/social/likes.h"
#include "cloud/social/my_scenes.h"
#include "cloud/social/notices.h"
#include "cloud/social/scene_files.h"
#include "core/report.h"
#include "platform/base/log.h"

void CloudSceneDeletion::DeleteScene(const std::string& sceneId, bool notifyFollowers,
                                     DeleteSceneCallback fnDeletedScene) {
  if (!CloudSceneFiles::IsSceneAddress(MyId(), sceneId)) {
    QV::Report::Error("DeleteScene with null sceneId", "NullSceneIDOnDelete");
    return fnDeletedScene(DeleteSceneResults::Error);
  }
  Facet<CloudMyScenes>().ForgetSharedScene(sceneId);
  DeleteRow(sceneId, [=, this](bool deleted) {
    if (deleted && notifyFollowers) Facet<CloudNotices>().NotifyFollowersOfSceneDeleteAsync();
    // Done after a failure as well, so the list of the user's scenes is not kept on the strength
    // of an unclear result.
    Facet<CloudMyScenes>().InvalidateMyScenes();
    fnDeletedScene(deleted ? DeleteSceneResults::Success : DeleteSceneResults::Error);
  });
}

void CloudSceneDeletion::DeleteScenes(std::vector<std::string> sceneIds,
                                      DeleteScenesCallback fnDone) {
  if (sceneIds.empty()) return fnDone({});
  Log::Info("Deleting {} scenes.", sceneIds.size());
  // Shared by the callbacks, which outlive this call. Ids are added as failures come in, so their
  // order may differ from that of the request.
  const auto failed = std::make_shared<std::vector<std::string>>();
  const Action answered = AfterAll(sceneIds.size(), [=, this] {
    Facet<CloudNotices>().NotifyFollowersOfSceneDeleteAsync();
    fnDone(*failed);
  });
  for (const std::string& sceneId : sceneIds) {
    // Passing false keeps the single deletions from telling the followers, which the final action
    // does once for the whole batch.
    DeleteScene(sceneId, false, [=](DeleteSceneResults result) {
      if (result != DeleteSceneResults::Success) failed->push_back(sceneId);
      answered();
    });
  }
}

void CloudSceneDeletion::DeleteRow(const std::string& sceneId, std::function<void(bool)> done) {
  const auto fail = [=, this](std::string_view doing) {
    Log::Error("Error {} scene {} of user {} (no connection or insuff priviledges?)", doing,
               sceneId, MyId());
    done(false);
  };
  // The row is loaded first because the clean-up needs its photo id and its other fields, which
  // are gone after the delete. A missing row is not an error: the record is null and the deletion
  // goes on.
  Facet<CloudDatabase>().DDBLoadAsync<QV::VelvaneScene>(
      MyId(), sceneId, [=, this](auto result, const QV::SceneRecord& record) {
        if (result == CloudDatabase::DDBLoadAsyncResults::Error) return fail("loading");
        Facet<CloudDatabase>().DDBDeleteAsync<QV::VelvaneScene>(
            MyId(), sceneId, CloudDatabase::Only::Always, [=, this](bool deleted) {
              if (!deleted) return fail("deleting");
              Log::Info("Deleted scene {} of user {}", sceneId, MyId());
              // Started once the delete has succeeded, so a failed one leaves files and totals
              // alone. The answer does not wait for it.
              CleanUpAfter(sceneId, record);
              done(true);
            });
      });
}

void CloudSceneDeletion::CleanUpAfter(const std::string& sceneId, const QV::SceneRecord& record) {
  // A publication that failed may have left files without a row.
  for (const auto kind : CloudSceneFiles::AllSceneFiles) {
    const CloudFiles::RemoteFile file = Facet<CloudSceneFiles>().Locate(kind, MyId(), sceneId);
    Facet<CloudFiles>().DeleteFile(file.s3bucket, file.s3path, Ignore);
  }
  // Without a row there are no likes, totals or photo reference to work from, so the files are all
  // there is to remove.
  if (!record) return;
  Facet<CloudLikes>().RemoveSceneLikes(*record);
  Facet<CloudCounters>().DecrementSceneCount(*record);
  if (!record->ImageId.empty()) {
    Facet<CloudImages>().DeleteImageReference(record->ImageId, sceneId, Ignore);
  }
}

/*
 * Clones scenes by copying their local files under a newly generated id. CloneScene downloads the
 * scene first where needed and then calls CopyFiles; CloneScenes runs it for each item, collects
 * the new ids and touches the clones' files once all have answered.
 */
#include "cloud/social/cloning.h"

#include "cloud/social/scene_downloads.h"
#include "cloud/social/scene_files.h"
#include "core/checksum.h"
#include "core/report.h"
#include "core/storage.h"
#include "platform/base/log.h"

namespace {

using SceneFile = CloudSceneFiles::SceneFile;

// Files that the scene lacks are skipped, so touching does not create them.
void TouchFiles(std::string_view sceneId) {
  for (const SceneFile kind : CloudSceneFiles::AllSceneFiles) {
    const Path path = CloudSceneFiles::GetMyLocalPath(kind, sceneId);
    if (exists(path)) QV::Storage::TouchFile(path);
  }
}

/// The scene's file comes last: with it the clone appears in the gallery. A scene without its
/// file or its still thumbnail is not copied at all, so that no part of a clone is left behind.
std::optional<std::string> CopyFiles(std::string_view sceneId) {
  // Both files are checked before an id is generated or anything is written.
  for (const SceneFile kind : {SceneFile::Scene, SceneFile::Thumb}) {
    const Path source = CloudSceneFiles::GetMyLocalPath(kind, sceneId);
    if (exists(source)) continue;
    Log::Error("Tried to clone scene with no {}: {}",
               kind == SceneFile::Thumb ? "thumb file" : "file", source.string());
    return std::nullopt;
  }
  const std::string newId = QV::Storage::GenerateGuid();
  for (const SceneFile kind : CloudSceneFiles::AllSceneFiles) {
    const Path source = CloudSceneFiles::GetMyLocalPath(kind, sceneId);
    if (const std::optional<Bytes> contents = ReadFile(source)) {
      const Path copy = CloudSceneFiles::GetMyLocalPath(kind, newId);
      if (!Log::Guarded([&] { ReplaceFile(copy, *contents); })) return std::nullopt;
    } else if (kind != SceneFile::AnimThumb) {
      // The animated thumbnail is the one file that may be missing; any other that cannot be read
      // ends the copying.
      Log::Error("Could not read {} to clone it", source.string());
      return std::nullopt;
    }
  }
  return newId;
}

}  // namespace

void CloudCloning::CloneScene(const QV::SceneQueryItem& item, CloneSceneCallback fnClonedScene) {
  if (!QV::Report::Assert(item.UserId == MyId() && CloudSceneFiles::IsSceneId(item.SceneId),
                          "Only one's own scenes can be cloned")) {
    return fnClonedScene(std::nullopt);
  }
  if (!item.ServerNewest) return fnClonedScene(CopyFiles(item.SceneId));
  Facet<CloudSceneDownloads>().DownloadScene(
      MyId(), item.SceneId, false, [=](auto, const QV::SceneRecord& scene, const Path&) {
        // Without a scene record the download is taken as failed, and the older local files are
        // not cloned in its place.
        fnClonedScene(scene ? CopyFiles(item.SceneId) : std::nullopt);
      });
}

void CloudCloning::CloneScenes(const QV::SceneRows& items, Action fnDone) {
  // With no items the loop below would never call answered.
  if (items.empty()) return fnDone();
  // One slot per item, because downloads may finish in any order while the touching needs the
  // order of the items.
  const auto clonedScenes = std::make_shared<std::vector<std::optional<std::string>>>(items.size());
  const Action answered = AfterAll(items.size(), [=] {
    // The first item's clone is to be the one used last.
    for (auto clone = clonedScenes->rbegin(); clone != clonedScenes->rend(); ++clone) {
      // For items A, B and C the clones are touched as C, B, A, so A's ends up with the latest
      // time. Failed items have empty slots and are passed over.
      if (*clone) TouchFiles(**clone);
    }
    fnDone();
  });
  // The size is read once. A clone can answer before CloneScene returns, so fnDone may run inside
  // the last pass, and the loop then ends without looking at the items again.
  for (std::size_t i = 0, count = items.size(); i < count; ++i) {
    CloneScene(*items[i], [=](const std::optional<std::string>& newSceneId) {
      (*clonedScenes)[i] = newSceneId;
      answered();
    });
  }
}

// Where scenes lie on the device, and what is done to them there without loading them.
#include <set>

#include "core/storage.h"
#include "platform/base/files.h"
#include "scene/model/head_scene.h"

namespace Storage = QV::Storage;
using Storage::Folder;

namespace {

/// Adds the photos of the folder's scenes. False when one of its files cannot be read.
bool LoadImageIds(Folder folder, std::set<std::string>& imageIds) {
  // A file that cannot be read does not stop the loop, so the set still gains the photos of the
  // others.
  bool complete = true;
  for (const std::string& name : Storage::GetFileNameList(folder, "*.wsc")) {
    const auto imageId = HeadScene::LoadImageId(Storage::GetFolderPath(folder) / name);
    if (imageId) imageIds.insert(*imageId);
    complete &= imageId.has_value();
  }
  return complete;
}

/// A recompressed copy stays with its original.
bool IsReferenced(std::string image, const std::set<std::string>& imageIds) {
  // A stem of "abc-rc" counts as used when the set holds "abc". The whole name is looked up first,
  // so a scene that names the copy itself keeps it too.
  constexpr std::string_view Recompressed = "-rc";
  if (imageIds.contains(image)) return true;
  const std::size_t suffix = image.find(Recompressed);
  return suffix != image.npos && imageIds.contains(image.erase(suffix, Recompressed.size()));
}

}  // namespace

Path HeadScene::GetScenePath(std::string_view guid) {
  return Storage::GetFilePath(Folder::Scenes, fmt::format("{}.wsc", guid));
}

Path HeadScene::GetSceneThumbPath(std::string_view guid) {
  return Storage::GetFilePath(Folder::SceneThumbs, fmt::format("{}.jpg", guid));
}

Path HeadScene::GetSceneAnimThumbPath(std::string_view guid) {
  return Storage::GetFilePath(Folder::SceneThumbs, fmt::format("{}.vt", guid));
}

Path HeadScene::GetSceneUndoPath(int slot) {
  return Storage::GetFilePath(Folder::SceneUndo, fmt::format("undo-{}.wsc", slot));
}

// An undo file is named after its slot, so its stem, such as "undo-2", cannot tell which scene it
// holds, and the id stored inside is taken. Anywhere else the file name decides, even if the
// stored id differs.
std::string HeadScene::DetermineGuid(const Path& path, const std::string& storedId) {
  // Slot 0 merely serves to find the undo folder; the file need not exist.
  const bool isUndo = path.parent_path() == GetSceneUndoPath(0).parent_path();
  return isUndo ? storedId : path.stem().string();
}

bool HeadScene::CheckUndoExists(int slot) { return exists(GetSceneUndoPath(slot)); }

// A missing file is logged, not treated as an error.
void HeadScene::DeleteUndo(const Path& path) {
  if (!exists(path)) Log::Info("Tried to delete scene undo that doesn't exist: {}", path.string());
  Storage::Delete(path);
}

void HeadScene::DeleteLocalSceneAndThumb(std::string_view guid) {
  Storage::Delete(GetScenePath(guid));
  Storage::Delete(GetSceneThumbPath(guid));
  Storage::Delete(GetSceneAnimThumbPath(guid));
}

std::optional<HeadSceneStore> HeadScene::LoadHeadSceneStore(const Path& path) {
  const std::optional<Bytes> file = ReadFile(path);
  if (!file) return std::nullopt;
  Storage::InputStream stream(*file);
  return HeadSceneStore::Read(stream);
}

// The checksum doubles as the stem of the photo's file name, which is how DeleteUnreferencedImages
// matches the two.
std::optional<std::string> HeadScene::LoadImageId(const Path& path) {
  const std::optional<HeadSceneStore> record = LoadHeadSceneStore(path);
  return record ? std::optional(record->bgImageChecksum) : std::nullopt;
}

// Gathers the ids that scenes refer to, then deletes the images that none of them names. Nothing
// may be deleted before all three folders have been gathered.
void HeadScene::DeleteUnreferencedImages() {
  std::set<std::string> imageIds;
  if (!LoadImageIds(Folder::Scenes, imageIds)) {
    Log::Info("Keeping all images, since a scene that cannot be read may need any of them.");
    return;
  }
  // Cached and undo scenes hold on to their photos too, but a failure here does not call off the
  // deletion as one among the saved scenes does.
  LoadImageIds(Folder::SceneCache, imageIds);
  LoadImageIds(Folder::SceneUndo, imageIds);

  int deleted = 0;
  for (const std::string& name : Storage::GetFileNameList(Folder::Images)) {
    // The extension plays no part: an id of "abc" keeps both abc.jpg and abc.png.
    if (IsReferenced(Path(name).stem().string(), imageIds)) continue;
    Storage::Delete(Storage::GetFolderPath(Folder::Images) / name);
    ++deleted;
  }
  Log::Info("Deleted {} unreferenced images. {} remain.", deleted, imageIds.size());
}

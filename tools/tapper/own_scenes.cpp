/*
 * Compares the scenes on disk with what the running app shows. Scene ids tie the two together: a
 * file's stem, a tile's sceneId and the open scene's GUID have to agree. The file checks only read
 * the folders, while opening a scene drives the app from Home to the gallery, into the scene and
 * back to Home.
 */
#include "tools/tapper/own_scenes.h"

#include <filesystem>

#include "app/main/input_manager.h"
#include "core/storage.h"
#include "gallery/gallery_tile.h"
#include "scene/model/head_scene.h"
#include "tools/drive/sight.h"
#include "tools/tapper/launches.h"

namespace tapper {
namespace {

namespace Storage = QV::Storage;

/// A tile that is not in sight is looked for further down, this many times, a swipe each.
constexpr int MostSwipes = 40;
constexpr float SwipeLength = 420;  // Pixels: less than a screen, so that no row is skipped.
constexpr char SceneExtension[] = ".wsc";

/// Where a touch reaches the tile of this scene now, if it does.
std::optional<Vec2> TileSpot(const std::string& scene) {
  // A tile can exist and still have nothing touchable in it; that gives no spot, and OpenOne
  // swipes on.
  for (const GalleryButtonHandler* tile : engine::FindAll<GalleryButtonHandler>()) {
    if (tile->sceneId != scene) continue;
    for (const auto& [object, point] : drive::TouchableTargets()) {
      if (object && object->IsWithin(tile->Owner())) return point;
    }
  }
  return std::nullopt;
}

std::string OpenSceneId() {
  const Script_InputManager* screens = Script_InputManager::GetInputManager();
  const HeadScene* scene =
      screens ? static_cast<const OpenScene&>(*screens).GetCurrentHeadScene() : nullptr;
  return scene ? scene->GetGuid() : std::string();
}

void ToOwnGallery(drive::Driver& driver) {
  driver.Do(Command("until state Home", "to the own gallery"));
  driver.Do(Command("tap Quors", "to the own gallery"));
  driver.Do(Command("wait 1.5", "to the own gallery"));
}

void OpenOne(drive::Driver& driver, const std::string& scene) {
  const std::string origin = "opening scene " + scene;
  ToOwnGallery(driver);
  for (int swipe = 0; swipe <= MostSwipes; ++swipe) {
    if (const auto spot = TileSpot(scene)) {
      driver.Do(Command(fmt::format("stroke {} {} 0 0 0.07", spot->x, spot->y), origin));
      driver.Do(Command("until state PresentHeads", origin));
      driver.Do(Command("wait 1", origin));
      // The state only tells that some scene is open; the GUID tells which one.
      if (const std::string shown = OpenSceneId(); shown != scene) {
        throw std::runtime_error(fmt::format("{}: the tile opened \"{}\"", origin, shown));
      }
      driver.Do(Command("back", origin));
      // The next scene's ToOwnGallery starts from Home.
      driver.Do(Command("until state Home", origin));
      return;
    }
    // The finger moves from y 240 to 660, and the wait after it lets the list settle, since
    // TileSpot gives a position that holds only for that moment.
    driver.Do(Command(fmt::format("stroke 270 240 0 {} 0.4", SwipeLength), origin));
    driver.Do(Command("wait 0.7", origin));
  }
  throw std::runtime_error(origin + ": its tile is not in the user's own gallery");
}

}  // namespace

SceneIds SceneFiles() {
  SceneIds scenes;
  std::error_code error;
  // A folder that cannot be opened counts as empty, so callers then report a known scene as gone.
  for (const auto& entry : std::filesystem::directory_iterator(
           Storage::GetFolderPath(Storage::Folder::Scenes), error)) {
    // "ab.wsc" gives "ab"; "ab.wsc.tmp" is passed over.
    if (entry.path().extension() == SceneExtension) scenes.insert(entry.path().stem().string());
  }
  return scenes;
}

SceneIds MarkedForDeletion() {
  SceneIds scenes;
  // Sees only the tiles that exist at this moment, so the random user gathers the marks after each
  // action.
  for (const GalleryButtonHandler* tile : engine::FindAll<GalleryButtonHandler>()) {
    if (tile->IsMarkedSelf()) scenes.insert(tile->sceneId);
  }
  return scenes;
}

std::string FirstUnreadable(const SceneIds& scenes) {
  for (const std::string& scene : scenes) {
    const auto record = HeadScene::LoadHeadSceneStore(HeadScene::GetScenePath(scene));
    if (!record) return scene + ": its file does not read";
    const Path photo =
        Storage::GetFilePath(Storage::Folder::Images, record->bgImageChecksum + ".jpg");
    if (!std::filesystem::exists(photo)) return scene + ": its photo is missing";
  }
  return {};
}

void OpenFromOwnGallery(drive::Driver& driver, const SceneIds& scenes) {
  for (const std::string& scene : scenes) OpenOne(driver, scene);
}

}  // namespace tapper

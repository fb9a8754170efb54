/*
 * Downloads the user's published scenes page by page, or uploads the stored ones in a chain. A
 * download page starts all its transfers together, and the next page is requested without waiting
 * for them. Uploads go singly, because each scene has to be the controller's open one while it is
 * published.
 */
#include "app/main/scene_transfers.h"

#include "app/main/input_manager.h"
#include "cloud/session/velvane_aws.h"
#include "core/lambda_delay.h"
#include "core/storage.h"
#include "platform/engine/screen.h"

namespace SceneTransfers {
namespace {

constexpr int ScenesPerPage = 1000;

using QV::Storage::Folder;

// Holds the file list for the whole chain. The pending callback owns a share of the object, which
// is freed once no callback is left to continue.
class Uploads {
 public:
  Uploads(VelvaneAws& aws, std::vector<std::string> files) : _aws(&aws), _files(std::move(files)) {}

  static void Start(std::shared_ptr<Uploads> uploads) { uploads->UploadFrom(0, uploads); }

 private:
  /// The first of the files from `pos` on that loads goes to the backend.
  void UploadFrom(std::size_t pos, const std::shared_ptr<Uploads>& self) {
    // The loop goes on just past files that fail to load; after a good one, the upload's callback
    // resumes it. With a, b and c, where b is unreadable, a is uploaded, the callback enters at 1,
    // b is skipped and c goes out from 2.
    for (; pos < _files.size(); ++pos) {
      Script_InputManager* screens = Script_InputManager::GetInputManager();
      // Checked for every file, since the controller or the session may have gone while an upload
      // was running.
      if (!screens || !_aws) return;
      if (HeadScene* scene = Open(*screens, _files[pos])) return Upload(*scene, pos, self);
    }
  }

  /// The scene, as the controller's open one; null when its file cannot be read.
  HeadScene* Open(Script_InputManager& screens, const std::string& file) {
    auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
    if (!scene.Load(QV::Storage::GetFilePath(Folder::Scenes, file), true, false, false)) {
      // A scene that did not load would go out empty, or as whatever it held before.
      Log::Error("The scene {} could not be loaded for its upload", file);
      scene.Owner().Destroy();
      return nullptr;
    }
    scene.SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
    // This comes before the steps below, which go through the controller and work on its open
    // scene.
    screens.SetHeadSceneInstance(scene);
    screens.Clock().InitializeForNewScene(scene);
    screens.ReCenterStudioImageImmediate();
    screens.InitializeText(true);
    scene.SetModified();
    return &scene;
  }

  void Upload(HeadScene& scene, std::size_t pos, const std::shared_ptr<Uploads>& self) {
    _aws->UploadScene(scene, [self, pos, owner = engine::Ref(&scene.Owner())](auto result) {
      if (auto* screens = Script_InputManager::GetInputManager()) screens->DeleteAllText();
      // The texts and the scene are removed before the result is looked at, so a failed upload
      // leaves neither behind.
      if (owner) owner->Destroy();
      if (result != CloudPublishing::UploadSceneResults::Success) return;
      // The next scene starts from a later frame, so uploads do not nest inside one another even
      // if a callback comes at once.
      QV::LambdaDelay::Frames(1, [self, pos] {
        HeadScene::Cleanup(0);
        Log::Info("Uploaded scene {} of {}", pos + 1, self->_files.size());
        self->UploadFrom(pos + 1, self);
      });
    });
  }

  engine::Ref<VelvaneAws> _aws;
  const std::vector<std::string> _files;
};

}  // namespace

void DownloadAllMyScenes(VelvaneAws& aws, const cloud::Item& lastEvaluated) {
  const std::string userId = aws.GetUserId();
  aws.QueryUserScenes(
      userId, ScenesPerPage, lastEvaluated,
      [userId, client = engine::Ref(&aws)](auto result, QV::SceneList rows, const auto& next) {
        // The session is tested too, because it may have ended before the page arrived.
        if (result != CloudSceneQueries::QueryScenesResults::Success || !client) return;
        for (std::size_t i = 0; i < rows->size(); ++i) {
          client->DownloadScene(
              userId, (*rows)[i]->SceneId, false,
              [i, count = rows->size()](auto downloaded, auto, const Path&) {
                if (downloaded == CloudSceneDownloads::DownloadSceneResults::Success)
                  Log::Info("Downloaded scene {} of {}", i, count);
              });
        }
        // An empty key marks the last page and ends the recursion.
        if (!next.empty()) DownloadAllMyScenes(*client, next);
      });
}

void UploadAllMyScenes(VelvaneAws& aws) {
  aws.EnablePostNotifications(false);
  std::vector<std::string> files = QV::Storage::GetFileNameList(Folder::Scenes, "*.wsc");
  // Sorted by name, so that the order of uploads does not depend on how the folder is listed.
  std::ranges::sort(files);
  Uploads::Start(std::make_shared<Uploads>(aws, std::move(files)));
}

}  // namespace SceneTransfers

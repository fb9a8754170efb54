#include "studio/photo_import.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "cloud/session/events.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/report.h"
#include "gallery/gallery_grid.h"
#include "gallery/gallery_home.h"
#include "platform/base/files.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "platform/media/photo_library.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "tuning/record/tunables.h"

namespace {

/// After the chooser closes, the frames that the app takes to come back before it reads the file.
constexpr int FramesAfterChooser = 5;
constexpr int TurnedJpegQuality = 75;

bool IsTurned(media::ImageOrientation orientation) {
  using enum media::ImageOrientation;
  return orientation == Rotate90 || orientation == Rotate180 || orientation == Rotate270;
}

/// Whether a picture of this size would take too large a part of the device's memory.
bool IsTooLargeForMemory(const media::ImageProperties& properties) {
  const int memoryMB = host::Device::MemoryMB();
  if (memoryMB <= 0) Log::Info("The device reports no memory");
  const double fraction =
      memoryMB <= 0 ? 0 : 4.0 * properties.width * properties.height / (memoryMB * 1e6);
  if (fraction <= Tuner::Data.ImageSizeFractionOfAvailableMemory ||
      !Tuner::Data.DoImageImportSizeTest) {
    return false;
  }
  QV::Report::Error(
      fmt::format("Failed to import photo with resolution:{}, {} on device with "
                  "memory: {}",
                  properties.width, properties.height, memoryMB));
  return true;
}

/// The upright copy of a photo that was stored turned, within the store's size.
Path WriteUpright(const Path& file, const media::ImageProperties& properties) {
  const std::optional<Bytes> bytes = ReadFile(file);
  if (!bytes) throw std::runtime_error("The photo cannot be read again");
  std::optional<Picture> picture = media::DecodePicture(*bytes);
  if (!picture) throw std::runtime_error("The photo does not decode");
  const int limit = std::max(1, Tuner::Data.MaxImageStoreSize);
  const int longer = std::max(picture->width, picture->height);
  if (longer > limit) {
    const float scale = static_cast<float>(limit) / longer;
    const IVec2 size = glm::max(IVec2(1), IVec2(glm::round(Vec2(picture->Size()) * scale)));
    picture = QV::ImageStore::ResampleImage(*picture, size);
  }
  const Picture upright = media::ApplyOrientation(std::move(*picture), properties.exifOrientation);
  const Path turned = host::CurrentFolders().cache / "importedJPG.jpg";
  ReplaceFile(turned, media::EncodeJpeg(upright, TurnedJpegQuality));
  return turned;
}

}  // namespace

void PhotoImport::Build() {
  Facet<ButtonDispatch>().OnClick("CameraRoll", [this] { CameraRoll(); });
}

// The road from the chooser to the scene

void PhotoImport::CameraRoll() {
  NewScene& add = Facet<NewScene>();
  add._allowCameraRollToLoad = true;
  // The desktop grants the library without asking.
  if (add.photoFromGallery) UIState = UIStates::Adding;
  Facet<ScreenDialogs>().waitDialog->SetWaitDialog("PleaseWait");
  add.importPopup->SetActive(false);
  Facet<GalleryHome>().Grid().CleanupGallery();
  DisableCameras();
  QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
    if (!self) return;
    media::PickImage([self](std::optional<Path> file) {
      QV::LambdaDelay::Frames(FramesAfterChooser, [self, file = std::move(file)] {
        if (self) self->Chosen(file);
      });
    });
  });
}

void PhotoImport::Chosen(std::optional<Path> file) {
  if (!file) return photoRollImageCancel();
  NewScene::FreeMemoryForPhoto();
  HeadScene::CleanupAsync([self = engine::Ref(this), file = std::move(*file)] {
    if (self) self->photoRollImageLoaded(CheckAndConvert(file));
  });
}

Path PhotoImport::CheckAndConvert(const Path& chosen) {
  Path path = chosen;
  try {
    // The chooser offers only what the decoder reads, so every picture is a JPEG or a PNG here.
    const media::ImageProperties properties = media::GetImageProperties(path);
    if (IsTooLargeForMemory(properties)) return {};
    if (IsTurned(properties.orientation)) path = WriteUpright(path, properties);
  } catch (const std::exception& e) {
    Log::Error("Quorvel, Failed to load image: {}", e.what());
  }
  return path;
}

void PhotoImport::photoRollImageLoaded(const Path& imagePath) {
  if (imagePath.empty()) return Failed("Camera roll path returned empty or null.");
  NewScene& add = Facet<NewScene>();
  if (!std::exchange(add._allowCameraRollToLoad, false)) return;
  Log::Info("Photo loaded at: {}", imagePath.string());
  add.importPopup->SetActive(false);
  add.blackoutObject->SetActive(true);
  add.CheckForHeadSceneDelete();
  HeadScene::CleanupAsync([self = engine::Ref(this), imagePath] {
    if (self) self->PhotoRollImageLoaded2(imagePath);
  });
}

void PhotoImport::PhotoRollImageLoaded2(const Path& imagePath) {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  add.savingPublic = host::Prefs().GetInt("LastSavePublic", 1) != 0;
  if (!add.CreateNewSceneFromFile(imagePath, true)) {
    return Failed("Couldn't load image from camera roll.");
  }
  // A photo for a waiting mashup has taken its animation with its heads.
  open._acquireMode = add.photoFromGallery ? AcquireMode::photoroll : AcquireMode::photorollPreview;
  if (Facet<ScreenUser>().HasCloud()) {
    Facet<ScreenUser>().Cloud<CloudEvents>().EventImportImage("CameraRoll");
  }
  ShowNewScene();
}

void PhotoImport::ShowNewScene() {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  EnableCameras();
  add.blackoutObject->SetActive(false);
  Facet<ScreenDialogs>().waitDialog->ClearWaitDialog();
  if (!open._headSceneInstance) return Facet<StudioFlow>().BackToHome();
  Facet<StudioFlow>().PreviewScene(true);
  Facet<Mashups>().OpenMashup();
  add.TakeOwnership();
  add.NoFacesFoundWarning();
  open.SetTimelineContinue();
}

void PhotoImport::Failed(std::string_view logLine) {
  Log::Error("{}", logLine);
  Facet<NewScene>().blackoutObject->SetActive(false);
  Facet<ScreenDialogs>().waitDialog->ClearWaitDialog();
  Facet<InputBlock>().Timein();
  EnableCameras();
  Facet<ScreenDialogs>().singleModalDialog->SetDialog("couldntloadimage", "ok");
  Facet<StudioFlow>().BackToHome();
}

void PhotoImport::photoRollImageCancel() {
  // Nothing was chosen, so nothing is lost: the screen is as the panel was opened from.
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  add._allowCameraRollToLoad = false;
  EnableCameras();
  Facet<ScreenDialogs>().waitDialog->ClearWaitDialog();
  open.SetTimelineContinue();
  if (add.photoFromGallery) {
    Facet<StudioFlow>().BackToHome();
  } else {
    Log::Info("User cancelled photoroll from mashup");
    open._mashupPending = true;
    UIState = UIStates::PresentHeads;
    if (Facet<Mashups>().mashupSceneList) Facet<Mashups>().SetShowMashupCreateMore();
  }
}

// The scene's cameras

void PhotoImport::DisableCameras() {
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::ColorAndDepth;
  Facet<StudioCaptions>().HideAllText();
  Facet<InputBlock>().movieBlocker->SetActive(true);
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    for (const auto& camera :
         {scene->GetSceneCamera(), scene->GetAlbedoCamera(), scene->GetNormalCamera()}) {
      if (camera) camera->SetEnabled(false);
    }
  }
}

void PhotoImport::EnableCameras() {
  Facet<StudioCaptions>().ShowAllText();
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Without a scene the canvas's own ground is the background.
  Facet<ScreenFrame>().GetMainCamera().clear =
      scene ? render::Clear::Depth : render::Clear::ColorAndDepth;
  Facet<InputBlock>().movieBlocker->SetActive(false);
  if (scene) {
    for (const auto& camera :
         {scene->GetSceneCamera(), scene->GetAlbedoCamera(), scene->GetNormalCamera()}) {
      if (camera) camera->SetEnabled(true);
    }
  }
}

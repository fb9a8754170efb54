/*
 * Takes one picture from the user's library to an open scene, and fills a bar of library
 * thumbnails on the home screen. CameraRoll opens the chooser; Chosen gets the answer and goes to
 * photoRollImageCancel, or through CheckAndConvert to photoRollImageLoaded. PhotoRollImageLoaded2
 * then makes the scene and ShowNewScene uncovers it, while Failed is the shared exit for a picture
 * that cannot be used. The steps run in later frames and callbacks, so they hold an engine::Ref to
 * the facet and stop when it has gone. The wait dialog, the blackout and the stopped cameras
 * outlast single steps, so ShowNewScene, Failed and photoRollImageCancel undo what was set by
 * then.
 */
#include "studio/photo_import.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_host.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/native_share.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/storage.h"
#include "gallery/gallery_grid.h"
#include "gallery/gallery_home.h"
#include "platform/base/files.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "platform/media/movie/stills.h"
#include "platform/media/photo_library.h"
#include "platform/media/picture_codec.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "tuning/record/tunables.h"

namespace {

/// After the chooser closes, the frames that the app takes to come back before it reads the file.
constexpr int FramesAfterChooser = 5;
// A picture that is both converted and turned is encoded twice, first at 100 and then at 75, so
// the first pass keeps as much as it can for the second.
constexpr int TurnedJpegQuality = 75;
constexpr int ConvertedJpegQuality = 100;

/// Whether the scene reads the file as it is.
bool IsSceneType(const media::ImageProperties& properties) {
  // The match is exact; a picture of another type goes through WriteJpegCopy first.
  return properties.mimeType == "image/jpeg" || properties.mimeType == "image/jpg" ||
         properties.mimeType == "image/png";
}

/// The picture, made smaller when its longer side is over `limit`.
Picture FitWithin(Picture picture, int limit) {
  // A limit of zero or less counts as 1, which keeps the scale above zero.
  limit = std::max(1, limit);
  const int longer = std::max(picture.width, picture.height);
  if (longer <= limit) return picture;
  const float scale = static_cast<float>(limit) / longer;
  // Both sides take the same scale: 4096 x 3072 with a limit of 2048 becomes 2048 x 1536. A very
  // thin picture keeps at least one pixel across, where rounding alone could give 0.
  const IVec2 size = glm::max(IVec2(1), IVec2(glm::round(Vec2(picture.Size()) * scale)));
  return QV::ImageStore::ResampleImage(picture, size);
}

// Any other orientation value, a mirrored one included, leaves the file as it is stored.
bool IsTurned(media::ImageOrientation orientation) {
  using enum media::ImageOrientation;
  return orientation == Rotate90 || orientation == Rotate180 || orientation == Rotate270;
}

/// Whether a picture of this size would take too large a part of the device's memory.
bool IsTooLargeForMemory(const media::ImageProperties& properties) {
  // Judges the decoded size, at four bytes a pixel, and not the size of the file: 4000 x 3000
  // takes 48 million bytes, which is 0.024 of a device with 2000 MB.
  const int memoryMB = host::Device::MemoryMB();
  if (memoryMB <= 0) Log::Info("The device reports no memory");
  // Without a known memory size the fraction is 0, which also keeps the division from a zero
  // divisor.
  const double fraction =
      memoryMB <= 0 ? 0 : 4.0 * properties.width * properties.height / (memoryMB * 1e6);
  if (fraction <= Tuner::Data.ImageSizeFractionOfAvailableMemory ||
      !Tuner::Data.DoImageImportSizeTest) {
    return false;
  }
  // The report carries the numbers of the test; the user's message comes later, when
  // photoRollImageLoaded gets the empty path.
  QV::Report::Error(
      fmt::format("Failed to import photo with resolution:{}, {} on device with "
                  "memory: {}",
                  properties.width, properties.height, memoryMB));
  return true;
}

/// The upright copy of a photo that was stored turned, within the store's size.
Path WriteUpright(const Path& file, const media::ImageProperties& properties) {
  // The file is read whole before anything is written. Both this and a failed decode throw, and
  // CheckAndConvert catches it.
  const std::optional<Bytes> bytes = ReadFile(file);
  if (!bytes) throw std::runtime_error("The photo cannot be read again");
  std::optional<Picture> picture = media::DecodePicture(*bytes);
  if (!picture) throw std::runtime_error("The photo does not decode");
  // Shrinking comes first so that fewer pixels have to be turned. The limit holds either way, as a
  // quarter turn swaps the sides and leaves the longer one as long.
  const Picture upright = media::ApplyOrientation(
      FitWithin(std::move(*picture), Tuner::Data.MaxImageStoreSize), properties.exifOrientation);
  // The name is fixed, so the next turned photo replaces this one, and the cache holds one such
  // copy at a time.
  Path turned = host::CurrentFolders().cache / "importedJPG.jpg";
  ReplaceFile(turned, media::EncodeJpeg(upright, TurnedJpegQuality));
  return turned;
}

/// A JPEG copy of a picture in another format, within the size of a texture.
Path WriteJpegCopy(const Path& file) {
  const std::optional<Bytes> bytes = ReadFile(file);
  if (!bytes) throw std::runtime_error("The photo cannot be read again");
  std::optional<Picture> picture = media::DecodeStill(*bytes);
  if (!picture) throw std::runtime_error("The photo does not decode");
  // This name differs from the one in WriteUpright, which may take this copy as its source when
  // the converted picture is still turned.
  Path copy = host::CurrentFolders().cache / "ngImportTemp.jpg";
  ReplaceFile(copy, media::EncodeJpeg(FitWithin(std::move(*picture), Perf::GetTextureLimit()),
                                      ConvertedJpegQuality));
  return copy;
}

}  // namespace

void PhotoImport::Build() {
  // The click is bound by the name "CameraRoll", so a button has to carry that name to reach the
  // chooser.
  Facet<ButtonDispatch>().OnClick("CameraRoll", [this] { CameraRoll(); });
  BuildPhotoBar();
}

// The photo bar

namespace {

constexpr int PhotoBarMaxThumbs = 12;
constexpr float PhotoBarThumbSize = 64;
constexpr float PhotoBarSlideShare = 0.8f;
/// Clear of the tabs at the foot of the home screen.
constexpr float PhotoBarAboveTabs = 64;
constexpr float PhotoBarWidth = 360;
constexpr char PhotoBarThumbName[] = "photorollButton";

}  // namespace

void PhotorollButtonHandler::Wake() {
  // The handlers catch a Ref, and test it, because a touch may still arrive after the thumbnail
  // was destroyed. They read `image` at the time of the touch, as photorollButtonTemplate fills it
  // in after the component has been added.
  ui::EventTrigger& touches = ui::EventTrigger::Of(Owner());
  const engine::Ref<PhotorollButtonHandler> self(this);
  touches.onDown.Add([self](const ui::PointerEvent&) {
    if (!self) return;
    self->Owner().SetLocalScale(Vec3(PressedScale));
    self->image->color = Theme::MutedInk;
    if (ButtonHost* host = ButtonHost::Current()) host->PlayClick();
  });
  // Undoes both signs of the press. The click handler sets the scale once more, which does no harm
  // when the release came first.
  touches.onUp.Add([self](const ui::PointerEvent&) {
    if (!self) return;
    self->Owner().SetLocalScale(Vec3(1));
    self->image->color = Color(1);
  });
  touches.onClick.Add([self](const ui::PointerEvent&) {
    if (self) self->Owner().SetLocalScale(Vec3(1));
  });
}

// Stores the path alone; SetImage has to follow before anything shows. The index is ignored.
void PhotorollButtonHandler::SetData(std::string thumbPath, int /*index*/) {
  thumbnailPath = std::move(thumbPath);
}

Rect PhotorollButtonHandler::CentreSquare(IVec2 size) {
  // The side is half of the shorter side, so the thumbnail shows an enlarged middle: a picture of
  // 200 x 100 gives a square of 50 at (75, 25).
  const float side = std::min(size.x, size.y) / 2.0f;
  const Vec2 centre = Vec2(size) / 2.0f;
  return {centre.x - side / 2, centre.y - side / 2, side, side};
}

void PhotorollButtonHandler::SetImage() {
  std::error_code error;
  // The error code overload makes a file that cannot be examined count as missing, where the other
  // one would throw. The image then stays as it was.
  if (thumbnailPath.empty() || !std::filesystem::exists(thumbnailPath, error)) return;
  Log::Info("thumbnail image at: {}", thumbnailPath);
  std::optional<Picture> thumb = media::LoadPicture(thumbnailPath);
  if (!thumb) return Log::Error("The thumbnail {} does not decode", thumbnailPath);
  const Rect square = CentreSquare(thumb->Size());
  // The texture holds the whole thumbnail, and `area` picks the square out of it, so no pixels are
  // copied for the crop.
  image->sprite = {.texture = std::make_shared<render::Texture>(std::move(*thumb)), .area = square};
}

PhotorollButtonHandler& PhotoImport::photorollButtonTemplate(engine::Object& parent) {
  const kit::Node button = kit::Photo(PhotoBarThumbName)
                               .Size(PhotoBarThumbSize)
                               .Rounded(Theme::Round)
                               .CatchesTouches()
                               .In(parent)
                               .With<PhotorollButtonHandler>();
  // Each new button goes to the front, so a row filled in list order shows the last entry first.
  button.Object().SetSiblingIndex(0);
  auto& handler = button.Object().Require<PhotorollButtonHandler>();
  // The touch handlers and SetImage both use this reference, so it must be set before either runs.
  handler.image = button.Object().Require<ui::Image>();
  return handler;
}

void PhotoImport::BuildPhotoBar() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Twelve are wider than the screen: the row scrolls sideways.
  const kit::Node row =
      kit::Row("PhotorollButtonShelf").Spacing(Theme::Tight).Padding(Theme::Tight);
  // PrepPhotorollBar and CleanPhotorollBar work on the children of this row, not on the bar around
  // it.
  row.Bind(photorollButtonShelf);
  const kit::Node bar =
      kit::Box("PhotoRollBar", {kit::Scroller("PhotorollScroller", row).Stretch()})
          .Background(Theme::Surface)
          .Size(PhotoBarWidth, PhotoBarThumbSize + 2 * Theme::Tight)
          .Pin(ui::Align::Bottom, {0, PhotoBarAboveTabs});
  photoRollBar = frame.AddShelf(bar, {0, -2});
  // Any other touch sends it away.
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  // Holds a Ref to the shelf rather than the facet, and so works as long as the bar itself exists.
  const auto leave = [bar = photoRollBar](ButtonHandler&) {
    if (bar) bar->OffScreen(ButtonMoveRate, true);
  };
  dispatch.onAnyClick.Add(leave);
  dispatch.onAnyDrag.Add(leave);
}

std::optional<std::vector<std::string>> PhotoImport::GetCameraRollThumbs(int maxCount) {
  // No access gives nullopt, which a caller can tell from an empty list, the answer for a library
  // that has no photos.
  if (NativeShare::IsCameraRollAuthorized() != NativeShare::Authorized) return std::nullopt;
  // The smaller number wins: 40 photos with a maxCount of 12 give 12, and 5 photos give 5. With a
  // maxCount of 0 the library is not asked for its count.
  const int count = std::min(maxCount > 0 ? NativeShare::GetCameraRollPhotos() : 0, maxCount);
  return NativeShare::CameraRollRetreiveThumbs(
      0, count, Tuner::Data.SceneAnimThumbHeight,
      QV::Storage::GetFolderPath(QV::Storage::Folder::CameraRoll));
}

std::optional<Bytes> PhotoImport::GetCameraRollImage(int pos) {
  const Path photo = QV::Storage::GetFilePath(QV::Storage::Folder::CameraRoll, "photo.png");
  // The result is judged by the file alone: when none has appeared at the path, there is no photo.
  NativeShare::CameraRollRetreivePhoto(pos, Tuner::Data.MaxImageStoreSize, photo);
  std::error_code error;
  if (!std::filesystem::exists(photo, error)) return std::nullopt;
  std::optional<Bytes> bytes = ReadFile(photo);
  // The path is the same for each call, so the file must go after reading; otherwise a later
  // retrieval that failed would find this photo and return it as its own.
  std::filesystem::remove(photo, error);
  return bytes;
}

void PhotoImport::PrepPhotorollBar() {
  // Asks for the thumbnails on each call, even when the row is already filled, because the answer
  // also decides whether the bar may show.
  const std::optional<std::vector<std::string>> thumbs = GetCameraRollThumbs(PhotoBarMaxThumbs);
  if (!thumbs || thumbs->size() < 2) return;
  // A filled row is kept, so repeated calls add no duplicates. New photos show up after
  // CleanPhotorollBar has emptied it.
  if (photorollButtonShelf->ChildCount() == 0) {
    for (const std::string& thumb : *thumbs) {
      PhotorollButtonHandler& button = photorollButtonTemplate(*photorollButtonShelf);
      button.SetData(thumb, 0);
      button.SetImage();
    }
  }
  // The bar arrives at 0.8 of the usual move rate, and leaves at the full one.
  photoRollBar->OnScreen(PhotoBarSlideShare * ButtonMoveRate);
}

void PhotoImport::CleanPhotorollBar() {
  for (engine::Object& button : photorollButtonShelf->Children()) button.Destroy();
}

// The road from the chooser to the scene

void PhotoImport::CameraRoll() {
  NewScene& add = Facet<NewScene>();
  // Grants one load, which photoRollImageLoaded uses up and photoRollImageCancel withdraws.
  add.AllowCameraRollToLoad(true);
  // The desktop grants the library without asking.
  if (add.IsPhotoFromGallery()) Facet<ScreenFrame>().SetUIState(UIStates::Adding);
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
  add.HideImportPanel();
  Facet<GalleryHome>().Grid().CleanupGallery();
  DisableCameras();
  // One frame passes so that the wait dialog can be drawn before the chooser opens.
  QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
    if (!self) return;
    // The chooser's window is named after the button that opened it.
    media::PickImage(Localizer::LocalizeString("importLibrary"), [self](std::optional<Path> file) {
      QV::LambdaDelay::Frames(FramesAfterChooser, [self, file = std::move(file)] {
        if (self) self->Chosen(file);
      });
    });
  });
}

void PhotoImport::Chosen(std::optional<Path> file) {
  if (!file) return photoRollImageCancel();
  // Memory is freed before CheckAndConvert runs, since that may decode the photo at its full size.
  // Hence the checks wait in the callback of the cleanup.
  NewScene::FreeMemoryForPhoto();
  HeadScene::CleanupAsync([self = engine::Ref(this), file = std::move(*file)] {
    if (self) self->photoRollImageLoaded(CheckAndConvert(file));
  });
}

Path PhotoImport::CheckAndConvert(const Path& chosen) {
  Path path = chosen;
  try {
    // The order matters: the type comes first, as a copy may replace the file, then the memory
    // test, then the turning, which decodes the picture again.
    media::ImageProperties properties = media::GetImageProperties(path);
    if (!IsSceneType(properties)) {
      path = WriteJpegCopy(path);
      // From here on the copy is what counts, and its size and orientation can differ from those
      // of the chosen file.
      properties = media::GetImageProperties(path);
    }
    if (IsTooLargeForMemory(properties)) return {};
    if (IsTurned(properties.orientation)) path = WriteUpright(path, properties);
  } catch (const std::exception& e) {
    // An exception does not refuse the file. The path keeps its last value, and
    // CreateNewSceneFromFile decides whether it is a usable picture.
    Log::Error("Quorvel, Failed to load image: {}", e.what());
  }
  return path;
}

void PhotoImport::photoRollImageLoaded(const Path& imagePath) {
  if (imagePath.empty()) return Failed("Camera roll path returned empty or null.");
  NewScene& add = Facet<NewScene>();
  // Uses up the permission, so a second result for the same choice stops here and makes no second
  // scene.
  if (!add.TakeCameraRollLoad()) return;
  Log::Info("Photo loaded at: {}", imagePath.string());
  add.HideImportPanel();
  add.ShowBlackout(true);
  // The old scene goes before the cleanup, so that its memory can be given back before the new one
  // is made.
  add.CheckForHeadSceneDelete();
  HeadScene::CleanupAsync([self = engine::Ref(this), imagePath] {
    if (self) self->PhotoRollImageLoaded2(imagePath);
  });
}

void PhotoImport::PhotoRollImageLoaded2(const Path& imagePath) {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  // The last choice is remembered between runs; without a stored value the save counts as public.
  add.SetSavingPublic(host::Prefs().GetInt("LastSavePublic", 1) != 0);
  if (!add.CreateNewSceneFromFile(imagePath, true)) {
    return Failed("Couldn't load image from camera roll.");
  }
  // A photo for a waiting mashup has taken its animation with its heads.
  open.SetAcquireMode(add.IsPhotoFromGallery() ? AcquireMode::photoroll
                                               : AcquireMode::photorollPreview);
  if (Facet<ScreenUser>().HasCloud()) {
    Facet<ScreenUser>().Cloud<CloudEvents>().EventImportImage("CameraRoll");
  }
  ShowNewScene();
}

void PhotoImport::ShowNewScene() {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  // Runs after the new scene is in place, because EnableCameras turns on the cameras of whichever
  // scene is current.
  EnableCameras();
  add.ShowBlackout(false);
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  // The covers are already lifted here, so the way home needs nothing more.
  if (!open.GetCurrentHeadScene()) return Facet<StudioFlow>().BackToHome();
  Facet<StudioFlow>().PreviewScene(true);
  Facet<Mashups>().OpenMashup();
  add.TakeOwnership();
  add.NoFacesFoundWarning();
  open.SetTimelineContinue();
}

// Serves both the refusal before the blackout and the failure after it, so it lifts everything
// without asking what was set. The log line is for the maintainer; the user sees the same message
// in both cases.
void PhotoImport::Failed(std::string_view logLine) {
  Log::Error("{}", logLine);
  Facet<NewScene>().ShowBlackout(false);
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<InputBlock>().Timein();
  EnableCameras();
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog("couldntloadimage", "ok");
  Facet<StudioFlow>().BackToHome();
}

void PhotoImport::photoRollImageCancel() {
  // Nothing was chosen, so nothing is lost: the screen is as the panel was opened from.
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  add.AllowCameraRollToLoad(false);
  EnableCameras();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  open.SetTimelineContinue();
  // From the home screen the way back is home. Over a scene the remix is still waiting for its
  // heads, so it is marked pending again and the head choice returns.
  if (add.IsPhotoFromGallery()) {
    Facet<StudioFlow>().BackToHome();
  } else {
    Log::Info("User cancelled photoroll from mashup");
    Facet<Mashups>().SetMashupPending(true);
    Facet<ScreenFrame>().SetUIState(UIStates::PresentHeads);
    if (Facet<Mashups>().GetMashupSceneList()) Facet<Mashups>().SetShowMashupCreateMore();
  }
}

// The scene's cameras

void PhotoImport::DisableCameras() {
  // With the scene's cameras off nothing paints the ground, so the main camera has to clear the
  // colour itself.
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::ColorAndDepth;
  Facet<StudioCaptions>().HideAllText();
  Facet<InputBlock>().GetMovieBlocker().SetActive(true);
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
      // A scene may lack either camera, so each is tested. EnableCameras does the same on the way
      // back.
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
  Facet<InputBlock>().GetMovieBlocker().SetActive(false);
  if (scene) {
    for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
      if (camera) camera->SetEnabled(true);
    }
  }
}

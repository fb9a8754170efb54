#include "studio/new_scene.h"

#include "accounts/settings_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/main_base.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/session.h"
#include "cloud/social/publishing.h"
#include "core/lambda_delay.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/www_downloader.h"
#include "gallery/gallery_search.h"
#include "gallery/gallery_stats.h"
#include "head/head_set.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "studio/mashups.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "studio/studio_undo.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

constexpr float PanelWidth = 624;
constexpr float ChoiceHeight = 200;
constexpr float NoFacesExtraSeconds = 1;

Node Choice(std::string name, std::string icon, std::string label) {
  const Node button =
      Button(std::move(name), std::move(label), ButtonStyle::Secondary, std::move(icon));
  return Dispatched(button).Height(ChoiceHeight).Grow();
}

}  // namespace

void NewScene::Build() {
  BuildPanel();
  ScreenFrame& frame = Facet<ScreenFrame>();
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  newButton = frame.AddTopBarButton(Dispatched(IconButton("AddButton", "add_a_photo")),
                                    ui::Align::Right, 1);
  dispatch.OnClick("AddButton", [this] { NotifyAdd(); });
  // The home screen sets out its own bar, so the button comes back whenever it shows.
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, {UIStates::Home}, [this] {
    // While a mashup waits for a scene from the galleries, they offer no new one.
    if (!newButton->Owner().IsActiveSelf() && !Facet<Mashups>().GetMashupPending()) {
      newButton->OnScreen(ButtonMoveRate);
    }
  });
  dispatch.OnClick("SwapImage", [this] { NotifyAdd(); });
  dispatch.OnClick("CloseImport", [this] { CloseAdd(); });
  dispatch.OnClickIn(UIStates::Adding, "BackButton", [this] { CloseAdd(); });
  // A panel opened over a scene goes with it: at home its photo would become a remix of a scene
  // that has gone. The home screen's own panel stays for its Back.
  Facet<OpenScene>().onSceneLeft.Add([this] {
    if (IsImportPanelShown() && GetUIState() != UIStates::Adding) CloseAdd();
  });
}

void NewScene::Initialize() { newButton->OnScreen(ButtonMoveRate); }

void NewScene::BuildPanel() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  Box("BlackOut")
      .Hidden()
      .Background(Theme::Ground)
      .Stretch()
      .In(frame.Layer(ScreenLayer::Stage))
      .Bind(blackoutObject);

  const Node help = Label("ImportPhotoHelp", "importPhotoHelp", Theme::Note)
                        .Align(ui::Align::Center)
                        .Bind(importPhotoHelp);
  const Node noHelp = Box("ImportPhotoNoHelp").Height(0).Hidden().Bind(importPhotoNoHelp);
  const Node card = FloatingCard(
      "ImportCard",
      {
          Row("ImportHeading", {Label("Heading", "getNewImage", Theme::Title).Grow(),
                                Dispatched(IconButton("CloseImport", "close"))}),
          Row("ImportChoices", {Choice("Photo", "photo_camera", "importCamera"),
                                Choice("CameraRoll", "photo_library", "importLibrary")}),
          help,
          noHelp,
      });
  Box("ImportPopup", {card.Width(PanelWidth).Pin(ui::Align::Bottom, {0, Theme::Margin})})
      .Hidden()
      .Background(Theme::Scrim)
      .Localized()
      .Stretch({.top = Theme::BarHeight})  // Under the title and the back button
      .In(frame.Layer(ScreenLayer::Panels))
      .Bind(importPopup);
}

// The add panel

void NewScene::NotifyAdd() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  _allowCameraRollToLoad = true;
  photoFromGallery = GetUIState() == UIStates::Home;
  Facet<Mashups>().KeepMashupForNewPhoto();
  Facet<Mashups>().SetMashupPending(false);

  if (GetUIState() == UIStates::Home) {
    Facet<ScreenFrame>().SetUIState(UIStates::Adding);
    frame.HideAllTitlesAndGalleries();
    frame.ShelvesOff();
    frame.SetTitle("Get New Image");
    blackoutObject->SetActive(true);
    frame.GetBackButton().OnScreen(ButtonMoveRate);
  }
  const bool withHelp = Tuner::Data.ShowPhotoStyleHelp == 1;
  importPhotoHelp->SetActive(withHelp);
  importPhotoNoHelp->SetActive(!withHelp);
  importPopup->SetActive(true);
  open.SetTimelinePause();
  if (Tuner::Data.IntroTut != 1) Facet<TutorialControl>().RunTutorialOnce("addScene2");
}

void NewScene::CloseAdd() {
  OpenScene& open = Facet<OpenScene>();
  importPopup->SetActive(false);
  open.SetTimelineContinue();
  if (GetUIState() != UIStates::Adding) return;
  blackoutObject->SetActive(false);
  Facet<StudioFlow>().BackToHome();
}

// New scenes

HeadScene& NewScene::InstantiateHeadScene() {
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  Facet<OpenScene>().SetHeadSceneInstance(scene);
  return scene;
}

void NewScene::CheckForHeadSceneDelete(bool cleanup, int spread) {
  OpenScene& open = Facet<OpenScene>();
  open.SelectChar(nullptr);
  open.Playback().ClearHeadScene();
  if (!open.GetCurrentHeadScene()) return;
  Facet<StudioCaptions>().DeleteAllText();
  Facet<StudioFlow>().DestroyHeadSceneInstance();
  if (cleanup) HeadScene::Cleanup(spread);
}

bool NewScene::CreateNewSceneFromCapturedPhoto() {
  if (!_highResCameraCapture) return false;
  CreateNewSceneFromPhoto(_highResCameraCapture);
  return true;
}

void NewScene::CreateNewSceneFromPhoto(render::TexturePtr& texture) {
  Facet<InputBlock>().Timeout(0);
  savingPublic = host::Prefs().GetInt("LastSavePublic", 1) != 0;
  CheckForHeadSceneDelete();
  HeadScene& scene = InstantiateHeadScene();
  scene.CreateFromTexture(*std::exchange(texture, nullptr), true);
  scene.SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
  OpenScene& open = Facet<OpenScene>();
  // The scene was made current before it had its photo: the framing is taken again from it.
  open.InitializeHeadSceneInstance();
  open.Clock().InitializeForNewScene(scene);
  CreateAutomaticHeads(scene);
  open.Playback().SetScene(scene, true);
  Facet<StudioFlow>().PreviewScene(true);
  NoFacesFoundWarning();
}

bool NewScene::CreateNewSceneFromFile(const Path& fileLocation, bool newScene) {
  InputBlock& block = Facet<InputBlock>();
  OpenScene& open = Facet<OpenScene>();
  block.Timeout(0);
  if (newScene) CheckForHeadSceneDelete();
  HeadScene& scene =
      open.GetCurrentHeadScene() ? *open.GetCurrentHeadScene() : InstantiateHeadScene();
  if (!scene.CreateFromImageFile(fileLocation, true)) {
    // A scene without a photo shows nothing, and would keep the screen from being cleared.
    if (!scene.GetImageTexture()) CheckForHeadSceneDelete();
    block.Timein();
    return false;
  }
  open.SetHeadSceneInstance(scene);
  scene.SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
  UpdateCurrentScene();
  _imagesNeedCleanup = true;
  open.Clock().InitializeForNewScene(scene);
  CreateAutomaticHeads(scene);
  open.Playback().SetScene(scene, true);
  block.Timein();
  return true;
}

void NewScene::CreateNewScene(const std::string& imageURL, const std::string& tileUserId) {
  Facet<InputBlock>().Timeout(0);
  CheckForHeadSceneDelete();
  savingPublic = host::Prefs().GetInt("LastSavePublic", 1) != 0;
  QV::Report::Assert(!imageURL.empty(), "The found picture has no address");
  Log::Info("SearchQuery:  Trying to create new scene from {}", imageURL);
  // The address comes from another user's scene or from the search service: it is fetched only
  // from the backend's storage, where the search finds its pictures.
  if (!QV::AwsConstants::IsStorageAddress(imageURL)) {
    Log::Error("The address of a found picture is not in the backend's storage");
    return WebImageFailed();
  }
  FreeMemoryForPhoto();
  HeadScene::CleanupAsync([self = engine::Ref(this), imageURL, tileUserId] {
    if (!self) return;
    QV::WWWDownloader::DownloadBytes(
        imageURL,
        [self, imageURL, tileUserId](const std::optional<Bytes>& bytes) {
          if (!self) return;
          if (!bytes) return self->WebImageFailed();
          self->CreateNewScene2(imageURL, tileUserId, *bytes);
        },
        QV::WWWDownloader::DownloadType::searchImage);
  });
}

void NewScene::CreateNewScene2(const std::string& imageURL, const std::string& tileUserId,
                               const Bytes& bytes) {
  constexpr float PlaceholderHeight = 8;
  OpenScene& open = Facet<OpenScene>();
  HeadScene& scene =
      open.GetCurrentHeadScene() ? *open.GetCurrentHeadScene() : InstantiateHeadScene();
  const auto image = std::make_shared<const Bytes>(bytes);
  if (!scene.CreateFromImageBytes(image, true, Path(imageURL).filename()) ||
      scene.GetTextureSize().y <= PlaceholderHeight) {
    CheckForHeadSceneDelete();
    return WebImageFailed();
  }
  open.SetHeadSceneInstance(scene);
  scene.SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
  open.Clock().InitializeForNewScene(scene);
  CreateAutomaticHeads(scene);
  _imagesNeedCleanup = true;
  Facet<GallerySearch>().SetupUIFromSearch(tileUserId);
  Facet<SettingsScreen>().UpdateCurrentUser();
  Facet<GalleryStats>().SetNewScene(true);
  UpdateCurrentScene();
  Facet<GalleryStats>().UpdateAllStats();
  Facet<InputBlock>().Timein();
  Facet<Mashups>().OpenMashup();
  TakeOwnership();
}

void NewScene::FreeMemoryForPhoto() {
  if (!Perf::GetUnloadStuffWhenTakingPhoto()) return;
  if (Main* main = Main::GetMain()) main->DlibUnload();
  if (HeadSet::s_headset) HeadSet::s_headset->UnloadWrinkleMaps();
  if (Mashups* mashups = FindScreen<Mashups>()) mashups->ClearOutMashupBar();
}

void NewScene::TakeOwnership() {
  ScreenUser& user = Facet<ScreenUser>();
  _headSceneOwner = user.HasCloud() ? user.Cloud<CloudSession>().GetUserId() : "";
}

void NewScene::WebImageFailed() {
  Facet<InputBlock>().Timein();
  Facet<GalleryStatus>().SceneLoadEnded();
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      "couldnotdownload", "Ok", [self = engine::Ref(this)](bool) {
        if (self) self->Facet<StudioFlow>().BackToHome();
      });
}

void NewScene::CheckForSilentCourtesySave() {
  OpenScene& open = Facet<OpenScene>();
  ScreenUser& user = Facet<ScreenUser>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !user.HasCloud() || _headSceneOwner != user.Cloud<CloudSession>().GetUserId()) {
    return;
  }
  scene->NewGuid();
  using enum AcquireMode;
  if (open.GetAcquireMode() != camera && open.GetAcquireMode() != photoroll &&
      open.GetAcquireMode() != search) {
    return;
  }
  scene->Save();
  open.SetAcquireMode(gallery);
}

void NewScene::CreateAutomaticHeads(HeadScene& scene) {
  // A photo for a waiting mashup gets a head on every face, to play the mashup's animation.
  Mashups& mashups = Facet<Mashups>();
  const int count = mashups.HasMashupForNewPhoto()
                        ? scene.GetDetectedFaceCount()
                        : std::min(scene.GetDetectedFaceCount(), Tuner::Data.MaxAutoCreateHeads);
  for (int face = 0; face < count; ++face) scene.CreateNewCharacterFromBackgroundFace(face);
  scene.SetModified();
  if (mashups.ApplyMashupToNewPhoto()) {
    scene.textVersion = HeadScene::TextVersion;
    Facet<StudioCaptions>().InitializeText(false);
  }
}

void NewScene::UpdateCurrentScene() {
  OpenScene& open = Facet<OpenScene>();
  ScreenUser& user = Facet<ScreenUser>();
  user.SelectSignedInUser();
  if (!user.HasCloud() || !open.GetCurrentHeadScene()) return;
  open.SetCurrentScene(
      user.Cloud<CloudPublishing>().CreatePlayerVXScene(*open.GetCurrentHeadScene()));
  if (open.GetCurrentSceneRecord()) open.GetCurrentScene()->cachedShareState = false;
}

void NewScene::NoFacesFoundWarning() {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (scene && scene->GetDetectedFaceCount() > 0) return;
  Facet<ScreenDialogs>().GetQuickMessage().SetMessage("NoFacesFound", NoFacesExtraSeconds);
  if (Facet<TutorialControl>().CheckForTutorialCompletion("NoFacesFound", 0)) return;
  // After the toast has had its say.
  constexpr float TutorialDelaySeconds = 2.5f;
  QV::LambdaDelay::Seconds(TutorialDelaySeconds, [self = engine::Ref(this)] {
    if (self) self->Facet<TutorialControl>().DoManualTutorial("NoFacesFound", 0);
  });
}

void NewScene::CleanupImagesIfNeeded(bool resetUndo) {
  if (!std::exchange(_imagesNeedCleanup, false)) return;
  if (resetUndo) Facet<StudioUndo>().ResetUndo();
  HeadScene::DeleteUnreferencedImages();
}

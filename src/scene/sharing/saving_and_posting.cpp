#include "scene/sharing/saving_and_posting.h"

#include "accounts/engagement_prompts.h"
#include "accounts/velvane_fb.h"
#include "app/controller/app_root.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/mobile/services.h"
#include "cloud/session/session.h"
#include "cloud/social/publishing.h"
#include "cloud/social/scene_deletion.h"
#include "cloud/social/scene_files.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/stat_field.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/panels.h"
#include "scene/sharing/sharing.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

constexpr float UploadToastSeconds = 10;
constexpr float TagHeight = Theme::TouchTarget;

/// What a save tells the social network and the phone's analytics.
void ReportSave() {
  if (VelvaneFB* fb = AppRoot::GetFBObject()) fb->LogSave();
  using namespace mobile::standard;
  mobile::LogEventWhenReady({LevelUp, {{Level, "1"}}});
}

std::optional<std::string> TagOf(const ui::InputField& field) {
  const std::string& text = field.GetText();
  return text.empty() ? std::nullopt : std::optional(text);
}

}  // namespace

// The save dialog

void SavingAndPosting::Build() {
  BuildSaveDialog();
  Facet<OpenScene>().onSceneLeft.Add([this] {
    sharing::SlideOff(*saveDialog);
    sharing::SlideOff(*postDialog);
  });
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("SaveButton", [this] { OpenSaveDialog(); });
  buttons.OnClick("PublicDropDown", [this] { SetSavePublic(); });
  buttons.OnClick("PrivateDropDown", [this] { SetSavePrivate(); });
  buttons.OnClick("CloseSave", [this] { CloseSave(); });
  buttons.OnClick("Post", [this] { ConfirmSave(); });
  buttons.OnClick("SavePrivate", [this] { SavePrivate(false); });
  // Both choices always show; the old drop-down's button switches between them.
  buttons.OnClick("SaveDropDown", [this] { SavingPublic() ? SetSavePrivate() : SetSavePublic(); });

  BuildPostDialog();
  CloudButton = Facet<ScreenFrame>().AddTopBarButton(Dispatched(IconButton("Cloud", "cloud_off")),
                                                     ui::Align::Right, 2);
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] { UpdateCloudButton(); });
  Facet<ScreenFrame>().onShelvesOff.Add([this] { _cloudButtonShown = false; });
  buttons.OnClick("Cloud", [this] { OpenPost(); });
  buttons.OnClick("Public", [this] {
    // The first time, the user reads the community standards, and then chooses again.
    if (Tuner::Data.ShowCommunityContentWarning &&
        host::Prefs().GetInt(CommunityStandardsKey, 0) == 0) {
      return Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
          "communitystandards", "ok", [](bool) { host::Prefs().SetInt(CommunityStandardsKey, 1); });
    }
    CompletePublicPost();
  });
  buttons.OnClick("Private", [this] { SetPrivate(true); });
  buttons.OnClick("ClosePost", [this] { ClosePost(); });
  buttons.OnClick("CancelPost", [this] { CancelPost(); });

  BuildPreviewTags();
  buttons.OnClick("PreviewTag1", [this] { OpenPreviewTag(1); });
  buttons.OnClick("PreviewTag2", [this] { OpenPreviewTag(2); });
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] { UpdatePreviewTags(); });
  Facet<ScreenFrame>().onShelvesOff.Add([this] { _previewTagsShown = false; });
}

void SavingAndPosting::BuildSaveDialog() {
  const auto choice = [](const char* name, const char* icon, const char* key,
                         engine::Ref<ui::Image>& chosen) {
    // The circle that shows the choice is part of the button, and takes a touch as the label does.
    const Node button = Dispatched(Button(name, key, ButtonStyle::Secondary, icon));
    Node(button.Find<ui::Text>().Owner()).Grow();
    button.Add({Icon("Chosen", "radio_button_unchecked", Theme::FaintInk).Bind(chosen)});
    return Row("Choice" + std::string(name), {button.Grow()});
  };
  const Nodes rows{
      Label("SaveTitle", "saveTitle", Theme::Title).Align(ui::Align::Center),
      // The save tutorial points at the choices and at the first tag by these names.
      Column("SaveDropDown", {choice("PublicDropDown", "public", "savePublic", _publicChosen),
                              choice("PrivateDropDown", "lock", "savePrivate", _privateChosen)}),
      Label("SaveStatus", "savePublicHint").Align(ui::Align::Center).Bind(saveStatusText),
      Box("SearchTagField1",
          {Field("ShareTag1", "saveTagHint", "sell").Stretch().Bind(shareTagFieldSave1)})
          .Height(Theme::TouchTarget),
      Field("ShareTag2", "saveTagHint", "sell").Bind(shareTagFieldSave2),
      Dispatched(Button("Post", "saveConfirm")),
      Dispatched(Button("CloseSave", "saveClose", ButtonStyle::Quiet)),
  };
  sharing::SlidingCard("SaveDialog", "SaveCard", rows)
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(saveDialog);
}

void SavingAndPosting::BuildPostDialog() {
  const Nodes rows{
      Label("PostTitle", "postTitle", Theme::Title).Align(ui::Align::Center),
      Field("ShareTagShare1", "saveTagHint", "sell").Bind(shareTagFieldShare1),
      Field("ShareTagShare2", "saveTagHint", "sell").Bind(shareTagFieldShare2),
      Dispatched(Button("Public", "postPublic", ButtonStyle::Primary, "public")),
      Dispatched(Button("Private", "postPrivate", ButtonStyle::Secondary, "lock")),
      Row("PostEnd", {Dispatched(Button("CancelPost", "saveClose", ButtonStyle::Quiet)).Grow(),
                      Dispatched(Button("ClosePost", "postDone", ButtonStyle::Quiet)).Grow()}),
  };
  sharing::SlidingCard("PostDialog", "PostCard", rows)
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(postDialog);
}

void SavingAndPosting::BuildPreviewTags() {
  const auto tag = [](const char* name, StatNumbers stat, engine::Ref<ui::Text>& text) {
    const Node button =
        Dispatched(Button(name, "", ButtonStyle::Secondary, "sell")).Height(TagHeight);
    const Node label(*button.Object().FindDescendant("Label"));
    label.Object().Add<Script_SetValue>().stat = stat;
    label.Bind(text);
    return Row(std::string(name) + "Panel", {button});
  };
  // Below the creator, views and date of the preview, at the left.
  const auto& info = ui::RectTransform::Of(Facet<StudioFlow>().SceneInfoPanel());
  const float top = info.AnchoredPosition().y - info.SizeDelta().y - Theme::Tight;
  const Node row =
      Row("PreviewTags", {tag("PreviewTag1", StatNumbers::searchTag1, previewTag1Button),
                          tag("PreviewTag2", StatNumbers::searchTag2, previewTag2Button)})
          .Pin(ui::Align::TopLeft, {Theme::Gap, top});
  _previewTags = &Facet<ScreenFrame>().AddShelf(row, {-1, 0});
}

void SavingAndPosting::OpenSaveDialog() {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  const bool remix = Facet<Mashups>().GetMashupPending();
  EmptySaveTags();
  // A remix is a scene of its own, which takes none of its source's tags.
  if (!remix) {
    shareTagFieldSave1->SetText(SuggestedTag1(*scene));
    shareTagFieldSave2->SetText(scene->GetShareTag2().value_or(""));
  }
  Facet<OpenScene>().SetTimelinePause();
  sharing::SlideOn(*saveDialog);
  ShowChoice();
  Facet<TutorialControl>().RunTutorialOnce("save");
}

bool SavingAndPosting::SavingPublic() { return Facet<NewScene>().IsSavingPublic(); }

void SavingAndPosting::SetSavePublic() {
  Facet<NewScene>().SetSavingPublic(true);
  ShowChoice();
}

void SavingAndPosting::SetSavePrivate() {
  Facet<NewScene>().SetSavingPublic(false);
  ShowChoice();
}

void SavingAndPosting::ShowChoice() {
  const auto mark = [](ui::Image& image, bool chosen) {
    image.sprite = ui::Sprite::Icon(chosen ? "radio_button_checked" : "radio_button_unchecked");
    image.color = chosen ? Theme::AccentInk : Theme::FaintInk;
  };
  const bool savingPublic = SavingPublic();
  mark(*_publicChosen, savingPublic);
  mark(*_privateChosen, !savingPublic);
  saveStatusText->text =
      Localizer::LocalizeString(savingPublic ? "savePublicHint" : "savePrivateHint");
}

void SavingAndPosting::CloseSave() {
  sharing::SlideOff(*saveDialog);
  Facet<OpenScene>().SetTimelineContinue();
}

void SavingAndPosting::ConfirmSave() {
  _cloudButtonHeld = false;
  if (!SavingPublic()) return SavePrivate(false);
  if (!Tuner::Data.ShowCommunityContentWarning ||
      host::Prefs().GetInt(CommunityStandardsKey, 0) != 0) {
    return Post(false);
  }
  // Once, before the first public save: then the user saves again, knowing.
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      "communitystandards", "ok", [screen = engine::Ref(this)](bool) {
        host::Prefs().SetInt(CommunityStandardsKey, 1);
        if (screen) screen->OpenSaveDialog();
      });
}

// Saving

void SavingAndPosting::SavePrivate(bool quietMode) {
  if (!quietMode) host::Prefs().SetInt(LastSavePublicKey, 0);
  OpenScene& open = Facet<OpenScene>();
  if (!open.GetCurrentHeadScene()) return;
  StoreTags();
  Facet<Mashups>().SetMashupPending(false);

  const bool wasPublic = IsPublic();
  TakeOverIfNotMine();
  ShowAsOwnScene();
  if (!SaveSceneFile()) return;
  Facet<Exporting>().ClearExportCache();
  open.MarkSaved();
  if (!quietMode) {
    CloseSave();
    Facet<Sharing>().Share("Saved Locally");
  }
  // An own scene that was public also leaves the gallery; a copy was never in it.
  if (wasPublic && IsPublic()) {
    SetPrivate();
  } else {
    ShowPublicState(IsPublic());
  }
  if (quietMode) return;
  ReportSave();
  Facet<EngagementPrompts>().AfterPrivateSave();
}

void SavingAndPosting::Post(bool isExporting) {
  Publish(isExporting ? PublishedFor::Export : PublishedFor::SaveDialog);
}

void SavingAndPosting::Publish(PublishedFor from) {
  host::Prefs().SetInt(LastSavePublicKey, 1);
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  // An export that waits for the upload comes from the preview, whose save fields are empty: the
  // scene keeps the tags that it has.
  if (from != PublishedFor::Export) StoreTags();
  TakeOverIfNotMine();
  ShowAsOwnScene();
  if (!Facet<ScreenUser>().HasCloud()) {
    // Nothing is lost: the scene stays on the device.
    if (SaveSceneFile()) open.MarkSaved();
    if (from == PublishedFor::Export) Facet<Exporting>().ResetExportVals();
    return Facet<ScreenDialogs>().PopMessage("CouldntUploadScene");
  }

  ReportSave();
  if (!open.GetCurrentSceneRecord()) {
    open.SetCurrentScene(Facet<ScreenUser>().Cloud<CloudPublishing>().CreatePlayerVXScene(*scene));
  }
  Facet<InputBlock>().Timeout(0);
  // The post dialog closes at once, and the message tells what goes on meanwhile.
  Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
  if (from == PublishedFor::PostDialog) toast.SetMessage("UploadingToCloud", UploadToastSeconds);
  using Results = CloudPublishing::UploadSceneResults;
  Facet<ScreenUser>().Cloud<CloudPublishing>().UploadScene(
      *scene, [screen = engine::Ref(this), from](Results result) {
        if (!screen) return;
        screen->Facet<InputBlock>().Timein();
        Script_QuickMessage& toast = screen->Facet<ScreenDialogs>().GetQuickMessage();
        if (result != Results::Success) {
          // The scene file is saved; the record stays as the cloud has it.
          screen->ShowPublicState(screen->IsPublic());
          if (from == PublishedFor::PostDialog) toast.SetMessage("UploadingToCloud");
          // The link waited for this upload, so it is dropped with it.
          if (from == PublishedFor::Export) screen->Facet<Exporting>().ResetExportVals();
          return screen->Facet<ScreenDialogs>().PopMessage("CouldntUploadScene");
        }
        OpenScene& open = screen->Facet<OpenScene>();
        if (QV::VelvaneScene* record = open.GetCurrentScene()) {
          record->cachedShareState = true;
          record->ModTimeUTC = QV::LongTime::GetNow();
        }
        screen->Facet<Mashups>().SetMashupPending(false);
        open.MarkSaved();
        screen->Facet<NewScene>().SetSavingPublic(true);
        screen->Facet<Exporting>().ClearExportCache();
        screen->ShowPublicState(true);
        screen->CloseSave();
        switch (from) {
          case PublishedFor::Export:
            return screen->Facet<Exporting>().Export();
          case PublishedFor::PostDialog:
            toast.SetMessage("SceneSetPublic");
            return screen->Facet<GalleryStats>().UpdateAllStats();
          case PublishedFor::SaveDialog:
            screen->Facet<Sharing>().Share("Saved To Cloud");
            return screen->Facet<EngagementPrompts>().AfterPublicSave();
        }
      });
}

void SavingAndPosting::SetPrivate(bool fromShareDialog) {
  host::Prefs().SetInt(LastSavePublicKey, 0);
  if (fromShareDialog) ClosePost();
  OpenScene& open = Facet<OpenScene>();
  if (!open.GetCurrentHeadScene() || !SaveSceneFile()) return;
  // Read after the save, which may have made the scene a copy of the user's own.
  QV::VelvaneScene* record = open.GetCurrentScene();
  if (!record || !record->cachedShareState) return ShowPublicState(false);
  if (!Facet<ScreenUser>().HasCloud()) {
    return Facet<ScreenDialogs>().GetQuickMessage().SetMessage("FailedToSetScenePrivate");
  }

  using Results = CloudSceneDeletion::DeleteSceneResults;
  Facet<InputBlock>().Timeout(0);
  Facet<ScreenUser>().Cloud<CloudSceneDeletion>().DeleteScene(
      record->SceneId, true, [screen = engine::Ref(this)](Results result) {
        if (!screen) return;
        screen->Facet<InputBlock>().Timein();
        if (result != Results::Success) {
          // Still in the gallery, and the screen says so.
          screen->ShowPublicState(screen->IsPublic());
          return screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage(
              "FailedToSetScenePrivate");
        }
        if (QV::VelvaneScene* record = screen->Facet<OpenScene>().GetCurrentScene()) {
          record->cachedShareState = false;
        }
        screen->Facet<NewScene>().SetSavingPublic(false);
        screen->ShowPublicState(false);
        screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage("SceneSetPrivate");
      });
}

// The post dialog

void SavingAndPosting::OpenPost() {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  shareTagFieldShare1->SetText(SuggestedTag1(*scene));
  shareTagFieldShare2->SetText(scene->GetShareTag2().value_or(""));
  _cacheTag1 = shareTagFieldShare1->GetText();
  _cacheTag2 = shareTagFieldShare2->GetText();
  sharing::SlideOn(*postDialog);
}

void SavingAndPosting::ClosePost() {
  sharing::SlideOff(*postDialog);
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  scene->SetShareTag1(TagOf(*shareTagFieldShare1));
  scene->SetShareTag2(TagOf(*shareTagFieldShare2));
  MoveTag2ToEmptyTag1();
}

void SavingAndPosting::CancelPost() {
  sharing::SlideOff(*postDialog);
  shareTagFieldShare1->SetText(_cacheTag1);
  shareTagFieldShare2->SetText(_cacheTag2);
}

void SavingAndPosting::CompletePublicPost() {
  ClosePost();
  // The save dialog's fields take the post dialog's tags, so that Post keeps them.
  shareTagFieldSave1->SetText(shareTagFieldShare1->GetText());
  shareTagFieldSave2->SetText(shareTagFieldShare2->GetText());
  Publish(PublishedFor::PostDialog);
}

// The tags on the preview

void SavingAndPosting::UpdatePreviewTags() {
  const OpenScene& open = Facet<OpenScene>();
  const bool show = GetUIState() == UIStates::PresentHeads && !open.IsImageEditMode() &&
                    !Facet<Mashups>().GetMashupPending() && !Facet<Exporting>().IsExporting() &&
                    open.GetCurrentHeadScene();
  if (show) {
    previewTag1Button->Owner().Require<Script_SetValue>().UpdateVal();
    previewTag2Button->Owner().Require<Script_SetValue>().UpdateVal();
    SetPreviewTagVisibility();
  }
  if (show == _previewTagsShown) return;
  _previewTagsShown = show;
  if (show) {
    _previewTags->OnScreen(ButtonMoveRate);
  } else {
    _previewTags->OffScreen(true);
  }
}

void SavingAndPosting::SetPreviewTagVisibility() {
  for (const ui::Text* tag : {previewTag1Button.Get(), previewTag2Button.Get()}) {
    // The text, its button, and the button's wrapper.
    tag->Owner().Parent()->Parent()->SetActive(!tag->text.empty());
  }
}

void SavingAndPosting::OpenPreviewTag(int which) {
  OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  const std::string tag = (which == 1 ? scene->GetShareTag1() : scene->GetShareTag2()).value_or("");
  if (tag.empty()) return;
  // The scene gives way to the gallery, and the back button returns to the one it came from.
  GalleryNavigation& navigation = Facet<GalleryNavigation>();
  navigation.AddGalleryToBackList();
  Facet<GalleryStatus>().SetCurrentGallery("#" + tag);
  Facet<NewScene>().CheckForHeadSceneDelete();
  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioFraming>().HideBlinds();
  Facet<ScreenFrame>().ShelvesOff();
  Facet<ScreenFrame>().SetUIState(UIStates::Home);
  const bool images = Tuner::Data.IncludeImagesFromSearchTag;
  navigation.GoToSearchTagGallery(tag, !images, images);
}

// Pieces

void SavingAndPosting::EmptySaveTags() {
  shareTagFieldSave1->SetText("");
  shareTagFieldSave2->SetText("");
}

std::string SavingAndPosting::SuggestedTag1(const HeadScene& scene) const {
  if (std::string tag = scene.GetShareTag1().value_or(""); !tag.empty()) return tag;
  // A scene found through a tag or a search is offered that word.
  std::string_view searched = Facet<GalleryNavigation>().GetSearchTag();
  if (searched.starts_with('#')) searched.remove_prefix(1);
  return std::string(searched);
}

bool SavingAndPosting::IsPublic() const {
  const QV::VelvaneScene* record = Facet<OpenScene>().GetCurrentScene();
  return record && record->cachedShareState;
}

void SavingAndPosting::StoreTags() {
  HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  scene.SetShareTag1(TagOf(*shareTagFieldSave1));
  scene.SetShareTag2(TagOf(*shareTagFieldSave2));
  MoveTag2ToEmptyTag1();
}

void SavingAndPosting::MoveTag2ToEmptyTag1() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  const bool firstEmpty = scene->GetShareTag1().value_or("").empty();
  const bool secondEmpty = scene->GetShareTag2().value_or("").empty();
  if (!firstEmpty || secondEmpty) return;
  scene->SetShareTag1(scene->GetShareTag2());
  scene->SetShareTag2(std::nullopt);
  for (ui::InputField* field : {shareTagFieldSave1.Get(), shareTagFieldShare1.Get()}) {
    field->SetText(scene->GetShareTag1().value_or(""));
  }
  shareTagFieldSave2->SetText("");
  shareTagFieldShare2->SetText("");
}

bool SavingAndPosting::TakeOverIfNotMine() {
  OpenScene& open = Facet<OpenScene>();
  const ScreenUser& user = Facet<ScreenUser>();
  QV::VelvaneScene* record = open.GetCurrentScene();
  HeadScene* opened = open.GetCurrentHeadScene();
  if (!user.HasCloud() || !opened) return false;
  const std::string& me = user.Cloud<CloudSession>().GetUserId();
  // A scene read from another user's cache goes by their id as well, which is no scene id: saved
  // under it, whatever its record says, the user's own scenes could never show it.
  const bool cached = !CloudSceneFiles::IsSceneId(opened->GetGuid());
  const bool theirs = record && !record->UserId.empty() && record->UserId != me;
  if (!cached && !theirs) return false;

  // The other user's files are theirs, and a file of the user's own may carry the same id: the
  // copy only moves to an id of its own, and nothing under the old one is deleted.
  HeadScene& scene = *opened;
  scene.NewGuid();
  open.SetCurrentScene(user.Cloud<CloudPublishing>().CreatePlayerVXScene(scene));
  if (open.GetCurrentSceneRecord()) open.GetCurrentScene()->cachedShareState = false;
  Facet<Exporting>().ClearExportCache();
  return true;
}

void SavingAndPosting::ShowAsOwnScene() {
  ScreenUser& user = Facet<ScreenUser>();
  if (!user.HasCloud()) return;
  // The preview, and the way back to it from editing, show the user as its creator.
  user.SelectSignedInUser();
  Facet<StudioFlow>().CacheSceneUser();
}

bool SavingAndPosting::SaveSceneFile() {
  TakeOverIfNotMine();
  try {
    HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
    scene.Save();
    // The saved scene is what the preview now shows, and what going back to it keeps. The slot
    // is a copy of the file: saving into it would make it the scene's file, and the next save of
    // the unchanged scene would render its thumbnails again.
    const std::optional<Bytes> file = ReadFile(scene.GetScenePath());
    if (!file) throw std::runtime_error("The saved scene cannot be read back");
    ReplaceFile(HeadScene::GetSceneUndoPath(StudioUndo::PreviewSlot), *file);
    return true;
  } catch (const std::exception& error) {
    Log::Error("Cannot save the scene: {}", error.what());
    Facet<InputBlock>().Timein();
    Facet<ScreenDialogs>().PopMessage("CouldntSaveScene");
    return false;
  }
}

bool SavingAndPosting::HasPublicState() const {
  const OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || Facet<Mashups>().GetMashupPending()) return false;
  const QV::VelvaneScene* record = open.GetCurrentScene();
  const ScreenUser& user = Facet<ScreenUser>();
  const bool mine = !record || record->UserId.empty() ||
                    (user.HasCloud() && record->UserId == user.Cloud<CloudSession>().GetUserId());
  std::error_code error;
  return mine && std::filesystem::exists(scene->GetScenePath(), error);
}

void SavingAndPosting::HideCloudButton() {
  _cloudButtonHeld = true;
  _cloudButtonShown = false;
  CloudButton->OffScreen(true);
}

void SavingAndPosting::UpdateCloudButton() {
  const bool preview = GetUIState() == UIStates::PresentHeads &&
                       !Facet<OpenScene>().IsImageEditMode() && !Facet<Exporting>().IsExporting();
  // The next preview, after editing or an export, shows it again.
  if (!preview) _cloudButtonHeld = false;
  const bool show = preview && !_cloudButtonHeld && HasPublicState();
  if (show == _cloudButtonShown) return;
  _cloudButtonShown = show;
  if (!show) return CloudButton->OffScreen(true);
  ShowPublicState(IsPublic());
  CloudButton->OnScreen(ButtonMoveRate);
}

void SavingAndPosting::ShowPublicState(bool isPublic) {
  Log::Info("The scene is {}", isPublic ? "public" : "private");
  ui::Image& icon = CloudButton->Owner().Require<ui::Image>();
  icon.sprite = ui::Sprite::Icon(isPublic ? "cloud_done" : "cloud_off");
  icon.color = isPublic ? Theme::AccentInk : Theme::Ink;
}

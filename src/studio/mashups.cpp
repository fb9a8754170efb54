/*
 * Lends the moves, captions and loop of one scene to the open one, from a bar of samples or from a
 * scene picked in the galleries. A sample without a button comes from the galleries, one with a
 * button from the bar; both go through LoadMashupData to ApplyDownloaded. There the source is read
 * into a passing HeadScene, CopyMashupData takes what is needed into the members, and
 * ApplyMashupData writes it to the open scene. _mashupPending ties the steps together: a download
 * is applied only while it is set, and each way out clears it. The snapshot in _asItWas lets the
 * back button return the scene's record, share state and acquire mode.
 */
#include "studio/mashups.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/social/publishing.h"
#include "cloud/social/scene_downloads.h"
#include "cloud/social/scene_files.h"
#include "cloud/social/server_lists.h"
#include "core/device_screen_scale.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "core/perf.h"
#include "gallery/gallery_grid.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_tile.h"
#include "gallery/scene_opening.h"
#include "gallery/viewed_lists.h"
#include "head/control_track.h"
#include "platform/base/text.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "scene/sharing/saving_and_posting.h"
#include "studio/mashup_button.h"
#include "studio/new_scene.h"
#include "studio/studio_camera.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tuning/record/tunables.h"
#include "tuning/tuner/auto_tuner.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

// The preference that holds, as text, the time at which this device first asked for samples.
constexpr std::string_view FirstAskedKey = "MMFTime";
// One hour: 60 * 60 * 1000.
constexpr std::int64_t NewUserMillis = 3'600'000;
constexpr float NoFacesExtraSeconds = 1;
constexpr float TransferToastSeconds = 2.5f;
/// The same limits as a scene file's.
constexpr float LowestRate = 1, HighestRate = 240, LongestLoop = 1200;
// Also pushes the scroller down by as much, so that the heading and the entries do not overlap.
constexpr float HeadingHeight = 40;
// The scroller's height is built on it: 168 for the face, 4 of spacing and 36 of label make 208,
// within its 168 + 48 = 216.
constexpr float EntrySide = 168;

// The name does double duty: it names the node, and Dispatched reports taps under it, so it has to
// match the name given to OnClick, as "Mashup" does in Build.
Node BarEntry(std::string name, std::string icon, std::string label) {
  const Node face = Box("Face", {Icon("Icon", std::move(icon), Theme::AccentInk)
                                     .Size(Theme::IconSize)
                                     .Pin(ui::Align::Center)})
                        .Size(EntrySide)
                        .Background(Theme::Raised, Theme::SmallRadius);
  const Node text = Label("Label", std::move(label), Theme::Small)
                        .Align(ui::Align::Center)
                        .FitOneLine()
                        .Height(36);
  return Dispatched(Column(std::move(name), {face, text})
                        .Spacing(4)
                        .Width(EntrySide)
                        .Localized()
                        .Background(Theme::Clear));
}

}  // namespace

namespace mashup {

// The bound is strict: a first ask exactly 3'600'000 ms ago no longer counts as new. On the very
// first ask both times are equal, the difference is 0 and the user is new.
bool IsNewToMashups(std::int64_t now, std::int64_t firstAsked) {
  return now - firstAsked < NewUserMillis;
}

// Puts the ranked variants first and the other rows of `all` after them, then cuts the result to
// the length of `first`. With three rows in `first`, A, B, C, D in `all` and the ranking D, X, B,
// the rows are D, B, A: X names no row and is passed over, and C falls off the end.
QV::SceneRows OrderForNewUser(const QV::SceneRows& first, const QV::SceneRows& all,
                              const std::vector<std::string>& variants) {
  // Where two rows share an id, the later one is found.
  std::map<std::string, QV::SceneRow, std::less<>> byId;
  for (const QV::SceneRow& row : all) {
    if (row) byId[row->SceneId] = row;
  }
  QV::SceneRows rows;
  for (const std::string& id : variants) {
    if (const auto found = byId.find(id); found != byId.end()) rows.push_back(found->second);
  }
  // The unranked rows keep the order that they have in `all`.
  for (const QV::SceneRow& row : all) {
    if (row && std::ranges::find(variants, row->SceneId) == variants.end()) rows.push_back(row);
  }
  // Only ever shortens, so no null rows are added; a short `all` gives a bar shorter than `first`.
  rows.resize(std::min(rows.size(), first.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The rows are shared with the cloud's lists, so the bar takes copies that it may change.
    rows[i] = std::make_shared<QV::SceneQueryItem>(*rows[i]);
    // The time goes with the place in the bar, not with the scene: the row that lands at place 0
    // takes the time of first[0]. IsMashupViewed is later asked with this time. A null row in
    // `first` leaves the copy its own.
    if (first[i]) rows[i]->AddRotTimeUTC = first[i]->AddRotTimeUTC;
  }
  return rows;
}

// Tells whether a loop's length and rate could be kept by a scene. 2.5 s at 30 Hz gives 75 samples
// and passes these limits if MaxTrackLength allows as many; 0.02 s at 30 Hz gives 0.6, cut to 0,
// and is refused.
bool IsKeepableLoop(float seconds, float hertz) {
  if (!std::isfinite(seconds) || !std::isfinite(hertz)) return false;
  // The product of two floats fits a double exactly, so rounding cannot lift a loop over a whole
  // sample before the cut.
  const double samples = std::trunc(static_cast<double>(seconds) * hertz);
  return hertz >= LowestRate && hertz <= HighestRate && seconds <= LongestLoop && samples >= 1 &&
         samples <= MaxTrackLength;
}

}  // namespace mashup

// Building

void Mashups::Build() {
  // Comes first, as the upkeep step below reads mashupHeading, which BuildBar binds.
  BuildBar();
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("OpenMashupBar", [this] {
    // mashupSceneList stays null until a list has arrived, so a null one means that there is
    // nothing to show yet.
    if (!mashupSceneList) return Facet<ScreenDialogs>().PopMessage("couldnotconnect");
    OpenMashup();
    if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->BlinkWireframe();
  });
  dispatch.OnClick("Mashup", [this] { Mashup(); });
  dispatch.OnClick("CancelMashup", [this] { CancelMashup(); });
  // The heading follows _mashupPending each frame, so the places that change the flag need not
  // touch the heading.
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] {
    mashupHeading->SetActive(_mashupPending);
    if (GetUIState() == UIStates::Home) ShowGalleryMashupMode();
  });
  // The bar is built again by FillOutMashupBar when it is next opened.
  Facet<OpenScene>().onFreeMemory.Add([this] { ClearOutMashupBar(); });
}

void Mashups::BuildBar() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // A device with a depth camera has a create entry of its own, which leads on to a performance.
  const Node create = BarEntry("EditImageMashup", "add", "mashupCreate");
  // Hidden until CorrectForTrueDepthDevice swaps it in. It shares its name with the plain entry,
  // so a tap on either is dispatched alike.
  const Node depthCreate = BarEntry("EditImageMashup", "face_retouching_natural", "mashupCreate");
  const Node row = Row("MashupButtonShelf", {create, depthCreate.Hidden(),
                                             BarEntry("Mashup", "grid_view", "mashupMore")})
                       .Spacing(Theme::Gap)
                       .Padding(ui::Insets::Symmetric(Theme::Gap, 0));
  row.Bind(mashupButtonShelf);
  mashupBarCreateButton = create.Object();
  mashupBarCreateButtoniPhoneX = depthCreate.Object();
  mashupMoreButton = row.Object().FindDescendant("Mashup");
  const Node scroller = Scroller("MashupScroll", row)
                            .Height(EntrySide + 48)
                            .Dock(ui::Align::Top, HeadingHeight + Theme::Gap);
  scroller.Bind(mashupScroll);
  const Node heading = Label("MashupHeading", "mashupHeading", Theme::Note)
                           .Align(ui::Align::Center)
                           .FitOneLine()
                           .Localized()
                           .Height(HeadingHeight)
                           .Dock(ui::Align::Top, Theme::Tight);
  heading.Bind(mashupHeading);
  const Node bar = Box("MashupBar", {heading, scroller, Divider().Dock(ui::Align::Top)})
                       .Background(Theme::Surface)
                       .Height(Mashups::BarHeight)
                       .Dock(ui::Align::Bottom);
  mashupButtonBar = frame.AddShelf(bar, {0, -1});

  // The preview's way to the bar is a tool beside its editing, with a dot while samples are new.
  StudioFlow& flow = Facet<StudioFlow>();
  const Node open = Dispatched(ToolButton("OpenMashupBar", "theater_comedy", "Mashup")).Grow();
  const Node badge = Shape("MashupNewFlag", Theme::Accent, Theme::Round)
                         .Size(Theme::Gap)
                         .CatchesTouches(false)
                         .Pin(ui::Align::Top, {Theme::IconSize / 2, -Theme::Gap})
                         .Hidden();
  open.Add({badge}).Localized().In(flow.PreviewToolBar().Owner());
  badge.Bind(mashupNewFlag);

  // As the home screen's, a new photo for a new scene; the introduction points at it by that name.
  addButtonMashup =
      frame.AddTopBarButton(Dispatched(IconButton("AddButton", "add_a_photo")), ui::Align::Left, 1);
  // The bar's check keeps the mashup: Apply saves it and offers it for sharing.
  saveButtonMashup = frame.GetApplyButton();
  // Borrowed from the studio flow, not made here; OpenMashup only brings it on screen.
  shareButtonMashup = flow.GetShareButton();
  // In the place of "+", which the galleries do not offer while they pick a scene to remix.
  cancelMashupButton =
      frame.AddTopBarButton(Dispatched(IconButton("CancelMashup", "close")), ui::Align::Right, 1);
}

void Mashups::Initialize() {
  if (QV::DeviceScreenScale::HasTrueDepthCamera()) CorrectForTrueDepthDevice();
}

// Besides showing the other entry, it redirects mashupBarCreateButton, so that
// SetShowMashupCreateMore and FillOutMashupBar act on the right one from then on. The plain entry
// must be switched off before the reference moves, or both would show.
void Mashups::CorrectForTrueDepthDevice() {
  mashupBarCreateButton->SetActive(false);
  mashupBarCreateButton = mashupBarCreateButtoniPhoneX;
  mashupBarCreateButton->SetActive(true);
}

// Called every frame while the home screen shows, so it has to be harmless when repeated: the
// button slides in only if it is not active yet, and the title is set only if it differs.
void Mashups::ShowGalleryMashupMode() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const bool picking = _mashupPending;
  if (!picking) return;
  if (!cancelMashupButton->Owner().IsActiveSelf()) {
    cancelMashupButton->OnScreen(ButtonMoveRate);
    frame.ShowTopBar();
  }
  // A feed that arrives names itself; the galleries say what they are for until a scene is picked.
  if (frame.GetStudioTitleText().text != Localizer::LocalizeString("mashupPickScene")) {
    frame.SetTitle("mashupPickScene");
  }
  Facet<NewScene>().PutNewButtonAway();
}

// The list of samples

void Mashups::FillOutMashupQuery() {
  ScreenUser& user = Facet<ScreenUser>();
  // Three reasons not to ask: a list has already come, a request is still on its way, or there is
  // no cloud to ask.
  if (mashupButtonList || _listRequested || !user.HasCloud()) return;
  const std::int64_t now = QV::LongTime::GetNow();
  host::Preferences& prefs = host::Prefs();
  // On the first call nothing is stored, so the default, the present time, is written below; later
  // calls write the same text back and the first time stands.
  const std::string stored = prefs.GetString(FirstAskedKey, std::to_string(now));
  prefs.SetString(FirstAskedKey, stored);
  // Text that does not parse as a number falls back to the present time, which makes the user
  // count as new.
  const bool newUser = mashup::IsNewToMashups(now, ParseNumber<std::int64_t>(stored).value_or(now));

  // Set before the request goes out, since the callback clears it: set afterwards, it would stay
  // on for good if the answer came at once.
  _listRequested = true;
  user.Cloud<CloudServerLists>().GetServerSceneList(
      Tuner::Data.MashupList, [self = engine::Ref(this), newUser](QV::SceneList list) {
        if (self) self->ArrivedFirstList(std::move(list), newUser);
      });
}

void Mashups::ArrivedFirstList(QV::SceneList list, bool newUser) {
  _listRequested = false;
  // Without a list the next feed asks again.
  if (!list) return;
  // An empty list of buttons is enough to stop FillOutMashupQuery from asking again; the buttons
  // themselves come when the bar is first opened.
  mashupButtonList.emplace();
  if (!newUser) return SetSceneList(*list);
  // A new user's order needs two more answers, the tuner's ranking and the full list. Until both
  // are in, mashupSceneList stays unset and the bar cannot be opened.
  Tuner::WaitForAutoTuner([self = engine::Ref(this), list] {
    if (!self) return;
    self->Facet<ScreenUser>().Cloud<CloudServerLists>().GetServerSceneList(
        Tuner::Data.MashupListAll, [self, list](QV::SceneList all) {
          if (!self) return;
          const auto variants = Tuner::GetAutoTunerRankedVariants("D1QuorMe", true);
          // Whatever is missing, the list that has already arrived serves as it is, so a new user
          // never ends up with less than others.
          if (!all || !variants || variants->empty()) return self->SetSceneList(*list);
          self->SetSceneList(mashup::OrderForNewUser(*list, *all, *variants));
        });
  });
}

void Mashups::SetSceneList(QV::SceneRows rows) {
  // The rows come from the backend's lists; one that names no scene could only fail later, at
  // the place where its ids would become a file's.
  std::erase_if(rows, [](const QV::SceneRow& row) {
    // FillOutMashupBar and SetMashupBarStatus dereference each row without a test and rely on null
    // rows being dropped here.
    const bool sound = row && CloudSceneFiles::IsSceneAddress(row->UserId, row->SceneId);
    if (!sound) Log::Warning("A mashup sample without a sound address is left out");
    return !sound;
  });
  // Set even when no row is left: an empty list still opens the bar with its own entries, while a
  // null one means that none has arrived.
  mashupSceneList = std::make_shared<QV::SceneRows>(std::move(rows));
  // Has to follow the assignment, as the dot is worked out from the new list.
  SetMashupBarStatus();
}

// The bar

bool Mashups::OpenMashup() {
  // Returns false without showing the bar if there is no open scene or no list. In the second case
  // the scene has been marked clean all the same.
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  ScreenUser& user = Facet<ScreenUser>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return false;
  // What the bar does to the scene is undone by leaving it, so the scene counts as clean.
  Facet<StudioFlow>().SetSceneClean();
  for (const auto& head : scene->GetCharList()) head->SetModified(false);
  if (!mashupSceneList) return false;
  // The bar's entries are in place eight frames later, and the tutorial may point at them.
  constexpr int BarSettleFrames = 8;
  // The reference is tested when the frames have passed, since this object may be gone by then.
  QV::LambdaDelay::Frames(BarSettleFrames, [self = engine::Ref(this)] {
    if (self) self->ShowMashupTutorial();
  });

  SetShowMashupCreateMore();
  FillOutMashupBar();

  open.Clock().previewing = true;
  // The bar is a shelf too, so the shelves go off before it is brought on; the other way round it
  // would be sent away with the rest.
  frame.ShelvesOff();
  frame.GetBackButton().OnScreen(ButtonMoveRate);
  saveButtonMashup->OnScreen(ButtonMoveRate);
  addButtonMashup->OnScreen(ButtonMoveRate);
  shareButtonMashup->OnScreen(ButtonMoveRate);
  mashupButtonBar->OnScreen(ShelfMoveRate);
  frame.SetTitle("Mashup");
  frame.ShowTopBar();

  // Only the first opening takes the snapshot. On the gallery road Mashup has already taken it and
  // set the flag; taking it again here would replace the scene as it was with one already changed.
  if (!_mashupPending) RememberSceneAsItWas();
  _mashupPending = true;
  Facet<StudioFraming>().ReCenterStudioImage(false);
  mashupScroll->SetOffset(0);

  user.SelectSignedInUser();
  // A saved scene opened from the galleries goes on as a copy, clean until the user changes it.
  if (open.GetAcquireMode() == AcquireMode::gallery && SetOwnSceneApart(*scene)) {
    scene->SetModified(false);
    // Also keeps a second opening from giving the scene yet another id, as the test above wants
    // the gallery mode.
    open.SetAcquireMode(AcquireMode::copy);
  }
  return true;
}

// Gives the open scene a new id if it belongs to the signed-in user, so that what is made of it
// does not go under the original's id. Returns false, with nothing changed, for another's scene or
// without a cloud.
bool Mashups::SetOwnSceneApart(HeadScene& scene) {
  const ScreenUser& user = Facet<ScreenUser>();
  if (!user.HasCloud() ||
      Facet<NewScene>().GetHeadSceneOwner() != user.Cloud<CloudSession>().GetUserId()) {
    return false;
  }
  scene.NewGuid();
  return true;
}

void Mashups::RememberSceneAsItWas() {
  const OpenScene& open = Facet<OpenScene>();
  const auto& record = open.GetCurrentSceneRecord();
  // The share state is kept beside the record, not just within it: SetupMashupScene clears it on
  // the same record, and it would be lost. A scene without a record counts as not shared.
  _asItWas = SceneAsItWas{record, record && record->cachedShareState, open.GetAcquireMode()};
}

void Mashups::RestoreSceneAsItWas() {
  // Without a snapshot nothing is touched; the reset at the end makes a second call do nothing.
  if (!_asItWas) return;
  OpenScene& open = Facet<OpenScene>();
  open.SetCurrentScene(_asItWas->record);
  if (_asItWas->record) _asItWas->record->cachedShareState = _asItWas->shared;
  open.SetAcquireMode(_asItWas->mode);
  _asItWas.reset();
}

void Mashups::SetShowMashupCreateMore() {
  mashupBarCreateButton->SetActive(true);
  // The way to the galleries stays hidden until the introduction is completed.
  mashupMoreButton->SetActive(Facet<TutorialControl>().CheckForTutorialCompletion("intro2", -1));
}

// Carries on the introduction if it is unfinished, or else starts the remix tutorial where that is
// offered. A scene without heads gets neither, as there is nothing to remix.
void Mashups::ShowMashupTutorial() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || scene->GetCharCount() == 0) return;
  TutorialControl& tutorials = Facet<TutorialControl>();
  if (!tutorials.CheckForTutorialCompletion("intro2", -1)) {
    // The introduction's word on remixing anything waits for the bar, which the scan skips.
    return tutorials.SetTutorialProgressionState("intro2", 4, ProgressionType::continues);
  }
  if (RemixTutorialOffered()) tutorials.SetTutorialTrackAutoPlay("QuorMeAgain", true);
}

// Needs both the tutorial's text in the present language data and the completed end of the
// introduction.
bool Mashups::RemixTutorialOffered() {
  return Localizer::HasLocalization("TutQuorMeAgainCamera") &&
         Facet<TutorialControl>().IsTrackCompleted("introBackToView");
}

void Mashups::FillOutMashupBar() {
  if (!mashupSceneList) return;
  // The buttons are made once and live on between openings; only ClearOutMashupBar makes this
  // branch run again.
  if (!mashupBarCreated) {
    if (!mashupButtonList) mashupButtonList.emplace();
    for (std::size_t place = 0; const QV::SceneRow& row : *mashupSceneList) {
      engine::Object& object =
          engine::Instantiate(MashupButtonHandler::Template(), &mashupButtonShelf->Owner());
      // Counts from 1, as place 0 is the create entry's: three samples take 1, 2 and 3, and the
      // entry for more comes after them.
      object.SetSiblingIndex(static_cast<int>(++place));
      auto& button = object.Require<MashupButtonHandler>();
      // Starts loading the thumbnail, so filling the bar sets off one load for each sample.
      button.SetSceneInfo(row);
      object.SetLocalScale(Vec3(1));
      mashupButtonList->emplace_back(button);
      button.newFlag->SetActive(
          !Facet<ViewedLists>().IsMashupViewed(row->SceneId, row->AddRotTimeUTC));
    }
    mashupBarCreated = true;
  }
  // Done at each opening, outside the branch above, since the create entry may have been swapped
  // and new samples added since the last one.
  mashupBarCreateButton->SetSiblingIndex(0);
  mashupMoreButton->SetAsLastSibling();
}

void Mashups::SetMashupBarStatus() {
  if (!mashupNewFlag) return Log::Info("mashupNewText == null");
  // Hidden before the list is looked at, so that no dot shows while there is no list.
  mashupNewFlag->SetActive(false);
  if (!mashupSceneList) {
    Log::Info("mashupSceneList == null");
    return Log::Info("Finished SetMashupBarStatus");
  }
  // One sample not yet viewed at its present time is enough; an empty list gives false.
  const bool unseen = std::ranges::any_of(*mashupSceneList, [this](const QV::SceneRow& row) {
    return !Facet<ViewedLists>().IsMashupViewed(row->SceneId, row->AddRotTimeUTC);
  });
  // The flag also calls the user back to the remixes while their tutorial waits.
  const bool tutorialWaits =
      RemixTutorialOffered() &&
      !Facet<TutorialControl>().CheckForTutorialCompletion("QuorMeAgain", -1);
  mashupNewFlag->SetActive(unseen || tutorialWaits);
  Log::Info("Finished SetMashupBarStatus");
}

void Mashups::ClearOutMashupBar() {
  // Runs only on devices where Perf wants the bar unloaded; elsewhere the buttons keep their
  // thumbnails.
  if (!mashupBarCreated || !Perf::UnloadMashupBarWhenDone()) return;
  for (const engine::Ref<MashupButtonHandler>& button : *mashupButtonList) {
    if (!button) continue;
    // The thumbnail goes first, while the button still exists to free it and to stop its load.
    button->DestroySprite();
    button->Owner().Destroy();
  }
  // The old entries stay in mashupButtonList, which is why the passes over it test each reference
  // before they use it.
  mashupBarCreated = false;
}

void Mashups::ClearMashupTimers() {
  if (!mashupButtonList) return;
  for (const engine::Ref<MashupButtonHandler>& button : *mashupButtonList) {
    if (button) button->StopTimer();
  }
}

void Mashups::ClearMashupFlags() {
  if (!mashupButtonList) return;
  for (const engine::Ref<MashupButtonHandler>& button : *mashupButtonList) {
    if (button) button->wasLastMashupPressed = false;
  }
}

// A false result means that there is no cloud and that `done` will not be called, so the caller
// must not wait for it.
bool Mashups::CacheSampleThumb(const QV::SceneQueryItem& row,
                               CloudFiles::DownloadFileCallback done) {
  if (!Facet<ScreenUser>().HasCloud()) return false;
  Facet<ScreenUser>().Cloud<CloudSceneFiles>().CacheSceneThumb(row, std::move(done));
  return true;
}

// The gallery road

void Mashups::Mashup() {
  OpenScene& open = Facet<OpenScene>();
  ScreenUser& user = Facet<ScreenUser>();
  ClearMashupFlags();
  ClearMashupTimers();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return Log::Info("_headscene instance is null while trying to perform a mashup more");
  _mashupSceneUser = user.GetSelectedUser();
  Facet<ScreenFrame>().ShelvesOff();
  _mashupPending = true;
  // A scene never published or saved may have no record; one is made here so that SetupMashupScene
  // has something to put back. Without a cloud it stays null.
  if (!open.GetCurrentSceneRecord() && user.HasCloud()) {
    open.SetCurrentScene(user.Cloud<CloudPublishing>().CreatePlayerVXScene(*scene));
  }
  _mashupVXScene = open.GetCurrentSceneRecord();
  // After the record is settled, so that the snapshot holds it. It is taken here even when the bar
  // was already open, to match the PreviewSlot undo saved below.
  RememberSceneAsItWas();
  Facet<NewScene>().CheckForSilentCourtesySave();
  // The scene itself does not survive the trip through the galleries; SetupMashupScene rebuilds it
  // from this slot, so it must be saved before the studio is left.
  scene->SaveUndo(StudioUndo::MashupSlot);
  scene->SaveUndo(StudioUndo::PreviewSlot);
  // The galleries open in their mashup mode, where a tap on a scene comes back here.
  Facet<StudioFlow>().LeaveStudio();
  Facet<TutorialControl>().SetTutorialTrackAutoPlay("mashupMore", true);
}

void Mashups::PickMashupSource(GalleryButtonHandler& tile) {
  OpenScene& open = Facet<OpenScene>();
  // Copied out of the tile first, so that the row is still held whatever the clean-up below does
  // to the gallery.
  const QV::SceneRow row = tile.queryItem;
  open.SetAcquireMode(AcquireMode::gallery);
  // The scene that a gallery tap opened makes way for the one set aside, which SetupMashupScene
  // builds anew.
  Facet<NewScene>().CheckForHeadSceneDelete();
  Facet<GalleryHome>().Grid().CleanupGallery(&tile);
  cancelMashupButton->OffScreen(true);
  if (!row || !SetupMashupScene()) {
    Log::Error("The scene set aside for the mashup cannot be read");
    // Cleared before the return, or ShowGalleryMashupMode would put the galleries back into
    // picking.
    _mashupPending = false;
    return Facet<GalleryNavigation>().ReturnToGalleries(true);
  }
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  // The set-aside scene's own animation stands in for a source that does not arrive.
  CopyMashupData(nullptr);
  // Blocks input while the source loads. The row is not null here, so each end of LoadMashupData,
  // whether applied, failed or abandoned, lifts the block again.
  Facet<InputBlock>().GetGalleryBlocker().SetActive(true);
  // No button marks the gallery road, which makes the load end in ShowWithBar.
  LoadMashupData(row, nullptr, false);
}

// Rebuilds the scene that Mashup set aside and makes it the open one. Returns false if its undo
// slot cannot be loaded; the half-made instance is then destroyed and never becomes the open
// scene.
bool Mashups::SetupMashupScene() {
  OpenScene& open = Facet<OpenScene>();
  open.SetCurrentScene(_mashupVXScene);
  // The mashup is not the scene that was shared. The former state is safe in _asItWas, from which
  // RestoreSceneAsItWas puts it back.
  if (open.GetCurrentSceneRecord()) open.GetCurrentScene()->cachedShareState = false;
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  if (!scene.LoadUndo(StudioUndo::MashupSlot)) {
    scene.Owner().Destroy();
    return false;
  }
  HeadScene::Cleanup(0);
  const IVec2 screen = engine::Screen::Size();
  scene.SetupCameras(screen.x, screen.y, false);
  // The steps below set up captions, clock and playback for the open scene, so the new instance
  // has to be in place first.
  open.SetHeadSceneInstance(scene);
  Facet<StudioCaptions>().InitializeText(false);
  open.Clock().InitializeForNewScene(scene);
  open.Playback().SetScene(scene, true);
  return true;
}

void Mashups::CancelMashup() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Comes first: while it is set, the frame step goes on showing this button and the picking
  // title.
  _mashupPending = false;
  cancelMashupButton->OffScreen(true);
  frame.GetStudioTitle().OnScreen(ButtonMoveRate);
  Facet<NewScene>().SlideNewButtonOn();
  frame.ShowTopBar();
  frame.SetTitle(" ");
  Facet<GalleryHome>().SetBackOrSettingsButton();
}

// Loading a sample

void Mashups::LoadMashupData(const QV::SceneRow& queryData, MashupButtonHandler* mashupButton,
                             bool markDirty) {
  OpenScene& open = Facet<OpenScene>();
  ScreenUser& user = Facet<ScreenUser>();
  if (!queryData) {
    if (markDirty) Facet<StudioFlow>().SetSceneDirty();
    return;
  }
  // The ids become part of a file path just below, so they are checked here, also for rows that
  // did not pass through SetSceneList.
  if (!user.HasCloud() || !CloudSceneFiles::IsSceneAddress(queryData->UserId, queryData->SceneId)) {
    Log::Warning("A mashup sample has no sound address");
    return MashupFailed(mashupButton, true);
  }
  CloudSceneFiles& files = user.Cloud<CloudSceneFiles>();
  const Path path = files.GetLocalScenePath(queryData->UserId, queryData->SceneId);
  // True if the file is not on the device, which sends the load to the cloud; a file already there
  // is used without asking for a newer one.
  queryData->ServerNewest = !std::filesystem::exists(path);

  HeadScene* scene = open.GetCurrentHeadScene();
  // A new id calls for a new record too, or the changed scene would still hang on the original's.
  if (scene && SetOwnSceneApart(*scene)) {
    open.SetCurrentScene(user.Cloud<CloudPublishing>().CreatePlayerVXScene(*scene));
  }
  // Must be set before anything is applied or reported: the download's callback applies only while
  // it is set, and MashupFailed shows its dialog only then.
  _mashupPending = true;

  if (!queryData->ServerNewest) {
    // The file is here, so the whole load is done before this call returns.
    if (!ApplyDownloaded(path, *queryData, mashupButton)) MashupFailed(mashupButton, false);
    if (!mashupButton) ShowWithBar();
    return;
  }
  // The raw pointer could dangle by the time the download ends; the reference can be asked.
  // `byButton` then tells a button that has gone from a load that never had one.
  const engine::Ref<MashupButtonHandler> button(mashupButton);
  using Results = CloudSceneDownloads::DownloadSceneResults;
  user.Cloud<CloudSceneDownloads>().DownloadScene(
      queryData->UserId, queryData->SceneId, true,
      [self = engine::Ref(this), queryData, button, byButton = mashupButton != nullptr](
          Results result, QV::SceneRecord, const Path& downloaded) {
        if (!self) return;
        MashupButtonHandler* pressed = button.Get();
        if (byButton && !pressed) {
          // The bar has let go of its buttons meanwhile.
          return self->Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
        }
        const OpenScene& open = self->Facet<OpenScene>();
        if (result != Results::Success) {
          Log::Info("Failed Mashup download");
          // Only a scene that the cloud says is not available is reported as missing; other
          // failures count as a lost connection.
          self->MashupFailed(pressed, result == Results::NotAvailable);
        } else if (open.GetCurrentHeadScene() && self->_mashupPending) {
          // Every download that arrives while the mashup waits is applied: the last one wins.
          if (self->ApplyDownloaded(downloaded, *queryData, pressed)) {
            // The file now lies on the device.
            queryData->ServerNewest = false;
          } else {
            self->MashupFailed(pressed, false);
          }
        } else {
          // The user has left the bar meanwhile.
          self->Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
          // Its countdown would otherwise go on turning for a sample that is no longer awaited.
          if (pressed) pressed->StopTimer();
        }
        // The gallery road ends at the bar, whatever became of the download.
        if (!byButton) self->ShowWithBar();
      });
}

void Mashups::ShowWithBar() {
  // The preview comes first, since it brings its own shelves, which OpenMashup then replaces with
  // the bar.
  Facet<StudioFlow>().PreviewScene(true);
  OpenMashup();
}

bool Mashups::ApplyDownloaded(const Path& path, const QV::SceneQueryItem& row,
                              MashupButtonHandler* mashupButton) {
  OpenScene& open = Facet<OpenScene>();
  // A scene made only to be read from: it is never the open scene and is destroyed before this
  // call returns.
  auto& source = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  const bool loaded = source.Load(path, false, false, true);
  if (loaded) {
    // Everything wanted from the source is copied into the members here, because its resources are
    // freed a few lines below.
    CopyMashupData(&source);
    ApplyMashupData(mashupButton, row.UserId, row.SceneId);
  }
  source.DestroyResources();
  source.Owner().Destroy();
  // Only after the source is destroyed, so that a file that does not load leaves nothing behind.
  if (!loaded) return false;

  open.Clock().time = 0;
  if (mashupButton) {
    // The scene takes up the animation at the thumbnail's present time, so that the moves go on
    // from where the tapped square shows them.
    open.SetAnimCurrentTime(mashupButton->GetAnimTime(), 0, false, true, false);
  } else {
    Facet<StudioFraming>().ZoomStudioImage(open.GetCameraInitialPos(),
                                           open.GetCameraInitialOrthoSize());
  }
  Facet<StudioCaptions>().InitializeText(false);
  Facet<StudioFraming>().UpdateBlinds();
  Facet<StudioCaptions>().UpdateTextPositions();
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->BlinkWireframe();
  Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
  if (mashupButton) mashupButton->StopTimer();
  Facet<ScreenFrame>().SetTitle("Mashup");
  return true;
}

void Mashups::MashupFailed(MashupButtonHandler* mashupButton, bool notFound) {
  // The scene keeps its own animation, captions and loop, and the user stays at the bar.
  Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
  if (mashupButton) mashupButton->StopTimer();
  // A user who has left the bar is not bothered with a dialog about it.
  if (!_mashupPending) return;
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      notFound ? "DialogNoScene" : "couldnotconnect", "Ok");
}

// Copying and applying

void Mashups::CopyMashupData(HeadScene* sceneInstance) {
  HeadScene* scene = sceneInstance ? sceneInstance : Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  // Drops the tracks of the last source, so the list has one entry for each head of this one, in
  // the order of its heads.
  _mashupControlTracks.emplace();
  for (const auto& head : scene->GetCharList()) {
    _mashupControlTracks->push_back(head->GetAnimCopyTrack());
  }
  _mashupTexts = scene->GetTexts();
  _mashupAnimLength = scene->GetAnimationLoopLength();
  _mashupAnimFreq = scene->GetLoopFrequency();
  if (Facet<ScreenUser>().HasCloud()) Facet<ScreenUser>().Cloud<CloudEvents>().EventMashUp(scene);
  // Kept for ApplyMashupData, which falls back on them when it is given no ids.
  _mashupUserId = scene->GetCreator();
  _mashupSceneId = scene->GetCreatorSceneId();
}

void Mashups::ApplyMashupData(MashupButtonHandler* mashupButton, OptionalText userId,
                              OptionalText sceneId) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) {
    Log::Info("_headSceneInstance null");
    Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
    return;
  }
  // Only a message: captions and loop are still applied to a photo without faces.
  if (scene->GetCharCount() == 0) {
    Facet<ScreenDialogs>().GetQuickMessage().SetMessage("NoFacesFound", NoFacesExtraSeconds);
  }
  if (!_mashupControlTracks) Log::Info("Mashup tracks null");
  if (!_mashupTexts) Log::Info("Source Texts null");

  // The source's captions replace the target's outright; with none copied, the target ends up
  // without captions.
  scene->SetTexts(_mashupTexts.value_or(std::vector<TextObjectStore>{}));
  // The captions come laid out as a scene of now lays them out, with the shape of the photo that
  // they were made on, so a narrower photo narrows them; a new photo has no convention of its own.
  scene->textVersion = HeadScene::TextVersion;
  // A loop that no scene could keep stays the target's own, and the animation is fitted to it.
  if (mashup::IsKeepableLoop(_mashupAnimLength, _mashupAnimFreq)) {
    // Length and rate must be set before GetLoopLength is read below, as the new tracks are made
    // with that many samples.
    scene->SetAnimationLoopLength(_mashupAnimLength);
    scene->SetLoopFrequency(_mashupAnimFreq);
  } else {
    Log::Info("mashupFreq = {}_mashupAnimLength = {}", _mashupAnimFreq, _mashupAnimLength);
  }
  const int samples = scene->GetLoopLength();

  std::vector<const ControlTracks*> sources;
  if (_mashupControlTracks) {
    for (const ControlTracks& tracks : *_mashupControlTracks) {
      // Heads that were never animated are left out, so that they do not take a turn. The pointers
      // look into _mashupControlTracks, which must not change until the copying is done.
      if (!tracks.empty() && !tracks.front().animTrack.empty()) sources.push_back(&tracks);
    }
  }
  const int heads = scene->GetCharCount();
  if (!sources.empty()) {
    // Counts as viewed only if it had moves to give; a mashup carried to a new photo passes no id
    // and marks nothing.
    if (sceneId) Facet<ViewedLists>().MashupViewed(*sceneId);
    for (int i = 0; i < heads; ++i) {
      Character& head = scene->GetChar(i);
      head.CreateAnimControlTracks(samples, true);
      // The sources are dealt out in turn: two sources and five heads give 0, 1, 0, 1, 0. With
      // more sources than heads, the later ones go unused.
      Character::CopyAnimDataToNewTracks(*sources[i % sources.size()], head.GetControlTracks());
      head.SetModified();
    }
  } else {
    for (int i = 0; i < heads; ++i) {
      // Without a single animated source the heads get empty tracks of the new length, so that old
      // moves do not run on under the new loop.
      scene->GetChar(i).CreateAnimControlTracks(samples, false);
      scene->GetChar(i).ClearLoopRecordingTracks();
    }
  }
  // After the tracks are in place, so that clock and playback start from the new loop.
  open.Clock().InitializeForNewScene(*scene);
  open.Playback().SetScene(*scene, false);

  if (!sources.empty()) {
    // Every head has taken moves, the sources' in turn, so each of them counts.
    const int n = heads;
    const int m = scene->GetTextCount();
    const std::string toast =
        fmt::format("{} {} {} {} {}", Localizer::LocalizeString("transferred"), n,
                    Localizer::LocalizeString(n == 1 ? "singleHead" : "pluralHeads"), m,
                    Localizer::LocalizeString(m == 1 ? "singleTexts" : "pluralTexts"));
    Facet<ScreenDialogs>().GetQuickMessage().SetMessage(toast, TransferToastSeconds, true);
  }
  if (mashupButton) mashupButton->StopTimer();

  // The ids passed in come first, then the creator found in the copied scene. With neither the
  // credit is cleared, so that one from an earlier mashup does not stick.
  if (userId && sceneId) {
    scene->SetMashup(userId, sceneId);
  } else if (_mashupUserId && _mashupSceneId) {
    scene->SetMashup(_mashupUserId, _mashupSceneId);
  } else {
    scene->ClearMashup();
  }
  Facet<InputBlock>().FlashHourglass();
  Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
}

// Leaving

void Mashups::GoPreviewFromMashup() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.HideAllTitlesAndGalleries();
  Facet<StudioFaces>().DestroyFaceButtons();
  frame.SetTitle("");
  // Saved before the preview opens, so that the preview's undo slot holds the scene with its
  // mashup.
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SaveUndo(StudioUndo::PreviewSlot);
  Facet<StudioFlow>().PreviewScene(true);
  Facet<SavingAndPosting>().HideCloudButton();
  _mashupPending = false;
  // The mashup is kept, so there is no longer an earlier state to go back to.
  _asItWas.reset();
  Facet<StudioFraming>().ReCenterStudioImage(false);
}

void Mashups::AcceptMashup() {
  _asItWas.reset();
  // The exchange makes this happen once: a second call, or one without a mashup under way, marks
  // nothing.
  if (std::exchange(_mashupPending, false)) Facet<OpenScene>().MarkUnsaved();
}

void Mashups::KeepMashupForNewPhoto() {
  // Cleared before the test, so that a copy from an earlier round is never put on a later photo.
  _copiedForAdd = false;
  if (!_mashupPending) return;
  // Captions still being edited are written to the scene first, as the copy below reads them from
  // there.
  Facet<StudioCaptions>().SaveTextData();
  CopyMashupData(nullptr);
  _copiedForAdd = true;
}

bool Mashups::ApplyMashupToNewPhoto() {
  // The copy is used up by the first photo; false tells the caller that nothing was carried over.
  if (!std::exchange(_copiedForAdd, false)) return false;
  // No ids: the credit comes from the scene that KeepMashupForNewPhoto copied.
  ApplyMashupData(nullptr, std::nullopt, std::nullopt);
  return true;
}

// Returns false only where no mashup is under way and the press is someone else's to handle. True
// does not mean that the bar has been left: the user may still be choosing in the dialog.
bool Mashups::LeaveMashupByBack() {
  OpenScene& open = Facet<OpenScene>();
  if (!_mashupPending) return false;
  ClearMashupTimers();
  ClearMashupFlags();
  Facet<InputBlock>().GetGalleryBlocker().SetActive(false);
  HeadScene* scene = open.GetCurrentHeadScene();
  // Run at once or from the dialog, so it fetches the open scene and its mode again when it runs
  // instead of holding on to what was there at the press.
  const auto leave = [self = engine::Ref(this)] {
    if (!self) return;
    OpenScene& open = self->Facet<OpenScene>();
    // From here on a download that still arrives is dropped by LoadMashupData's callback.
    self->_mashupPending = false;
    using enum AcquireMode;
    // A photo picked from the bar stays, as its own scene's preview.
    if (open.GetAcquireMode() == search || open.GetAcquireMode() == photoroll ||
        !open.GetCurrentHeadScene()) {
      return self->Facet<GalleryNavigation>().ReturnToGalleries(true);
    }
    // A photo just taken leads back to the camera.
    if (open.GetAcquireMode() == camera) return self->Facet<StudioCamera>().GoPhoto();
    // The preview shows the scene as it was before the bar, with its record and its public state.
    self->RestoreSceneAsItWas();
    self->Facet<StudioFlow>().BackToPreview();
  };
  using enum AcquireMode;
  // Asks only if the scene has changed since OpenMashup marked it clean. Scenes from the search or
  // the camera are left without a question, but a changed one from the photo roll does ask.
  const bool asks = scene && scene->IsModified() && open.GetAcquireMode() != search &&
                    open.GetAcquireMode() != camera;
  if (!asks) {
    leave();
    return true;
  }
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog("DialogStayOrDiscard", "discard", "stay",
                                                        [leave](bool discard) {
                                                          // Staying changes nothing: the mashup is still
                                                          // pending and its snapshot is kept for the next
                                                          // press.
                                                          if (discard) leave();
                                                        });
  Facet<ScreenDialogs>().GetDualModalDialog().PreferDecline();
  return true;
}

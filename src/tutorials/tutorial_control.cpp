/*
 * Decides which tutorial step shows and when, and hands it to the dialog. Steps arrive two ways,
 * by a call that names a track or by the scan of the active track each frame, and both end in
 * DoTutorial. The tracks in the dialog's content are the shared state: their completed and active
 * flags steer both ways. Build has to come first, since it creates the dialog that nearly
 * everything here uses. The functions at the end are the actions that a step can run on the
 * puppet, the clock and the animation.
 */
#include "tutorials/tutorial_control.h"

#include <algorithm>
#include <iterator>

#include "accounts/settings_screen.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "cloud/session/events.h"
#include "core/perf.h"
#include "core/report.h"
#include "gallery/gallery_feeds.h"
#include "head/character.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "studio/mashups.h"
#include "studio/studio_captions.h"
#include "tutorials/tutorial_dialog.h"

namespace {

constexpr char BadTrack[] = "Bad tutorial track: ";
/// Frames that a step may stay on screen in another UI state, as while a screen slides away.
constexpr int OutOfStateFrames = 6;
constexpr float BlendToZeroSeconds = 1;

bool ShowsIn(const TutorialEntry& step, UIStates state) {
  return step.uistate == state || step.uistate == UIStates::Any;
}

}  // namespace

// Building

void TutorialControl::Build() {
  tutorialDialog = Script_TutorialDialog::Build(Facet<ScreenFrame>().Layer(ScreenLayer::Tutorial));
  // The captions are meshes, which the pointers do not see among the texts.
  tutorialDialog->alsoAvoid = [screen = engine::Ref(this)] {
    return screen ? screen->Facet<StudioCaptions>().CaptionAreas() : std::vector<Rect>();
  };
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  // The button itself passes the step, through the gate; this is for a release that the gate
  // did not see, and passes nothing twice.
  dispatch.OnClick("TutorialContinue", [this] { TutorialContinue(); });
  dispatch.OnClick("ResetTutorials", [this] {
    ResetTutorials();
    Facet<SettingsScreen>().CloseSettingsDialog(true);
    Facet<GalleryFeeds>().ResetGalleryStateToFeatured();
  });
  Facet<FrameLoop>().EachFrame(FrameStep::Prompts, [this] {
    // Hiding comes before the scan, and the toast is placed after both, so that it goes by the
    // card as this frame leaves it.
    HideOutOfStateStep();
    ScanActiveTrack();
    // A toast at the foot of the screen would sit on a low card's button, and one at the top on
    // a high card. Without a card, it leaves the mashup bar's hint at the foot readable.
    const bool card = tutorialDialog->IsShowing();
    // Screen y grows upwards here: on a screen 2000 high, a card centred at 600 is low and sends
    // the toast up.
    const bool lowCard = card && tutorialDialog->dialogTrans->ScreenRect().Center().y <
                                     static_cast<float>(engine::Screen::Height()) / 2;
    engine::Object* barHint = Facet<Mashups>().GetMashupHeading();
    const bool hintBelow = barHint && barHint->IsActiveInTree();
    Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
    bool raised = lowCard || (hintBelow && !card);
    // It takes the other place where that covers less: a card most of all, then the hint, then
    // a caption.
    if (toast.Owner().IsActiveSelf()) {
      const StudioCaptions& captions = Facet<StudioCaptions>();
      const auto covered = [&](bool place) {
        const Rect bubble = toast.BubbleRect(place);
        const bool onCard = card && tutorialDialog->dialogTrans->ScreenRect().Overlaps(bubble);
        const bool onHint =
            hintBelow && ui::RectTransform::Of(*barHint).ScreenRect().Overlaps(bubble);
        // The weights rank the three: a covered card (4) outweighs a hint (2) and a caption (1)
        // together. On a tie the strict comparison below keeps the place chosen above.
        return 4 * onCard + 2 * onHint + captions.CaptionWithin(bubble);
      };
      if (covered(!raised) < covered(raised)) raised = !raised;
    }
    toast.SetRaised(raised);
  });
}

void TutorialControl::Initialize() {
  tutorialDialog->Initialize();
  tutorialDialog->OverlayRoot().SetActive(false);
  if (!Perf::GetShowTutThumbnailVideos()) tutorialDialog->DestroyVideoPlayer();
  // Without the setting, the tutorials run as usual. The marks made here are not saved, whereas
  // ClearTutorials makes the same ones and writes them.
  if (!host::CurrentSettings().Flag(ShowSetting, true)) PassAllInMemory();
}

void TutorialControl::PassAllInMemory() {
  for (auto& [name, track] : tutorialDialog->Content().tutorialTracks) {
    track.active = false;
    // Inactive tracks stop the scan, but a call by name does not look at that flag, so the steps
    // have to be marked as well.
    for (TutorialEntry& step : track.tutorials) step.completed = true;
  }
}

// Each frame

void TutorialControl::HideOutOfStateStep() {
  if (!TutorialDisplaying()) return;
  const TutorialEntry* step = tutorialDialog->GetCurrentTutorial();
  if (!step || ShowsIn(*step, GetUIState())) {
    // Counts frames in a row: one frame back in the step's state starts the count again, and the
    // sixth in another state hides the step.
    _tutorialUpdates = 0;
  } else if (++_tutorialUpdates >= OutOfStateFrames) {
    tutorialDialog->HideCurrentTutorial();
  }
}

/// The first incomplete step of the first active track shows by itself, once its control is on
/// screen in its state and free to touch. A track whose last step is passed stops.
void TutorialControl::ScanActiveTrack() {
  for (auto& [name, track] : tutorialDialog->Content().tutorialTracks) {
    if (!track.active) continue;
    for (int i = 0; i < static_cast<int>(track.tutorials.size()); ++i) {
      const TutorialEntry& step = track.tutorials[i];
      if (step.completed) {
        // An incomplete step ends the scan below, so reaching a completed last step means that the
        // ones before it are completed too.
        if (i == static_cast<int>(track.tutorials.size()) - 1) track.active = false;
        continue;
      }
      // A held step blocks its track, later steps included, until SetTutorialProgressionState
      // gives it another type, as enableSearch does for the first step of "search".
      if (step.progressionType == ProgressionType::hold) return;
      engine::Object* control = engine::Object::Find(step.control);
      if (control && ShowsIn(step, GetUIState()) && !tutorialDialog->WouldWait(step, *control)) {
        // This goes past DoManualTutorial, so the current tag and index stay with the last step
        // run by hand, and DoNextManualTutorial goes on from there.
        DoTutorial(*control, track, i);
      }
      return;
    }
    // One track a frame: if this one has just been switched off, another active track gets its
    // turn in the next frame.
    return;
  }
}

// Running tracks

void TutorialControl::RunTutorialOnce(const std::string& name) {
  QV::Report::Assert(!name.empty(), "name null");
  // An unknown name also answers false here; DoManualTutorial then reports it and shows nothing.
  if (!CheckForTutorialCompletion(name, 0)) return DoManualTutorial(name, 0);
  // A sequence that was cut short, by another track's step or by leaving the screen, goes on
  // from where it stopped the next time, rather than never.
  const TutorialTrack* track = FindTrack(name);
  if (!track) return;
  const auto& steps = track->tutorials;
  const auto next = std::ranges::find(steps, false, &TutorialEntry::completed);
  // Step 0 is completed at this point, so there is a step before `next`. With steps 0 and 1 passed
  // and 2 open, step 2 shows if step 1 auto-progresses; otherwise it waits for a call of its own.
  if (next != steps.end() && std::prev(next)->autoprogresses) {
    DoManualTutorial(name, static_cast<int>(next - steps.begin()));
  }
}

void TutorialControl::DoManualTutorial(const std::string& key, int index) {
  QV::Report::Assert(!key.empty(), "Next manual tutorial invoked, but is missing key");
  if (key.empty()) return tutorialDialog->HideCurrentTutorial();
  TutorialTrack* track = FindTrack(key);
  if (!track) return QV::Report::Error(BadTrack + key, "TutorialTrack");
  // Quiet, because DoNextManualTutorial gets here by stepping past the end of a track.
  if (index < 0 || index >= static_cast<int>(track->tutorials.size())) return;
  const TutorialEntry& step = track->tutorials[index];
  if (step.completed) return;
  engine::Object* control = engine::Object::Find(step.control);
  // The request is dropped, not queued: the caller has to ask again once the control is there and
  // the state fits.
  if (!control || !ShowsIn(step, GetUIState())) return;

  // Set after the checks, so a refused step leaves the position alone and DoNextManualTutorial
  // will try the same step again.
  currentTutorialTag = key;
  currentTutorialIndex = index;
  DoTutorial(*control, *track, index);
}

void TutorialControl::DoTutorial(engine::Object& target, TutorialTrack& track, int index) {
  engine::Object& overlay = tutorialDialog->OverlayRoot();
  overlay.SetActive(true);
  // The callback holds a reference that it tests, since the overlay may be gone by the time the
  // dialog calls it.
  tutorialDialog->SetTutorial(target, track, index, [overlay = engine::Ref(&overlay)] {
    if (overlay) overlay->SetActive(false);
  });
}

void TutorialControl::DoNextManualTutorial() {
  if (!currentTutorialTag.empty()) DoManualTutorial(currentTutorialTag, currentTutorialIndex + 1);
}

// Steps by name and number

TutorialTrack* TutorialControl::FindTrack(const std::string& trackName) {
  // Null before Build, which callers treat like an unknown name. The pointer leads into the live
  // content, so do not keep it across ResetTutorials, which builds that content again.
  return tutorialDialog ? tutorialDialog->Content().Find(trackName) : nullptr;
}

bool TutorialControl::DoesTutorialTrackExist(const std::string& trackName) {
  return FindTrack(trackName) != nullptr;
}

bool TutorialControl::IsTrackCompleted(const std::string& trackName) {
  // Existence is tested first because CheckForTutorialCompletion reports a missing track as an
  // error.
  return DoesTutorialTrackExist(trackName) && CheckForTutorialCompletion(trackName, -1);
}

bool TutorialControl::CheckForTutorialCompletion(const std::string& trackName, int tutorialNumber) {
  const TutorialTrack* track = FindTrack(trackName);
  if (!track) {
    QV::Report::Error(BadTrack + trackName, "TutorialTrack");
    return false;
  }
  const int count = static_cast<int>(track->tutorials.size());
  // With 5 steps, -1 becomes 4, while -6 becomes -1 and is caught by the range test. An empty
  // track has no valid number.
  if (tutorialNumber < 0) tutorialNumber += count;
  if (tutorialNumber < 0 || tutorialNumber >= count) {
    QV::Report::Error("Bad tutorial number", "TutorialNumber");
    return false;
  }
  return track->tutorials[tutorialNumber].completed;
}

void TutorialControl::SetTutorialState(const std::string& trackName, int tutorialNumber,
                                       bool state) {
  TutorialTrack* track = FindTrack(trackName);
  if (!track) return;
  const int count = static_cast<int>(track->tutorials.size());
  if (tutorialNumber < 0) tutorialNumber += count;
  if (tutorialNumber < 0 || tutorialNumber >= count) {
    return QV::Report::Error("Bad tutorial number", "TutorialNumber");
  }
  // This changes the flag in memory alone. Opening a step again does not set its track active, so
  // a track that the scan has stopped stays stopped until SetTutorialTrackAutoPlay.
  track->tutorials[tutorialNumber].completed = state;
}

void TutorialControl::SetTutorialProgressionState(const std::string& trackName, int tutorialNumber,
                                                  ProgressionType type) {
  TutorialTrack* track = FindTrack(trackName);
  // Negative numbers do not count from the end here; they change nothing.
  if (!track || tutorialNumber < 0 || tutorialNumber >= static_cast<int>(track->tutorials.size())) {
    return;
  }
  track->tutorials[tutorialNumber].progressionType = type;
}

void TutorialControl::SetTutorialTrackAutoPlay(const std::string& trackName, bool enable) {
  // This happens whatever the arguments are, so a call with `enable` false, or with an unknown
  // name, stops the track that was playing.
  for (auto& [name, track] : tutorialDialog->Content().tutorialTracks) track.active = false;
  TutorialTrack* track = FindTrack(trackName);
  if (!track) return QV::Report::Error(BadTrack + trackName, "TutorialTrack");
  // A track whose last step is passed is not started, and the test for an empty one has to come
  // before back().
  if (enable && !track->tutorials.empty() && !track->tutorials.back().completed) {
    track->active = true;
  }
}

const TutorialEntry* TutorialControl::GetCurrentTutorial() const {
  return tutorialDialog ? tutorialDialog->GetCurrentTutorial() : nullptr;
}

Vec3 TutorialControl::GetRectCentroid(const ui::RectTransform& rect) {
  // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even of a turned
  // rectangle.
  const std::array<Vec3, 4> corners = rect.WorldCorners();
  return (corners[0] + corners[2]) / 2.0f;
}

void TutorialControl::TutorialContinue() { tutorialDialog->Confirm(); }

void TutorialControl::TutorialLockProgression(bool state, const std::string& /*controlName*/) {
  tutorialLocksProgression = state;
}

bool TutorialControl::TutorialDisplaying() const {
  return Facet<ButtonDispatch>().Tutorial().tutorialDisplaying;
}

bool TutorialControl::IsTutorialInProgress() const {
  return Facet<ButtonDispatch>().Tutorial().isTutorialInProgress;
}

void TutorialControl::ReportTutorialStep(const std::string& trackName, int n, int count) {
  const ScreenUser& user = Facet<ScreenUser>();
  // Without a cloud session the step goes unreported.
  if (user.HasCloud()) user.Cloud<CloudEvents>().EventTutorialStep(trackName, n, count);
}

// The progress file

void TutorialControl::ResetTutorials() { tutorialDialog->ResetTutorials(); }

void TutorialControl::ClearTutorials() {
  PassAllInMemory();
  tutorialDialog->SaveTutorials();
}

// What steps do when they are shown

void TutorialControl::RunStepFunction(TutorialFunctions function) {
  // May be null, so the cases that use it test it first, while the rest of their work still runs.
  PuppetControls* puppets = Facet<PoseScreen>().GetPuppetControls();
  switch (function) {
    using enum TutorialFunctions;
    case none:
      return;
    case timePosPause:
      return TutorialTimePosPause();
    case timePosPlay:
      return TutorialTimePosPlay();
    case zeroAnims:
      return TutorialZeroAnims();
    case timeDown:
      return TutorialTimeDown();
    case timeUp:
      // Recording is switched off before the move to the top; timeDown moves without touching it.
      TutorialTimePosPause();
      return TutorialTimeUp();
    case posePlay:
      return TutorialPosePlay();
    case animatePlay:
      return TutorialAnimatePlay();
    case enableSearch:
      return SetTutorialProgressionState("search", 0, ProgressionType::passthrough);
    case resetToFeatured:
      return Facet<GalleryFeeds>().ResetGalleryStateToFeatured();
    case showPuppetControls:
      if (puppets) puppets->ShowControls();
      return;
    case hidePuppetControls:
      if (puppets) puppets->HideControls();
      return;
    case showEmoji:
      if (puppets) puppets->ShowEmoji();
      return;
    case hideEmoji:
      // Hiding the emoji also takes the clock from previewing to recording, with or without puppet
      // controls.
      Facet<OpenScene>().Clock().previewing = false;
      Facet<OpenScene>().Clock().recording = true;
      if (puppets) puppets->HideEmoji();
      return;
    case showEmojiAndZeroAnims:
      if (puppets) puppets->ShowEmoji();
      return TutorialZeroAnims();
  }
}

void TutorialControl::TutorialTimePosPause() {
  if (PuppetControls* puppets = Facet<PoseScreen>().GetPuppetControls()) puppets->SetRecord(false);
}

void TutorialControl::TutorialTimePosPlay() {
  if (PuppetControls* puppets = Facet<PoseScreen>().GetPuppetControls()) puppets->SetRecord(true);
}

void TutorialControl::TutorialTimeDown() {
  if (auto& detente = Facet<PoseScreen>().GetLoopDetente()) detente->SetPoseBottom();
}

void TutorialControl::TutorialTimeUp() {
  if (auto& detente = Facet<PoseScreen>().GetLoopDetente()) detente->SetPoseTop();
}

// The same as TutorialAnimatePlay, with a move to the bottom pose added.
void TutorialControl::TutorialPosePlay() {
  TutorialTimePosPlay();
  StartBlendToZero();
  TutorialTimeDown();
}

void TutorialControl::TutorialZeroAnims() { StartBlendToZero(); }

void TutorialControl::TutorialAnimatePlay() {
  TutorialTimePosPlay();
  StartBlendToZero();
}

void TutorialControl::StartBlendToZero() {
  StartRoutine(IEnumBlendAnimToZero(Facet<OpenScene>().GetCurrentChar(), BlendToZeroSeconds));
}

engine::Routine TutorialControl::IEnumBlendAnimToZero(engine::Ref<Character> c, float time) {
  return BlendToZero(
      [c](float blend) {
        // The reference is tested each frame: once the character is gone, the false answer ends
        // the blend.
        if (c) c->ZeroAnimation(blend);
        return static_cast<bool>(c);
      },
      time);
}

/// The factor grows from near 0 to 1, and each step pulls every sample that share of its way to
/// zero, so the animation fades out rather than stopping dead.
engine::Routine TutorialControl::BlendToZero(std::function<bool(float)> zero, float time) {
  // With `time` 1 and frames of 0.25, the factors are 0.25, 0.5 and 0.75, which leave 0.75, 0.375
  // and about 0.09 of the animation. A `time` of 0 skips the loop, and with it the division.
  for (float t = time - engine::Time::Delta(); t > 0; t -= engine::Time::Delta()) {
    if (!zero(1 - t / time)) co_return;
    co_await engine::NextFrame();
  }
  // The loop stops short of a factor of 1, so this last call removes what is left.
  zero(1);
}

/*
 * Sends the Apply and Cancel buttons to the work of the current UI state: Apply keeps what a tool
 * did, Cancel puts the scene back. The two sides share StudioUndo's slots: applying a pose or
 * captions saves the scene to ToolSlot, which the tools' cancels load, while cancelling the
 * present-heads screen loads PreviewSlot. Steps behind a wait dialog run one frame later, through
 * a reference that is tested first. Most cancels then end in TitleReturn or EditingReturn, which
 * bring the editing screen back.
 */
#include "studio/apply_and_cancel.h"

#include "animation/capture/performance_mode.h"
#include "animation/playback/mocap_controls.h"
#include "animation/pose/emoji_bar.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "core/lambda_delay.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "scene/sharing/saving_and_posting.h"
#include "scene/sharing/sharing.h"
#include "studio/face_registration.h"
#include "studio/head_placement.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_camera.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tutorials/tutorial_control.h"

namespace {

/// A frame of the heads at the clock's time, without moving it.
constexpr PlaybackStep PlaybackRefresh{.timeDelta = 0, .includeTicks = true};

}  // namespace

void ApplyAndCancel::Build() {
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("ApplyButton", [this](ButtonHandler& button) { Apply(&button); });
  dispatch.OnClick("CancelButton", [this](ButtonHandler& button) { Cancel(&button); });
}

// Apply

void ApplyAndCancel::Apply(ButtonHandler* button) {
  // A null button is ignored before anything is marked or changed.
  if (!button) return;
  OpenScene& open = Facet<OpenScene>();
  // Marked before the switch, so it holds for each state, including those whose work waits a
  // frame. In the remix case below, the save comes after the mark.
  open.MarkUnsaved();
  switch (GetUIState()) {
    case UIStates::Photo:
      Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
      // One frame for the wait dialog to show while the scene is made.
      QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
        if (self) self->Facet<StudioCamera>().ApplyCapturedPhoto();
      });
      break;
    case UIStates::Pose:
      ApplyPose();
      break;
    case UIStates::PresentHeads:
      if (Facet<Mashups>().GetMashupPending()) {
        // Keeping a remix makes it the user's own scene, saved and offered for sharing.
        Facet<NewScene>().TakeOwnership();
        Facet<Sharing>().Share();
        // Quiet, since the export dialog has just been opened and nothing should show over it.
        Facet<SavingAndPosting>().SavePrivate(true);
      }
      // Runs with or without a pending remix; without one it is all that Apply does here.
      Facet<Mashups>().GoPreviewFromMashup();
      break;
    case UIStates::EditText:
      ApplyEditText();
      break;
    case UIStates::FindHead:
      Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("pleasewait");
      QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
        if (self) self->Facet<HeadPlacement>().PlaceHeadFromTemplate();
      });
      break;
    default:
      // Registration has no case of its own and is handled here, as is any other state not named
      // above. A new state with an Apply button needs its own case, or it would be taken for a
      // registration step.
      Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
      // One frame for the wait dialog to show while the head is refitted.
      QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
        if (self) self->Facet<FaceRegistration>().ApplyRegistrationStep();
      });
      break;
  }
  // For the states that wait a frame, this runs before their work, not after it.
  HeadScene::Cleanup(0);
}

void ApplyAndCancel::ApplyPose() {
  OpenScene& open = Facet<OpenScene>();
  PoseScreen& pose = Facet<PoseScreen>();
  // The capture is ended before the pose screen is left and the undo saved below, so that the
  // saved scene is no longer being recorded into. Without mocap controls there is nothing to end.
  if (MocapControls* mocap = Facet<PerformanceMode>().GetMocapControls()) mocap->EndMocap();
  pose.LeavePose();
  Facet<EmojiBar>().ClearEmojiBar();
  Script_CharacterPlayback::blendIn = 1;
  Facet<InputBlock>().Timeout(0);
  Facet<FaceRegistration>().EndMask();  // The shroud and the head are drawn again.
  // The applied pose goes into the slot that CancelPose loads, so a later cancel returns to this
  // pose and not to the one before it.
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SaveUndo(StudioUndo::ToolSlot);
  if (pose.GetPuppetControls()) pose.GetPuppetControls()->HideControls();
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  open.GetClockPanel().SetActive(true);
  Facet<StudioFlow>().EditImage();
  // Comes after the changes above, so that the heads are drawn in their final state although no
  // time passes.
  open.Playback().UpdateCharacterPlayback(PlaybackRefresh);
  Facet<TutorialControl>().RunTutorialOnce("saveShareAnims");
}

void ApplyAndCancel::ApplyEditText() {
  OpenScene& open = Facet<OpenScene>();
  StudioCaptions& captions = Facet<StudioCaptions>();
  captions.DeselectText();
  // Blank captions go before SaveTextData, so that they are not stored with the others.
  captions.ClearEmptyTexts();
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SetModified();
  captions.SaveTextData();
  captions.HideAllTextHints();
  // Has to follow SaveTextData: a copy taken earlier would miss the captions just applied.
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SaveUndo(StudioUndo::ToolSlot);
  open.Clock().previewing = true;
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  Facet<ScreenFrame>().ShelvesOff();
  Facet<StudioFlow>().EditImage();
}

// Cancel

void ApplyAndCancel::Cancel(ButtonHandler* button) {
  if (!button) return;
  // The question comes before the undos are cleared, so a user who chooses to stay still has them,
  // with the captions untouched.
  if (GetUIState() == UIStates::EditText && Facet<StudioCaptions>().HasChanges()) {
    return AskBeforeDroppingCaptions();
  }
  StudioUndo::ClearUndos();
  switch (GetUIState()) {
    case UIStates::Registration:
      CancelRegistration();
      break;
    case UIStates::Photo:
      Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
      // The photo is released at once, but the camera screen waits a frame so that the wait dialog
      // can show.
      Facet<NewScene>().DeallocatePhoto();
      QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
        if (!self) return;
        self->Facet<StudioCamera>().GoPhoto();
        self->Facet<StudioCaptions>().DeleteAllText();
      });
      break;
    case UIStates::Pose:
      CancelPose();
      break;
    case UIStates::PresentHeads:
      CancelPresentHeads();
      break;
    case UIStates::EditText:
      CancelEditText();
      break;
    case UIStates::FindHead:
      CancelFindHead();
      break;
    default:
      break;
  }
  // Comes after the handlers, since loading an undo replaces the scene and can leave images that
  // nothing refers to.
  HeadScene::DeleteUnreferencedImages();
}

// Only a head that was changed has the scene loaded back; otherwise the scene stays as it is and
// just the screen is put back.
void ApplyAndCancel::CancelRegistration() {
  OpenScene& open = Facet<OpenScene>();
  FaceRegistration& registration = Facet<FaceRegistration>();
  registration.EndMask();  // The shroud and the head are drawn again.
  HeadScene* scene = open.GetCurrentHeadScene();
  if (scene && open.GetCurrentChar() && open.GetCurrentChar()->IsModified()) {
    // The head is remembered by its index, because loading the undo replaces the character
    // objects. Head 1 of 3 is found again as 1, which is below the new count of 3; an index of -1,
    // or one past the new count, selects nothing.
    const int head = scene->GetCharIndex(*open.GetCurrentChar());
    Facet<StudioFraming>().ZoomStudioImage(open.GetCameraInitialPos(),
                                           open.GetCameraInitialOrthoSize());
    Facet<StudioUndo>().LoadUndo(StudioUndo::ToolSlot);
    open.Playback().ClearCharacterPlaybackTimers();
    Facet<StudioCaptions>().InitializeText(false);
    // The scene came back with heads of its own.
    if (scene = open.GetCurrentHeadScene(); scene && head >= 0 && head < scene->GetCharCount()) {
      Facet<StudioFaces>().SetCurrentChar(head);
      if (PuppetControls* puppets = Facet<PoseScreen>().GetPuppetControls()) {
        // The puppet controls would otherwise still point at a character of the replaced scene.
        puppets->SetPuppetCharacter(*open.GetCurrentChar());
      }
    }
  }
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  TitleReturn();
  registration.UpdateSTASMpoints();
  registration.EndRegistration();
  Facet<StudioFraming>().UpdateBlinds();
  open.SetTimelineContinue();
  open.Playback().UpdateCharacterPlayback(PlaybackRefresh);
}

// Leaves the pose screen by the same first steps as ApplyPose, but loads ToolSlot where that one
// saves it. The load is not conditional on the scene being modified, unlike in the registration
// and caption cancels.
void ApplyAndCancel::CancelPose() {
  OpenScene& open = Facet<OpenScene>();
  PoseScreen& pose = Facet<PoseScreen>();
  StudioFraming& framing = Facet<StudioFraming>();
  if (MocapControls* mocap = Facet<PerformanceMode>().GetMocapControls()) mocap->EndMocap();
  pose.LeavePose();
  Facet<EmojiBar>().ClearEmojiBar();
  Script_CharacterPlayback::blendIn = 1;
  Facet<FaceRegistration>().EndMask();  // The shroud and the head are drawn again.
  framing.ZoomStudioImage(open.GetCameraInitialPos(), open.GetCameraInitialOrthoSize());
  Facet<StudioUndo>().LoadUndo(StudioUndo::ToolSlot);
  open.Playback().ClearCharacterPlaybackTimers();
  // Fetched after LoadUndo, which can put another scene object in place. The loop length is taken
  // from the restored scene, as posing may have changed it.
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    pose.ResizeSceneLoopLength(scene->GetAnimationLoopLength());
  }
  if (pose.GetPuppetControls()) pose.GetPuppetControls()->ClosePuppetControls();
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  TitleReturn();
  framing.UpdateBlinds();
  open.Playback().UpdateCharacterPlayback(PlaybackRefresh);
  Facet<TutorialControl>().RunTutorialOnce("saveShareAnims");
}

// A scene with unsaved changes gets the question and nothing else happens in this call. A pending
// remix is dropped without asking, and its way back depends on how its photo was acquired.
void ApplyAndCancel::CancelPresentHeads() {
  OpenScene& open = Facet<OpenScene>();
  StudioFlow& flow = Facet<StudioFlow>();
  // Unsaved changes are never dropped without the user's word.
  if (open.NeedsSave() && !Facet<Mashups>().GetMashupPending()) return flow.AskStayOrDiscard();

  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.HideAllTitlesAndGalleries();
  Facet<StudioFaces>().DestroyFaceButtons();
  frame.SetTitle("");
  if (HeadScene* scene = open.GetCurrentHeadScene(); scene && scene->IsModified()) {
    // PreviewSlot, not ToolSlot: leaving this screen drops the work of all the tools used since
    // that slot was saved, not just the last one's.
    Facet<StudioUndo>().LoadUndo(StudioUndo::PreviewSlot);
    open.Playback().ClearCharacterPlaybackTimers();
  }
  Facet<ScreenUser>().SelectUser(flow.GetCachedSceneUser());
  Facet<StudioFraming>().UpdateBlinds();
  if (Mashups& mashups = Facet<Mashups>(); mashups.GetMashupPending()) {
    // Cleared before any of the returns below, so that the next Cancel or Apply on this screen
    // does not take the scene for a remix.
    mashups.SetMashupPending(false);
    // A remix that is dropped goes back by the road that its photo came in.
    switch (open.GetAcquireMode()) {
      case AcquireMode::camera:
        return Facet<StudioCamera>().GoPhoto();
      case AcquireMode::photoroll:
      case AcquireMode::photorollPreview:
      case AcquireMode::search:
        return Facet<GalleryNavigation>().ReturnToGalleries(true);
      default:
        flow.PreviewScene(true);
        Facet<GalleryStats>().UpdateAllStats();
        return Facet<StudioFraming>().ReCenterStudioImage(false);
    }
  }
  flow.PreviewScene(true);
  Facet<TutorialControl>().RunTutorialOnce("backToGallery");
}

// Reached when there are no caption changes, or after the user has agreed to discard them.
void ApplyAndCancel::CancelEditText() {
  OpenScene& open = Facet<OpenScene>();
  StudioCaptions& captions = Facet<StudioCaptions>();
  if (HeadScene* scene = open.GetCurrentHeadScene(); scene && scene->IsModified()) {
    // The captions as they were when the screen opened.
    captions.DeleteAllText();
    Facet<StudioUndo>().LoadUndo(StudioUndo::ToolSlot);
    open.Playback().ClearCharacterPlaybackTimers();
  }
  // Done for unmodified scenes too, as a caption can be selected and hints shown without any
  // change.
  captions.DeselectText();
  captions.HideAllTextHints();
  Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  Facet<ScreenFrame>().ShelvesOff();
  open.Clock().previewing = true;
  EditingReturn();
}

// Puts the question and returns at once; the answer arrives later. Staying does nothing, and
// discarding goes through Cancel a second time.
void ApplyAndCancel::AskBeforeDroppingCaptions() {
  Script_DualModalDialog& dialog = Facet<ScreenDialogs>().GetDualModalDialog();
  dialog.SetDialog("DialogStayOrDiscard", "discard", "stay", [self = engine::Ref(this)](bool drop) {
    // The state is tested again because the user may have left the caption screen before
    // answering, and Cancel would then act on another screen.
    if (!self || !drop || self->GetUIState() != UIStates::EditText) return;
    // Without this, HasChanges would still be true and Cancel would open the same question again.
    self->Facet<StudioCaptions>().ForgetChanges();
    // Cancel ignores a null button, so the real cancel button's handler is passed.
    self->Cancel(&self->Facet<ScreenFrame>().GetCancelButton().Owner().Require<ButtonHandler>());
  });
  dialog.PreferDecline();
}

// No undo is loaded here, only the view is put back: the image is centred and both cameras, where
// they exist, get the head scene's rotation again.
void ApplyAndCancel::CancelFindHead() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.ShelvesOff();
  frame.HideAllTitlesAndGalleries();
  frame.SetTitle("Studio");
  Facet<StudioFraming>().ReCenterStudioImage(false);
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
      if (camera) camera->Owner().SetRotation(open.GetHeadSceneCameraRotation());
    }
  }
  // Placing a head paused the clock; editing plays it again.
  open.SetTimelineContinue();
  EditingReturn();
}

// The returns

void ApplyAndCancel::TitleReturn() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  Script_Shelf& title = frame.GetStudioTitle();
  // The title is placed off its spot by its own height and then moved to zero: one 120 high starts
  // at y = 120 and slides to 0. The position has to be set before the move starts.
  title.SetPos({0, ui::RectTransform::Of(title.Owner()).Size().y, 0});
  title.SetMove({0, 0, 0}, TitleMoveRate, false);
  frame.SetStudioTitleText("Studio");
  // The preview slot is kept because CancelPresentHeads still loads it later; cancelling one tool
  // must not replace that earlier copy.
  Facet<StudioFlow>().PreviewScene2(true, /*keepPreviewSlot=*/true);
  // Edit mode is entered after PreviewScene2, so that the screen ends up editing and not
  // previewing.
  Facet<OpenScene>().EnterEditMode();
  Facet<StudioFlow>().EditImage();
  Facet<StudioFraming>().ReCenterStudioImage(false);
}

// The shorter return, for captions and head placement: the title does not slide in and the scene
// is not previewed again first.
void ApplyAndCancel::EditingReturn() {
  Facet<OpenScene>().EnterEditMode();
  Facet<StudioFlow>().EditImage();
  Facet<StudioFraming>().UpdateBlinds();
}

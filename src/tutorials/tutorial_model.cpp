/*
 * Builds the tutorial content from tables written in code: named tracks of steps, some of them
 * shaped by the tunables and the device. The TutorialProgression constructor takes one Variant, a
 * snapshot of those settings, and hands it with tutorialTracks to three functions that append
 * tracks through Add, with Step making the rows and Keep dropping those that the device has no use
 * for. The order of the calls is the order of the content, and a step is known by its place in its
 * track, so moving a row or a call changes more than the layout. Afterwards Find looks a track up
 * by name, and GetEditSceneTut gives the name that fits the tunable AnimTut.
 */
#include "tutorials/tutorial_model.h"

#include <algorithm>

#include "core/device_screen_scale.h"
#include "core/native_share.h"
#include "tuning/record/tunables.h"

namespace {

using enum ProgressionType;
using enum UIStates;
using enum TutorialFunctions;

/// In a table, a progression control that is the step's own control.
constexpr const char* Same = nullptr;
// Names for the showArrow column. Step takes showArrow and autoprogresses side by side, both bool,
// so a swapped pair would still compile: Arrow in the last column would silently turn on
// autoprogresses.
constexpr bool Arrow = true, NoArrow = false;
// Names for the autoprogresses column. In the tables Progresses joins a row to the one below it,
// while after Stops the next step has to be asked for.
constexpr bool Progresses = true, Stops = false;

/// One row of a table below. Every step is built not completed; the few exceptions say so after.
TutorialEntry Step(ProgressionType type, UIStates state, std::string control,
                   const char* progressionControl, std::string tag, bool showArrow,
                   bool autoprogresses, TutorialFunctions function = none) {
  // Worked out before the return because the braces below are evaluated from left to right:
  // control is moved from by the time this value is needed, so copying it there could give an
  // empty name.
  std::string passedBy = progressionControl ? progressionControl : control;
  // The values go by position to the TutorialEntry constructor, where false is `completed`. The
  // two trailing parameters keep their defaults, so a step follows its control and has no
  // thumbnail clip unless the caller changes that afterwards.
  return {type,           false,          showArrow, state, std::move(control), std::move(passedBy),
          std::move(tag), autoprogresses, function};
}

// Appends one track. Duplicate names are not checked for; a second track of the same name would
// stay in the list, but Find would stop at the first. Leaving out `active` keeps the track out of
// the controller's scan.
void Add(TutorialTracks& tracks, std::string name, std::vector<TutorialEntry> steps,
         bool active = false) {
  // The name is copied into the track, not moved. The track is built before emplace_back makes the
  // key from the same string, so a move would leave the key empty.
  tracks.emplace_back(name, TutorialTrack(active, name, std::move(steps)));
}

/// What the tunables and the device make of the first-use tracks.
struct Variant {
  // Only the exact value 1 chooses the long introduction; any other value gives the short one and
  // its follow-up track "introBackToView".
  bool longIntro = Tuner::Data.IntroTut == 1;
  // Read once here so that the rows kept and the thumbnail index set later in AddIntroduction rest
  // on the same answer.
  bool depthCamera = QV::DeviceScreenScale::HasTrueDepthCamera();
  // Both types wait for the continue button; the tunable decides only whether the rest of the
  // screen is dimmed.
  ProgressionType welcomeType = Tuner::Data.InitialTutVignette ? continues : continuesNoVignette;
  // Forced, the user has to release the camera roll control itself; otherwise the first touch
  // after the wait passes the step. Used by the long introduction and by "addScene2".
  ProgressionType cameraRollType = Tuner::Data.TutForceCameraRoll ? blockOnControl : passthrough;
  // The tunable's number becomes the end of the localisation key: 2 gives "TutIntroWelcome2". Each
  // value that the tunable may take therefore needs a text under that key.
  std::string welcomeKey = "TutIntroWelcome" + std::to_string(Tuner::Data.TutIntroWelcomeText);
  std::string cameraRollKey =
      "TutIntroQuorAFriend" + std::to_string(Tuner::Data.TutIntroQuorAFriendText);
  // A choice between two fixed keys, unlike the numbered ones above: 1 takes "TutIntroEditV2", and
  // any other value falls back to "TutIntroEdit".
  std::string editKey = Tuner::Data.TutIntroCreativeText == 1 ? "TutIntroEditV2" : "TutIntroEdit";
};

/// Drops the rows that the device lacks a feature for.
std::vector<TutorialEntry> Keep(std::vector<std::pair<bool, TutorialEntry>> rows) {
  // The rows kept close up, so the index of a step depends on the device. In the long introduction
  // "StudioShare" is step 11 with a depth camera and step 10 without one.
  std::vector<TutorialEntry> kept;
  for (auto& [present, step] : rows) {
    // The rows were passed by value and are bound here by non-const reference, so the strings of a
    // step can be moved out instead of copied.
    if (present) kept.push_back(std::move(step));
  }
  return kept;
}

// clang-format off

void AddIntroduction(TutorialTracks& tracks, const Variant& v) {
  constexpr bool Always = true;
  // The long form puts the whole introduction into one active track, where the scan can lead
  // through it. The short form ends after the mashup steps and leaves the rest to a second,
  // inactive track.
  if (v.longIntro) {
    Add(tracks, "intro2", Keep({
        {Always,        Step(v.welcomeType,            Home,         "Canvas",              Same, v.welcomeKey,             NoArrow, Stops)},
        {Always,        Step(continues,                Home,         "Featured",            Same, "TutIntroCheckBack",      Arrow,   Stops)},
        {Always,        Step(blockOnControl,           Home,         "GalleryButton0",      Same, "TutIntroGetStarted2",    Arrow,   Stops)},
        {Always,        Step(blockOnControlNoVignette, PresentHeads, "OpenMashupBar",       Same, "TutIntroMashup",         Arrow,   Stops)},
        {Always,        Step(hold,                     PresentHeads, "MashupButton(Clone)", Same, "TutIntoMashupAnything",  Arrow,   Stops)},
        {Always,        Step(blockOnControlNoVignette, PresentHeads, "MashupButton(Clone)", Same, "TutIntroNewMashups",     Arrow,   Stops)},
        {Always,        Step(blockOnControlNoVignette, PresentHeads, "AddButton",           Same, "TutIntroTapPhoto",       NoArrow, Stops)},
        {Always,        Step(v.cameraRollType,         PresentHeads, "CameraRoll",          Same, v.cameraRollKey,          Arrow,   Stops)},
        {Always,        Step(continuesNoVignette,      PresentHeads, "BackButton",          Same, "TutIntroBack2",          Arrow,   Stops)},
        {Always,        Step(continuesNoVignette,      PresentHeads, "EditImage",           Same, v.editKey,                Arrow,   Stops)},
        {v.depthCamera, Step(continuesNoVignette,      PresentHeads, "Performance",         Same, "TutIntroPerform",        Arrow,   Stops)},
        {Always,        Step(continuesNoVignette,      PresentHeads, "StudioShare",         Same, "TutIntroSaveShare2",     Arrow,   Stops, enableSearch)},
        {Always,        Step(blockOnControlNoVignette, PresentHeads, "MashupButton(Clone)", Same, "TutIntroHaveFun",        Arrow,   Stops)},
    }), true);
    // Without this return a second "intro2" would be appended, also active and hidden from Find by
    // the first. It also means that "introBackToView" does not exist in the long form, so Find
    // gives null for it.
    return;
  }

  // Shares its name with the long form but has six steps, so an index into "intro2" means the same
  // step in both forms only up to the mashup steps. Even there some texts and one vignette differ.
  Add(tracks, "intro2", {
      Step(v.welcomeType,            Home,         "Canvas",              Same, v.welcomeKey,            NoArrow, Stops),
      Step(continues,                Home,         "Featured",            Same, "TutIntroCheckBack",     Arrow,   Stops),
      Step(blockOnControl,           Home,         "GalleryButton0",      Same, "TutIntroGetStarted",    Arrow,   Stops),
      Step(blockOnControlNoVignette, PresentHeads, "OpenMashupBar",       Same, "TutIntroMashup",        Arrow,   Stops),
      Step(hold,                     PresentHeads, "MashupButton(Clone)", Same, "TutIntoMashupAnything", Arrow,   Stops),
      Step(blockOnControl,           PresentHeads, "MashupButton(Clone)", Same, "TutIntroNewMashups",    Arrow,   Stops),
  }, true);

  // Progresses on all rows but the last makes one run of the track, from editing to sharing. The
  // first row points at "EditImageTutorial" but is passed by "EditImage", so both objects have to
  // keep their names.
  std::vector<TutorialEntry> backToView = Keep({
      {Always,        Step(continues, PresentHeads, "EditImageTutorial", "EditImage", v.editKey,           Arrow, Progresses)},
      {v.depthCamera, Step(continues, PresentHeads, "Performance",       Same,        "TutIntroPerform",   Arrow, Progresses)},
      {Always,        Step(continues, PresentHeads, "BackButton",        Same,        "TutIntroBack",      Arrow, Progresses)},
      {Always,        Step(completed, PresentHeads, "StudioShare",       Same,        "TutIntroSaveShare", Arrow, Stops, enableSearch)},
  });
  // The thumbnails of the editing and of a performance.
  backToView[0].videoTutorialIndex = 0;
  // Index 1 is the performance step only when Keep has left it in. Without the check, a device
  // with no depth camera would put the performance clip on the "BackButton" step, which then
  // stands at index 1.
  if (v.depthCamera) backToView[1].videoTutorialIndex = 1;
  // Comes after the clips are set, since the move leaves the local list without its steps.
  Add(tracks, "introBackToView", std::move(backToView));
}

// Adds the editing tracks for one value of AnimTut. With a value that neither branch knows, none
// of these tracks exist and Find gives null for their names. GetEditSceneTut tests the same
// strings, so a new value has to be added in both places.
void AddEditScene(TutorialTracks& tracks, const std::string& animTut) {
  if (animTut == "EmojiPoseVid" || animTut == "EmojiPoseVidC") {
    // Crosses from PresentHeads to Pose after the face is picked, so the third step can show only
    // once the screen has changed state. The emoji action runs with that step, before the last one
    // asks for the emoji to be used.
    Add(tracks, "editScene", {
        Step(continuesNoVignette,      PresentHeads, "Canvas",      Same, "TutorialEditMode",     NoArrow, Stops, resetToFeatured),
        Step(blockOnControlNoVignette, PresentHeads, "FaceButton0", Same, "TutorialPickFace",     Arrow,   Stops),
        Step(continues,                Pose,         "smile",       Same, "TutorialEmojimation",  Arrow,   Stops, showEmojiAndZeroAnims),
        Step(blockOnControlNoVignette, Pose,         "smile",       Same, "TutorialEmojimation2", Arrow,   Stops),
    });
    // The third row points at the thumbnail but waits for the release of "VideoButtonAnimate1".
    // Passing Same there would make the thumbnail itself the button to release.
    Add(tracks, "poseControls", {
        Step(blockOnControlNoVignette, Pose, "VidHelp",              Same,                  "TutorialPoseHelp",             NoArrow, Stops),
        Step(continuesNoVignette,      Pose, "Canvas",               Same,                  "TutorialPoseHelpPoseControls", NoArrow, Stops, hideEmoji),
        Step(blockOnControlNoVignette, Pose, "VideoThumbnail",       "VideoButtonAnimate1", "TutorialPoseHelpPlay",         Arrow,   Stops),
        Step(blockOnControl,           Pose, "ResetPose",            Same,                  "TutorialPoseHelpReset",        Arrow,   Stops),
        Step(continues,                Pose, "MouthCornerLeft",      Same,                  "TutorialPoseGrab",             Arrow,   Stops),
        Step(completed,                Pose, "TutorialCenterAnchor", Same,                  "TutorialHaveFunAnimating",     NoArrow, Stops),
    });
  } else if (animTut == "PoseVidInteractive") {
    // The actions at the end of the rows run as the steps are shown, so their order is part of the
    // lesson: timePosPause, then timeDown, then posePlay. Moving a row moves its action too.
    Add(tracks, "editSceneInt", {
        Step(continues,      PresentHeads, "Canvas",         Same,                  "TutorialEditMode",   NoArrow, Stops, resetToFeatured),
        Step(blockOnControl, PresentHeads, "FaceButton0",    Same,                  "TutorialPickFace",   Arrow,   Stops),
        Step(blockOnControl, Pose,         "VidHelp",        Same,                  "TutorialPoseHelpP1", Arrow,   Stops, hideEmoji),
        Step(blockOnControl, Pose,         "VideoThumbnail", "VideoButtonAnimate1", "TutorialHelpPlay",   Arrow,   Stops),
        Step(continues,      Pose,         "Lollipop",       Same,                  "TutorialTimeControl", Arrow,  Stops, timePosPause),
        Step(continues,      Pose,         "Lollipop",       Same,                  "TutorialTimeBottom", Arrow,   Stops, timeDown),
        Step(passthrough,    Pose,         "LLowerLip",      Same,                  "TutorialTryPosing",  Arrow,   Stops, posePlay),
    });
    // Takes up where "editSceneInt" leaves off: timeUp follows its timeDown, and animatePlay its
    // posePlay. The first step leads straight into the second.
    Add(tracks, "turnOnPoseAnimation", {
        Step(continues,   Pose, "Lollipop",  Same, "TutorialTimeTop",      Arrow, Progresses, timeUp),
        Step(passthrough, Pose, "LLowerLip", Same, "TutorialTryAnimating", Arrow, Stops,      animatePlay),
    });
    Add(tracks, "haveFunAnimating", {
        Step(continues, Pose, "record",               Same, "TutorialTapPause",         Arrow,   Progresses),
        Step(completed, Pose, "TutorialCenterAnchor", Same, "TutorialHaveFunAnimating", NoArrow, Stops),
    });
    Add(tracks, "emojisP1", {
        Step(continues,   Pose, "smile", Same, "TutorialEmojimationP1", Arrow, Stops),
        Step(passthrough, Pose, "smile", Same, "TutorialEmojimation2",  Arrow, Stops),
    });
  }
}

/// One short track for each feature, shown the first time the user reaches it.
void AddFeatureTracks(TutorialTracks& tracks, const Variant& v) {
  // Asked once while the content is built, and used only for a row of "myQuors". An app installed
  // later makes no difference until the content is built again.
  const bool facebook = NativeShare::IsAppInstalled("Facebook");
  constexpr bool Always = true;

  Add(tracks, "QuorMeAgain", {
      Step(continues, PresentHeads, "AddButton",           Same, "TutQuorMeAgainCamera", Arrow, Stops),
      Step(completed, PresentHeads, "MashupButton(Clone)", Same, "TutQuorMeAgainMore",   Arrow, Stops),
  });
  Add(tracks, "mashupMore",     {Step(completed,   Home,         "Canvas",         Same, "TutorialMashupMore",      NoArrow, Stops)});
  Add(tracks, "saveShareAnims", {Step(passthrough, PresentHeads, "SaveButton",     Same, "TutorialPoseSaveShare",   Arrow,   Stops)});
  Add(tracks, "backToGallery",  {Step(passthrough, PresentHeads, "BackButton",     Same, "TutorialBackToGalleries", Arrow,   Stops)});
  Add(tracks, "newQuors",       {Step(passthrough, PresentHeads, "OpenMashupBar",  Same, "TutorialNewQuors",        Arrow,   Stops)});
  Add(tracks, "foundUser",      {Step(passthrough, Home,         "GalleryButton0", Same, "foundUser",               Arrow,   Stops)});
  // Two pages of text over the whole screen: Progresses brings up the second when the first is
  // passed, and the `completed` type gives the last one the "Done!" button. Many of the tracks
  // below follow this pattern.
  Add(tracks, "NoFacesFound", {
      Step(continues, PresentHeads, "Canvas", Same, "TutorialNoFacesFound",  NoArrow, Progresses),
      Step(completed, PresentHeads, "Canvas", Same, "TutorialNoFacesFound2", NoArrow, Stops),
  });
  // Held in a local so that a flag can be changed before the track is added; Step itself can only
  // build steps that are not completed.
  std::vector<TutorialEntry> avatar{
      Step(continues, PresentHeads, "Canvas", Same, "createFBAvatarIOS1", NoArrow, Progresses),
      Step(completed, PresentHeads, "Canvas", Same, "createFBAvatarIOS2", NoArrow, Stops),
  };
  // The avatar share marks it open again before it runs the track.
  avatar[0].completed = true;
  Add(tracks, "createdFacebookAvatar", std::move(avatar));
  Add(tracks, "dragEmojis", {Step(passthrough, Pose, "smile", Same, "TutorialDragEmojis", Arrow, Progresses)});
  Add(tracks, "pause", {
      Step(continues, Pose, "Lollipop", Same, "TutorialPauseH",      Arrow, Progresses),
      Step(continues, Pose, "Lollipop", Same, "TutorialPauseV",      Arrow, Progresses),
      Step(completed, Pose, "Lollipop", Same, "TutorialPauseCurves", Arrow, Stops),
  });
  // The run ends on another control: after two steps at "ResetPose" the pointer moves to
  // "UndoButton".
  Add(tracks, "reset", {
      Step(continues, Pose, "ResetPose",  Same, "TutorialResetSingle", Arrow, Progresses),
      Step(continues, Pose, "ResetPose",  Same, "TutorialResetDouble", Arrow, Progresses),
      Step(completed, Pose, "UndoButton", Same, "TutorialResetUndo",   Arrow, Stops),
  });
  Add(tracks, "lengthPose", {
      Step(continues, Pose, "OpenTimeField", Same, "TutorialLength",     Arrow, Progresses),
      Step(completed, Pose, "OpenTimeField", Same, "TutorialLengthSlow", Arrow, Stops),
  });
  Add(tracks, "controlSet", {Step(completed, Pose, "Eye",    Same, "TutorialControlSet", Arrow, Stops)});
  Add(tracks, "mirror",     {Step(completed, Pose, "Mirror", Same, "TutorialMirror",     Arrow, Stops)});
  Add(tracks, "trueDepthPose", {
      Step(continues, Pose, "iPhoneXCaptureButton", Same, "TutTrueDepth",          Arrow, Progresses),
      Step(completed, Pose, "iPhoneXCaptureButton", Same, "TutTrueDepthPlayPause", Arrow, Stops),
  });
  Add(tracks, "undo", {
      Step(continues, Pose, "RedoButton",  Same, "TutorialUndo",      Arrow, Progresses),
      Step(completed, Pose, "ApplyButton", Same, "TutorialUndoCheck", Arrow, Stops),
  });
  Add(tracks, "save", {
      Step(continues, PresentHeads, "SaveDropDown",    Same, "TutorialSavePrivate", Arrow, Progresses),
      Step(continues, PresentHeads, "SaveDropDown",    Same, "TutorialSavePost",    Arrow, Progresses),
      Step(completed, PresentHeads, "SearchTagField1", Same, "TutorialSaveTags",    Arrow, Stops),
  });
  // With Facebook installed the track has three steps and the deletion step is at index 2; without
  // it there are two, and the first leads directly to the deletion step at index 1.
  Add(tracks, "myQuors", Keep({
      {Always,   Step(continues, Home, "Quors",          Same, "TutorialMyQuors",         Arrow,   Progresses)},
      {facebook, Step(continues, Home, "Canvas",         Same, "TutorialMyQuorsFacebook", NoArrow, Progresses)},
      {Always,   Step(completed, Home, "GalleryButton0", Same, "TutorialMyQuorsDelete",   Arrow,   Stops)},
  }));
  Add(tracks, "addFace", {
      Step(continues,   FindHead, "Canvas",  Same, "TutorialAddFace",      NoArrow, Progresses),
      Step(continues,   FindHead, "Canvas",  Same, "TutorialAddFacePinch", NoArrow, Progresses),
      Step(passthrough, FindHead, "VidHelp", Same, "TutorialTapHelp",      Arrow,   Stops),
  });
  Add(tracks, "text", {
      Step(continues,                EditText, "Canvas",          Same,               "TutorialTextMode",   NoArrow, Stops),
      Step(blockOnControl,           EditText, "VidHelp",         Same,               "TutorialTextHelp",   Arrow,   Stops),
      Step(blockOnControlNoVignette, EditText, "VideoThumbnail",  "VideoButtonText1", "TutorialHelpPlay",   Arrow,   Stops),
      Step(passthrough,              EditText, "MemeText(Clone)", Same,               "TutorialTextSelect", Arrow,   Stops),
  });
  // The state Any lets these steps show wherever the control is, instead of tying them to one
  // screen.
  Add(tracks, "wireframe", {
      Step(continues, Any, "Wireframe", Same, "TutorialWireframe",      Arrow, Progresses),
      Step(completed, Any, "Wireframe", Same, "TutorialWireframeAgain", Arrow, Stops),
  });
  Add(tracks, "addFeatured", {Step(passthrough, Home, "Canvas", Same, "TutorialAddFeatured", NoArrow, Stops)});
  Add(tracks, "registration", {
      Step(continues,                Registration, "Canvas",         Same,                       "TutorialRegistrationIntro", NoArrow, Stops),
      Step(blockOnControl,           Registration, "VidHelp",        Same,                       "TutorialRegistrationHelp",  Arrow,   Stops),
      Step(blockOnControlNoVignette, Registration, "VideoThumbnail", "VideoButtonRegistration1", "TutorialHelpPlay",          Arrow,   Stops),
  });
  Add(tracks, "addScene",  {Step(passthrough,      Home, "AddButton",  Same, "TutorialAddImages", Arrow, Stops)});
  Add(tracks, "addScene2", {Step(v.cameraRollType, Any,  "CameraRoll", Same, v.cameraRollKey,     Arrow, Stops)});
  // The unquoted Performance is the UIStates value, brought in by `using enum`; the quoted one is
  // a track name here and a control name in the introduction.
  Add(tracks, "Performance", {
      Step(continues, Performance, "Canvas", Same, "TutPerformanceWelcome",  NoArrow, Progresses),
      Step(continues, Performance, "Canvas", Same, "TutPerformanceLighting", NoArrow, Progresses),
      Step(continues, Performance, "Canvas", Same, "TutPerformanceGroup",    NoArrow, Progresses),
      Step(completed, Performance, "Canvas", Same, "TutPerformanceHaveFun",  NoArrow, Stops),
  });
  Add(tracks, "PerfLock", {
      Step(continues, Performance, "LockPerformanceFrame", Same, "TutPerfLockFrame", Arrow, Progresses),
      Step(completed, Performance, "LockPerformanceFrame", Same, "TutPerfLockRange", Arrow, Stops),
  });
  Add(tracks, "PerfMirror", {Step(completed, Performance, "SynchronizeCounterNecks", Same, "TutPerfMirror", Arrow, Stops)});
  Add(tracks, "PerfSync",   {Step(completed, Performance, "SynchronizeNecks",        Same, "TutPerfSync",   Arrow, Stops)});
  Add(tracks, "SoundFilters", {
      Step(continues,   Performance, "AudioEffects",       Same, "TutSoundFilters",      Arrow, Progresses),
      Step(passthrough, Performance, "AudioButton(Clone)", Same, "TutSoundFiltersGroup", Arrow, Stops),
  });
  Add(tracks, "SoundFilters2", {Step(completed, Performance, "iPhoneXCaptureButton", Same, "TutSoundFiltersRecord", Arrow, Stops)});
  // Starts at Home and ends in PresentHeads. All its rows stop, so passing one does not bring up
  // the next, and the change of screen can happen in between.
  Add(tracks, "search", {
      Step(passthrough,    Home,         "SearchFieldText", Same, "TutorialSearch",       Arrow,   Stops),
      Step(hold,           Home,         "Canvas",          Same, "TutorialBestChoices1", NoArrow, Stops),
      Step(blockOnControl, PresentHeads, "FaceTools",       Same, "TutorialSearchFace",   Arrow,   Stops),
      Step(blockOnControl, PresentHeads, "Registration",    Same, "TutorialRegisterFace", Arrow,   Stops),
  });
}

// clang-format on

}  // namespace

// The introduction goes in first, so the scan, which takes the first active track, meets it before
// anything added later. One Variant serves both functions that need it, so they cannot disagree
// about the device or the tunables.
TutorialProgression::TutorialProgression() {
  const Variant variant;
  AddIntroduction(tutorialTracks, variant);
  AddEditScene(tutorialTracks, Tuner::Data.AnimTut);
  AddFeatureTracks(tutorialTracks, variant);
}

// The name must match exactly, including case: "Performance" and "performance" are different
// names. The pointer leads into the vector, so it is good only until a track is added or removed
// or this content is destroyed, as when a reset replaces it.
TutorialTrack* TutorialProgression::Find(std::string_view trackName) {
  // Compares the key of each pair with the view directly, without building a string. A linear
  // search in order of adding, which is why the first of two equal names would win.
  const auto found =
      std::ranges::find(tutorialTracks, trackName, &TutorialTracks::value_type::first);
  return found == tutorialTracks.end() ? nullptr : &found->second;
}

// Turns the tunable into a track name for Find: "EmojiPoseVid" gives "editScene", the four-step
// track that AddEditScene built for it. For an unknown value the name returned belongs to no
// track, so the caller has to expect null from Find.
std::string TutorialProgression::GetEditSceneTut() {
  // Read at the call, whereas the tracks were chosen when the content was built. The name fits the
  // content only while AnimTut still selects the same branch as it did then.
  const std::string& animTut = Tuner::Data.AnimTut;
  if (animTut == "EmojiPoseVid" || animTut == "EmojiPoseVidC") return "editScene";
  if (animTut == "PoseVidInteractive") return "editSceneInt";
  return "EmojiPoseVidC";
}

// What the tutorials say, and where: tracks of steps, each pointing at one control of the screen.
// The content is built in code at every start; only the steps' `completed` flags are kept between
// starts (tutorial_dialog.h). Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/controller/screen_facet.h"
#include "core/describe.h"

/// How a step is shown and how the user gets past it.
enum class ProgressionType : int32_t {
  blockOnControl = 0,  ///< No button; a hand at the control, which the user must release.
  continues = 1,       ///< "Continue", or the control itself.
  continuesNoVignette = 2,
  completed = 3,    ///< "Done!" in the completed colours.
  passthrough = 4,  ///< Input reaches the screen; the first touch after the wait passes it.
  hold = 5,         ///< As `completed`, but the scan of automatic tracks never shows it.
  blockOnControlNoVignette = 6,
};
BOOST_DESCRIBE_ENUM(ProgressionType, blockOnControl, continues, continuesNoVignette, completed,
                    passthrough, hold, blockOnControlNoVignette)

/// What the dialog's vignette follows.
enum class VignetteState : int32_t { trackHand = 0, trackArrow = 1, trackText = 2, hidden = 3 };
BOOST_DESCRIBE_ENUM(VignetteState, trackHand, trackArrow, trackText, hidden)

/// An action that runs when a step is shown.
enum class TutorialFunctions : int32_t {
  none = 0,
  timePosPause = 1,
  timePosPlay = 2,
  zeroAnims = 3,
  timeDown = 4,
  timeUp = 5,
  posePlay = 6,
  animatePlay = 7,
  enableSearch = 8,
  resetToFeatured = 9,
  showPuppetControls = 10,
  hidePuppetControls = 11,
  showEmoji = 12,
  hideEmoji = 13,
  showEmojiAndZeroAnims = 14,
};
BOOST_DESCRIBE_ENUM(TutorialFunctions, none, timePosPause, timePosPlay, zeroAnims, timeDown, timeUp,
                    posePlay, animatePlay, enableSearch, resetToFeatured, showPuppetControls,
                    hidePuppetControls, showEmoji, hideEmoji, showEmojiAndZeroAnims)

/// Whether a step is control-bound (a hand, and the control passes it) rather than continue-bound.
constexpr bool IsControlBound(ProgressionType type) {
  return type == ProgressionType::blockOnControl || type == ProgressionType::passthrough ||
         type == ProgressionType::blockOnControlNoVignette;
}

/// One step. The progress file stores these members under these names, in this order.
struct TutorialEntry {
  ProgressionType progressionType = ProgressionType::continues;
  bool completed = false;  ///< The only member that survives a restart.
  /// The hand for control-bound steps, the arrow for the others. Without it the box is centred,
  /// except for `blockOnControlNoVignette`.
  bool showArrow = false;
  UIStates uistate = UIStates::Any;  ///< Where the step may show; `Any` matches every state.
  std::string control;               ///< The object pointed at; "Canvas" is the whole screen.
  std::string progressionControl;    ///< The button whose release passes the step.
  std::string tag;                   ///< The localisation key of the step's text.
  /// Once passed, the next step of a manually run track shows at once.
  bool autoprogresses = false;
  TutorialFunctions function = TutorialFunctions::none;
  bool positionUpdated = true;  ///< The dialog follows the control every frame.
  int videoTutorialIndex = -1;  ///< The thumbnail clip of the dialog; -1 for none.

  TutorialEntry() = default;
  TutorialEntry(ProgressionType progressionType, bool completed, bool showArrow, UIStates uistate,
                std::string control, std::string progressionControl, std::string tag,
                bool autoprogresses = false, TutorialFunctions function = TutorialFunctions::none,
                bool positionUpdated = true, int tutorialVideoClip = -1)
      : progressionType(progressionType),
        completed(completed),
        showArrow(showArrow),
        uistate(uistate),
        control(std::move(control)),
        progressionControl(std::move(progressionControl)),
        tag(std::move(tag)),
        autoprogresses(autoprogresses),
        function(function),
        positionUpdated(positionUpdated),
        videoTutorialIndex(tutorialVideoClip) {}
};
BOOST_DESCRIBE_STRUCT(TutorialEntry, (),
                      (progressionType, completed, showArrow, uistate, control, progressionControl,
                       tag, autoprogresses, function, positionUpdated, videoTutorialIndex))

/// A named, ordered list of steps.
struct TutorialTrack {
  /// The controller's scan plays an active track by itself.
  bool active = false;
  std::string trackName;  ///< Equals its key in the content.
  std::vector<TutorialEntry> tutorials;

  TutorialTrack() = default;
  TutorialTrack(bool active, std::string trackName, std::vector<TutorialEntry> tutorials)
      : active(active), trackName(std::move(trackName)), tutorials(std::move(tutorials)) {}
};
BOOST_DESCRIBE_STRUCT(TutorialTrack, (), (active, trackName, tutorials))

/// Tracks by name, in the order in which they were added: the scan takes the first active one,
/// and the progress file lists them in this order.
using TutorialTracks = std::vector<std::pair<std::string, TutorialTrack>>;

/// The whole content, built fresh by the constructor: nothing completed but the one step that
/// is built so, and only "intro2" active. It reads the tunables and the device as it builds.
class TutorialProgression {
 public:
  TutorialProgression();

  TutorialTracks tutorialTracks;

  /// Null when there is no track of that name.
  TutorialTrack* Find(std::string_view trackName);

  /// The edit-scene track for the tunable AnimTut; a name of no track when it has another value.
  static std::string GetEditSceneTut();
};
BOOST_DESCRIBE_STRUCT(TutorialProgression, (), (tutorialTracks))

/// The same shape, read back from the progress file without building the content.
struct TutorialProgressionStore {
  TutorialTracks tutorialTracks;
};
BOOST_DESCRIBE_STRUCT(TutorialProgressionStore, (), (tutorialTracks))

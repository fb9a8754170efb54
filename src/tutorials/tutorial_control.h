#pragma once

#include <functional>
#include <string>

#include "app/controller/screen_facet.h"
#include "platform/base/types.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "tutorials/tutorial_model.h"

class Character;
class Script_TutorialDialog;
namespace engine {
class Object;
}
namespace ui {
class RectTransform;
}

/// The tutorials' entry point for every other feature: it runs tracks by name, tests and sets
/// their steps, and each frame shows the first open step of the active track. Tracks are named
/// as in tutorial_model.h; step numbers count from 0, and where an operation says so a negative
/// one counts from the end (-1 is the last step). A bad name or number is reported and changes
/// nothing. The hold that a shown step has on the buttons is ButtonDispatch's `Tutorial()`.
class TutorialControl : public virtual ScreenFacet {
 public:
  /// Shows step 0 of the track now unless it is completed; later steps follow by themselves
  /// where a step auto-progresses. A track whose sequence was cut short goes on at its first step
  /// not passed.
  void RunTutorialOnce(const std::string& name);
  /// Negative numbers count from the end.
  bool CheckForTutorialCompletion(const std::string& trackName, int tutorialNumber);
  /// Negative numbers count from the end. The file keeps it at the next completed step.
  void SetTutorialState(const std::string& trackName, int tutorialNumber, bool state);
  void SetTutorialProgressionState(const std::string& trackName, int tutorialNumber,
                                   ProgressionType type);
  /// Switches every other track off: at most one plays by itself.
  void SetTutorialTrackAutoPlay(const std::string& trackName, bool enable);
  bool DoesTutorialTrackExist(const std::string& trackName);
  /// Whether the track's last step is completed. A track that this content lacks (the long
  /// introduction has no "introBackToView") is not, and is no fault.
  bool IsTrackCompleted(const std::string& trackName);

  /// Shows one step now, when its control is on screen and the screen is in the step's state.
  void DoManualTutorial(const std::string& key, int index);
  /// Opens the dialog on that step, pointing at `target`.
  void DoTutorial(engine::Object& target, TutorialTrack& track, int index);
  /// The track of that name in the live content, or null.
  TutorialTrack* FindTrack(const std::string& trackName);
  /// The step after the last manually shown one.
  void DoNextManualTutorial();

  /// The step shown, or last shown; null before the first.
  const TutorialEntry* GetCurrentTutorial() const;
  /// The middle of the rectangle, in world units.
  static Vec3 GetRectCentroid(const ui::RectTransform& rect);

  /// Passes the step shown.
  void TutorialContinue();
  void TutorialLockProgression(bool state, const std::string& controlName);

  /// Builds the content again with nothing completed, and writes it at once.
  void ResetTutorials();
  /// Marks every step completed and every track inactive, and writes the file.
  void ClearTutorials();

  // The actions that a step runs when it is shown.
  void TutorialTimePosPause();
  void TutorialTimePosPlay();
  void TutorialTimeDown();
  void TutorialTimeUp();
  void TutorialPosePlay();
  void TutorialZeroAnims();
  void TutorialAnimatePlay();

  /// Pulls the character's animation to zero over `time` seconds.
  engine::Routine IEnumBlendAnimToZero(engine::Ref<Character> c, float time);
  /// The same for any animation: `zero` takes the factor of each frame, and answers false once
  /// there is nothing left to blend.
  static engine::Routine BlendToZero(std::function<bool(float)> zero, float time);
  /// Runs the action of a step that is being shown.
  void RunStepFunction(TutorialFunctions function);
  /// Tells analytics that the user passed step `n` of `count`.
  void ReportTutorialStep(const std::string& trackName, int n, int count);

  /// Whether a step is on screen, and whether it holds the buttons. ButtonDispatch keeps both.
  bool TutorialDisplaying() const;
  bool IsTutorialInProgress() const;

  /// The dialog that shows the steps; null before the scene is built.
  Script_TutorialDialog* GetTutorialDialog() const { return tutorialDialog.Get(); }
  /// The last manually shown track, and its step.
  const std::string& GetCurrentTutorialTag() const { return currentTutorialTag; }
  int GetCurrentTutorialIndex() const { return currentTutorialIndex; }

  /// Counts a touch of the puppet, or of an emoji, since the last reset, and gives the count.
  int CountPoseTouch() { return ++poseTouchesForTutorial; }
  int CountEmojiTouch() { return ++emojiTouchesForTutorial; }
  int GetPoseTouches() const { return poseTouchesForTutorial; }
  /// The tutorials start again: so do their counts of touches.
  void ForgetTouches() { poseTouchesForTutorial = emojiTouchesForTutorial = 0; }

  /// The setting that lets a run start as if the user had passed every tutorial, as scripts and
  /// tests of other screens do; the progress file is then left alone.
  static constexpr char ShowSetting[] = "tutorials.show";

 protected:
  void Build();
  void Initialize();

 private:
  void ScanActiveTrack();
  void HideOutOfStateStep();
  void StartBlendToZero();
  void PassAllInMemory();

  int _tutorialUpdates = 0;

  engine::Ref<Script_TutorialDialog> tutorialDialog;
  std::string currentTutorialTag;  ///< The last manually shown track.
  int currentTutorialIndex = 0;    ///< And its step.
  bool tutorialLocksProgression = false;
  /// Touches of the puppet and of the emoji since the last reset.
  int poseTouchesForTutorial = 0;
  int emojiTouchesForTutorial = 0;
};

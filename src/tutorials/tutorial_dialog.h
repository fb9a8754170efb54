// The tutorial overlay: one step at a time over the live screen, a card of text beside the step's
// control with a pointer at it, and the user's progress in "tutorial_progress.wtp". Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tutorials/tutorial_model.h"

class FingerIndicator;
class Script_ProceduralAnimate;
struct TutorialGate;
namespace media {
class VideoPlayer;
}

/// Shows a step: a card with its text (and a thumbnail clip for some), a bobbing arrow or a pulsing
/// hand at the control, a vignette that dims the rest of the screen, and the continue button
/// "TutorialContinue" for the steps that wait for it, with a clear block that swallows every
/// other touch. It sits on a child of the overlay's root; showing it means activating that root.
///
/// It owns the live content. The screen controller's TutorialControl decides what to show and
/// keeps the buttons' TutorialGate, which this fills in.
class Script_TutorialDialog : public engine::Component {
 public:
  using InputCallback = std::function<void()>;

  /// The overlay, hidden, as the last child of `layer`, which covers the screen.
  static Script_TutorialDialog& Build(engine::Object& layer);

  // The content and the progress file

  /// Builds the content and takes the stored progress into it. Once, before the first step.
  void Initialize();
  /// The live content; valid from Initialize on. A reset replaces it.
  TutorialProgression& Content() { return *tp; }
  /// Writes the live content. A failure is logged, and the next save tries again.
  void SaveTutorials();
  /// Builds the content again with nothing completed, and writes it at once.
  void ResetTutorials();
  /// Takes the stored `completed` flags into the built content (see the source for the rules).
  void ReadTutorialProgressionStore();
  static void MergeProgress(TutorialProgression& built, const TutorialProgressionStore& stored);
  /// "tutorial_progress.wtp" in the persistent-data folder.
  static Path GetDataPath();
  /// Deletes the file, if any.
  static void ClearDataFile();

  // Steps

  /// Shows step `index` of `track` over `target`, or does nothing when that step already shows.
  /// `fnInputFunction` runs once when the step is passed.
  void SetTutorial(engine::Object& target, TutorialTrack& track, int index,
                   InputCallback fnInputFunction);
  /// Passes the step shown, once the dismiss wait is over: it is completed and saved, and the
  /// next step of a manually run track may follow.
  void Confirm();
  /// Takes the step off the screen without passing it; it shows again when asked again.
  void HideCurrentTutorial();

  /// The step shown, or last shown; null before the first.
  const TutorialEntry* GetCurrentTutorial() const { return _currentTutorial; }
  const TutorialTrack* GetCurrentTrack() const { return _currentTutorialTrack; }
  /// Seconds left of the dismiss wait; below 0 once a step can be passed.
  float GetTutorialTime() const { return _timeSinceShow; }
  /// Whether a step on this control would wait: the touch that it asks for cannot reach the
  /// control, whose middle lies under something else, such as a dialog that the user has first to
  /// close or a bar over a face that the photo has been moved under.
  bool WouldWait(const TutorialEntry& step, engine::Object& control) const;
  /// Whether a step is on screen.
  bool IsShowing() const { return _isShowing; }

  /// For a device that cannot spare the clips: the thumbnails never show.
  void DestroyVideoPlayer();
  /// The object whose activity shows and hides the overlay.
  engine::Object& OverlayRoot() const { return *Owner().Parent(); }

  // The look, which Build makes

  engine::Ref<ui::Text> dialogText;
  engine::Ref<engine::Object> arrowTrans;  ///< Turns toward the control; its child is the arrow.
  engine::Ref<Script_ProceduralAnimate> arrowAnim, dialogAnim;
  engine::Ref<ui::RectTransform> dialogTrans;  ///< The card.
  engine::Ref<ui::Image> dialogImage;          ///< Its rim.
  engine::Ref<ui::Image> dialogBox;            ///< Its ground.
  engine::Ref<ui::Image> backgroundBlock;
  engine::Ref<engine::Object> continueButton;
  engine::Ref<ui::Image> continueButtonBackground;
  engine::Ref<ui::Text> continueButtonText;
  Color continueButtonColor, continueButtonTextColor;
  Color completedButtonColor, completedButtonTextColor;
  engine::Ref<engine::Object> fingerIndicator;
  engine::Ref<FingerIndicator> finger;
  engine::Ref<ui::Image> vignette;
  engine::Ref<media::VideoPlayer> videoPlayer;
  engine::Ref<ui::Image> videoImage;
  std::vector<std::string> TutorialVideos;  ///< Thumbnail clips by videoTutorialIndex.

  /// The smallest move of a control, in canvas units, that moves the pointer after it.
  float _minDist = 0.5f;
  /// What the user is watching, in the world, which the card leaves in view if it can: the mouth
  /// of the face being posed. Nothing while there is nothing to watch.
  std::function<std::optional<Rect>()> keepClear = [] { return std::nullopt; };
  /// What a pointer keeps off besides the texts, in the world: the captions, which are meshes and
  /// no texts.
  std::function<std::vector<Rect>()> alsoAvoid = [] { return std::vector<Rect>(); };

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void ShowThumbnail(const TutorialEntry& step);
  void ShowPointer(const TutorialEntry& step);
  void ChooseVignette(const TutorialEntry& step);
  void RunFunction(TutorialFunctions function);
  void Withdraw();
  void ForgetSteps();

  // Placement, in the overlay's space: canvas units from the middle of the screen, y up.
  void Place();
  void SetRectTrans(bool always);
  void SetSimpleTrans();
  void PlaceAround(Vec2 target, Vec2 targetHalfSize, float gap, bool always);
  Vec2 KeepOnScreen(Vec2 position, Vec2 pivot, Vec2 screen) const;
  /// The card's place, moved above or below what the user watches if it would cover it.
  Vec2 LeaveInView(Vec2 position, Vec2 pivot, Vec2 screen) const;
  /// Where a pointer points, and the way that it comes from there, a unit vector.
  struct Approach {
    Vec2 tip, from;
  };
  Approach ClearApproach(Vec2 target, Vec2 targetHalfSize, Vec2 preferred, const Rect& card,
                         Vec2 screen) const;
  std::vector<Rect> TextsInSight() const;
  Rect ArrowReachFrom(Vec2 target, Vec2 targetHalfSize, Vec2 from) const;
  Rect HandReachFrom(Vec2 target, Vec2 from) const;
  void CentreBox();
  void FollowWithVignette();
  Vec2 ToOverlay(Vec3 world) const;

  void WatchInput();
  /// Changes the buttons' TutorialGate, when the main scene has buttons.
  void ChangeGate(const std::function<void(TutorialGate&)>& change) const;

  std::unique_ptr<TutorialProgression> tp;
  engine::Ref<ScreenFacet> _im;  ///< The screen controller.
  InputCallback _fnInputCallback;
  engine::Ref<ui::RectTransform> _rectTrans;
  engine::Ref<engine::Object> _simpleTrans;
  engine::Ref<engine::Object> controlObject;
  TutorialEntry* _currentTutorial = nullptr;
  TutorialTrack* _currentTutorialTrack = nullptr;
  VignetteState _vignetteState = VignetteState::hidden;
  float _timeSinceShow = 0;
  float _controlCoveredFor = 0;  ///< Seconds.
  bool buttonWasDown = false;
  bool _isShowing = false;
  int drawDelayFrameCounter = 0;
  float _buttonFlashScale = 1;
};

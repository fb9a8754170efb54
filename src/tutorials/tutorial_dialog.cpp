#include "tutorials/tutorial_dialog.h"

#include <cmath>
#include <limits>

#include "app/controller/screen_frame.h"
#include "app/kit/button_handler.h"
#include "app/kit/button_host.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/stored_file.h"
#include "platform/base/maths.h"
#include "platform/base/package.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "platform/media/playback/video_player.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "tuning/record/tunables.h"
#include "tutorials/clips.h"
#include "tutorials/pointer_animation.h"
#include "tutorials/tutorial_control.h"

namespace Time = engine::Time;
namespace Align = ui::Align;
using namespace kit;

namespace {

constexpr char DataFileName[] = "tutorial_progress.wtp";
constexpr QV::Storage::Flags DataFileFlags = QV::Storage::Flags::CompressedFast;

// Placement, in canvas units
constexpr float BoxGap = 60;  ///< Between the control and the card.
constexpr float NoVignetteGapShare = 0.45f;
/// Where the card's pivot goes across, from the left edge of the screen to the right.
constexpr float LeftPivot = -0.1f, RightPivot = 1;
constexpr float RadiansToDegrees = 57.29578f;
constexpr float ArrowTurn = 90, HandTurn = 180;  // The arrow is drawn pointing down, the hand up.
constexpr float ScreenMargin = 24;               ///< Keeps the card off the edges.
constexpr float WatchedMargin = 16;              ///< Between the card and what the user watches.

// Per frame
constexpr int DrawDelayFrames = 2;  ///< The card shows once its layout has settled.
constexpr float VideoFadeRate = 1.6f;
constexpr float ButtonColorRate = 4;
constexpr float ButtonFlashScale = 1.1f, ButtonFlashSettleRate = 7;
constexpr float VignetteScale = 25;

// The look
constexpr float CardWidth = 560;
constexpr float ArrowSize = 88;
constexpr Color PointerShadow = Rgb(0x000000, 0.55f);
constexpr Vec2 ShadowOffset{2, -3};
constexpr float ArrowStandOff = 12;  ///< Between the arrow's tip and the control.
constexpr float HandArtSize = 300;   ///< Before the pulse scales it to about a third.
/// The tip of the finger is the pointer's point; the art's middle lies this far from it.
constexpr Vec2 HandArtOffset{HandArtSize * 0.06f, -HandArtSize * 0.3f};
// Of the pointers' art, the share across that their glyphs fill.
constexpr float ArrowInk = 2.0f / 3, HandInk = 0.85f;
/// The turns away from the way from the middle of the screen that a pointer tries, in degrees.
constexpr float ApproachTurns[] = {0, 45, -45, 90, -90, 135, -135, 180};
/// Where the hand's finger may rest instead of the control's middle: this share of the way to
/// the control's edge, so that it points past the control's label at its icon or its end.
constexpr float OffMiddleTip = 0.6f;
/// How far the hand reaches from the point of its finger, at its largest.
constexpr float HandReach = HandArtSize * 0.4f * 0.5f;
/// A step bound to a control that something else covers this long withdraws, so that the user can
/// close what lies over it: a dialog that opened just before the step came, as a sample played.
/// Less than this is a control on its way, or a panel on its way off.
constexpr float CoveredPatience = 0.5f;
constexpr float VignetteSize = 128;  ///< Before it is scaled up.
constexpr float VignetteDim = 0.66f;
constexpr float ClearRadius = 0.045f, DimRadius = 0.11f;  // Of the vignette, in its sizes.
constexpr int VignettePixels = 512;
// How the card and the arrow move: canvas units, shares of their size, radians a second.
constexpr float CardDrift = 6, CardBreath = 0.006f, CardDriftRate = 1.6f;
constexpr float ArrowBob = 12, ArrowBreath = 0.06f, ArrowBobRate = 5;

// clang-format off
constexpr Color ContinueColor      = Theme::Accent;
constexpr Color ContinueTextColor  = Theme::OnAccent;
constexpr Color CompletedColor     = Theme::Success;
constexpr Color CompletedTextColor = Theme::Ground;
// clang-format on

bool IsContinueBound(ProgressionType type) { return !IsControlBound(type); }

bool HasNoVignette(ProgressionType type) {
  return type == ProgressionType::continuesNoVignette ||
         type == ProgressionType::blockOnControlNoVignette;
}

/// Clear in the middle, dim toward the rim, and dim all over the rim, so that scaled up it dims
/// the whole screen but for a round window.
render::TexturePtr VignetteTexture() {
  static const render::TexturePtr texture = [] {
    Picture picture(VignettePixels, VignettePixels);
    const float middle = (VignettePixels - 1) / 2.0f;
    for (int y = 0; y < VignettePixels; ++y) {
      for (int x = 0; x < VignettePixels; ++x) {
        const float radius = glm::length(Vec2(x - middle, y - middle)) / VignettePixels;
        const float t = glm::clamp((radius - ClearRadius) / (DimRadius - ClearRadius), 0.0f, 1.0f);
        const float alpha = VignetteDim * t * t * (3 - 2 * t);
        picture.At(x, y) = {0, 0, 0, static_cast<std::uint8_t>(std::lround(alpha * 255))};
      }
    }
    return std::make_shared<render::Texture>(std::move(picture));
  }();
  return texture;
}

/// How far from the control's middle its edge lies, going `from` it.
float ToEdge(Vec2 halfSize, Vec2 from) {
  return std::min(from.x != 0 ? halfSize.x / std::abs(from.x) : 1e9f,
                  from.y != 0 ? halfSize.y / std::abs(from.y) : 1e9f);
}

bool Within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x &&
         inner.Max().y <= outer.Max().y;
}

float OverlapArea(const Rect& a, const Rect& b) {
  const Vec2 size = glm::min(a.Max(), b.Max()) - glm::max(a.Min(), b.Min());
  return size.x > 0 && size.y > 0 ? size.x * size.y : 0;
}

Node Pointer(std::string name, const Node& art) {
  return Box(std::move(name), {art}).Size(0).Pin(Align::Center);
}

}  // namespace

// Building

Script_TutorialDialog& Script_TutorialDialog::Build(engine::Object& layer) {
  const auto target = std::make_shared<render::RenderTexture>(Clips::ThumbnailSize);
  const Vec2 clipSize = Clips::ThumbnailSize;
  const Node video = Photo("TutorialVideo", {.texture = target}).Size(clipSize.x, clipSize.y);
  video.Find<ui::Image>().cornerRadius = Theme::SmallRadius;
  auto& player = video.Object().Add<media::VideoPlayer>();
  player.target = target;
  player.looping = true;
  player.muted = true;

  const Node text = Label("DialogText", "", Theme::Message).Align(Align::Center);
  const Node button = Dispatched(Button("TutorialContinue", "", ButtonStyle::Primary));
  const Node card = Column("DialogBox", {video, text, button})
                        .Width(CardWidth)
                        .Padding(ui::Insets::Symmetric(Theme::Margin, Theme::Margin - Theme::Tight))
                        .Spacing(Theme::Gap + Theme::Tight)
                        .Align(Align::Center)
                        .Background(Theme::Surface, Theme::CardRadius)
                        .Add({Border("Rim", Theme::Hairline, Theme::CardRadius)})
                        .Pin(Align::Center)
                        .With<Script_ProceduralAnimate>();

  const Node arrowArt =
      Box("ArrowArt", {Icon("Shadow", "arrow_downward", PointerShadow)
                           .Size(ArrowSize)
                           .Pin(Align::Center, ShadowOffset),
                       Icon("Arrow", "arrow_downward", Theme::Ink).Size(ArrowSize)})
          .Size(ArrowSize)
          .Pin(Align::Center);
  const Node arrow = Pointer("TutorialArrow", arrowArt).With<Script_ProceduralAnimate>();
  const Node ripple =
      Shape("Ripple", Theme::Ink, Theme::Round).Size(HandArtSize).Pin(Align::Center);
  ripple.Find<ui::Image>().strokeWidth = 10;
  const Node handShadow = Icon("Shadow", "touch_app", PointerShadow)
                              .Size(HandArtSize)
                              .Pin(Align::Center, HandArtOffset + ShadowOffset * 3.0f);
  const Node handArt =
      Icon("Hand", "touch_app", Theme::Ink).Size(HandArtSize).Pin(Align::Center, HandArtOffset);
  const Node hand = Pointer("FingerIndicator", Box("Art", {ripple, handShadow, handArt}).Size(0))
                        .With<FingerIndicator>();

  const Node vignette = Photo("Vignette", {.texture = VignetteTexture()})
                            .Size(VignetteSize)
                            .Pin(Align::Center)
                            .CatchesTouches(false);
  const Node block = Shape("BackgroundBlock", Theme::Clear).Stretch();

  const Node dialogObject = Box("TutorialDialog").Stretch();
  Box("TutorialOverlay", {block, vignette, hand, arrow, card, dialogObject})
      .Stretch()
      .Hidden()
      .In(layer);

  // The card drifts, and the arrow bobs along its own length, toward the control and back.
  auto& drift = card.Find<Script_ProceduralAnimate>();
  drift.bobAmplitude = {0, CardDrift, 0};
  drift.bobTimeScale = Vec3(CardDriftRate);
  drift.scaleAmplitude = {CardBreath, CardBreath, 0};
  drift.scaleTimeScale = Vec3(CardDriftRate);
  auto& bob = arrow.Find<Script_ProceduralAnimate>();
  bob.bobAmplitude = {0, ArrowBob, 0};
  bob.bobTimeScale = Vec3(ArrowBobRate);
  bob.scaleAmplitude = {ArrowBreath, ArrowBreath, 0};
  bob.scaleTimeScale = Vec3(ArrowBobRate);

  auto& dialog = dialogObject.Object().Add<Script_TutorialDialog>();
  dialog.dialogText = text.Find<ui::Text>();
  dialog.dialogTrans = card.Transform();
  dialog.dialogAnim = card.Find<Script_ProceduralAnimate>();
  dialog.dialogBox = card.Object().Get<ui::Image>();
  dialog.dialogImage = card.Object().FindDescendant("Rim")->Get<ui::Image>();
  dialog.arrowTrans = arrow.Object();
  dialog.arrowAnim = arrow.Find<Script_ProceduralAnimate>();
  dialog.backgroundBlock = block.Find<ui::Image>();
  dialog.continueButton = button.Object();
  dialog.continueButtonBackground = button.Object().Get<ui::Image>();
  dialog.continueButtonText = button.Find<ui::Text>();
  dialog.continueButtonColor = ContinueColor;
  dialog.continueButtonTextColor = ContinueTextColor;
  dialog.completedButtonColor = CompletedColor;
  dialog.completedButtonTextColor = CompletedTextColor;
  dialog.fingerIndicator = hand.Object();
  dialog.finger = hand.Find<FingerIndicator>();
  dialog.finger->handImage = handArt.Find<ui::Image>();
  dialog.finger->ripple = ripple.Find<ui::Image>();
  dialog.vignette = vignette.Find<ui::Image>();
  dialog.videoPlayer = player;
  dialog.videoImage = video.Find<ui::Image>();
  dialog.TutorialVideos.assign(Clips::TutorialThumbnails.begin(), Clips::TutorialThumbnails.end());

  for (const Node& still : {text, handArt, handShadow, ripple, vignette}) {
    still.CatchesTouches(false);
  }
  for (engine::Object& art : arrowArt.Object().Children()) Node(art).CatchesTouches(false);
  return dialog;
}

// Showing a step

void Script_TutorialDialog::SetTutorial(engine::Object& target, TutorialTrack& track, int index,
                                        InputCallback fnInputFunction) {
  TutorialEntry& step = track.tutorials.at(index);
  // The scan asks again every frame.
  if (&step == _currentTutorial && _isShowing) return;
  // A step that is replaced unpassed lets go of the buttons, as a hidden one does.
  if (_isShowing) Withdraw();
  OverlayRoot().SetActive(true);
  _im = ScreenFacet::Current();

  ShowThumbnail(step);
  controlObject = target;
  dialogImage->SetEnabled(false);
  dialogBox->SetEnabled(false);
  drawDelayFrameCounter = 0;
  _controlCoveredFor = 0;
  fingerIndicator->SetActive(false);
  continueButton->SetActive(IsContinueBound(step.progressionType));

  if (IsControlBound(step.progressionType)) {
    fingerIndicator->SetActive(true);
    fingerIndicator->SetPosition(target.Position());
    vignette->Owner().SetActive(step.progressionType != ProgressionType::blockOnControlNoVignette);
  } else {
    const bool done = step.progressionType == ProgressionType::completed ||
                      step.progressionType == ProgressionType::hold;
    continueButtonText->text = Localizer::LocalizeString(done ? "Done!" : "Continue");
    continueButtonText->color = done ? completedButtonTextColor : continueButtonTextColor;
    continueButtonBackground->color = done ? completedButtonColor : continueButtonColor;
  }

  _currentTutorialTrack = &track;
  ChangeGate([&](TutorialGate& gate) {
    gate.tutorialDisplaying = true;
    gate.progressionControl = step.progressionControl;
    gate.confirm = [dialog = engine::Ref(this)] {
      if (dialog) dialog->Confirm();
    };
  });
  backgroundBlock->SetEnabled(IsContinueBound(step.progressionType));

  _currentTutorial = &step;
  _isShowing = true;
  _timeSinceShow = Tuner::Data.TutorialDismissWaitTime;
  ShowPointer(step);
  _fnInputCallback = std::move(fnInputFunction);
  dialogText->text = Localizer::LocalizeString(step.tag);
  ScreenFrame::RebuildUIForLayout(*dialogTrans);

  _rectTrans = target.Get<ui::RectTransform>();
  _simpleTrans = _rectTrans ? nullptr : &target;
  ChooseVignette(step);
  if (_rectTrans) {
    SetRectTrans(true);
  } else {
    SetSimpleTrans();
  }
  CentreBox();
  RunFunction(step.function);
}

void Script_TutorialDialog::ShowThumbnail(const TutorialEntry& step) {
  if (!videoPlayer) return;
  const int clip = step.videoTutorialIndex;
  const bool shows = clip >= 0 && clip < static_cast<int>(TutorialVideos.size()) &&
                     !Tuner::Data.HideTutorialThumbnailVideos && Perf::GetShowTutThumbnailVideos();
  videoPlayer->Owner().SetActive(shows);
  if (!shows) return;
  videoImage->color = {0, 0, 0, 1};
  videoPlayer->SetSource(AssetPath(TutorialVideos[clip]));
  videoPlayer->Play();
}

void Script_TutorialDialog::ShowPointer(const TutorialEntry& step) {
  // A step that waits for a control always shows which: the user has no other way on.
  const bool controlBound = IsControlBound(step.progressionType);
  fingerIndicator->SetActive(controlBound);
  arrowTrans->SetActive(!controlBound && step.showArrow);
}

void Script_TutorialDialog::ChooseVignette(const TutorialEntry& step) {
  using enum VignetteState;
  const ProgressionType type = step.progressionType;
  if (fingerIndicator->IsActiveSelf()) {
    _vignetteState = type == ProgressionType::blockOnControl ? trackHand : hidden;
  } else if (arrowTrans->IsActiveSelf()) {
    _vignetteState = HasNoVignette(type) ? hidden : trackArrow;
  } else {
    _vignetteState = HasNoVignette(type) ? hidden : trackText;
  }
  vignette->Owner().SetActive(_vignetteState != hidden);
  if (_vignetteState != hidden) vignette->Owner().SetLocalScale(Vec3(VignetteScale));
}

void Script_TutorialDialog::RunFunction(TutorialFunctions function) {
  if (function == TutorialFunctions::none) return;
  if (auto* control = FindScreen<TutorialControl>()) control->RunStepFunction(function);
}

// Placement

void Script_TutorialDialog::Place() {
  if (_rectTrans) {
    SetRectTrans(false);
  } else if (_simpleTrans) {
    SetSimpleTrans();
  }
}

void Script_TutorialDialog::SetRectTrans(bool always) {
  const ui::RectTransform& target = *_rectTrans;
  const std::array<Vec3, 4> corners = target.WorldCorners();
  const Vec2 min = ToOverlay(corners[0]), max = ToOverlay(corners[2]);
  const float share =
      _currentTutorial->showArrow ? 1
      : _currentTutorial->progressionType == ProgressionType::blockOnControlNoVignette
          ? NoVignetteGapShare
          : 1;
  PlaceAround((min + max) / 2.0f, glm::abs(max - min) / 2.0f, BoxGap * share, always);
}

void Script_TutorialDialog::SetSimpleTrans() {
  PlaceAround(ToOverlay(_simpleTrans->Position()), {}, BoxGap, true);
}

/// The card goes above a control in the lower half of the screen and below one in the upper half,
/// and leans away from the nearer side; the pointers turn from the middle of the screen toward it.
void Script_TutorialDialog::PlaceAround(Vec2 target, Vec2 targetHalfSize, float gap, bool always) {
  const Vec2 screen = ui::RectTransform::Of(OverlayRoot()).Size();
  const float height = std::max(dialogTrans->Height(), 1.0f);
  // Clear of the control's own edge, and of the pointer between them.
  const float pointer = arrowTrans->IsActiveSelf()        ? ArrowStandOff + ArrowSize
                        : fingerIndicator->IsActiveSelf() ? HandReach
                                                          : 0;
  const float clearance = gap + targetHalfSize.y + pointer;

  Vec2 pivot{Lerp(LeftPivot, RightPivot, target.x / screen.x + 0.5f),
             target.y < 0 ? -clearance / height : 1 + clearance / height};
  if (_currentTutorial->control == "Canvas") pivot = Align::Center;
  dialogTrans->SetPivot(pivot);

  const Vec3 base(target, 0);
  if (!always && glm::distance(arrowAnim->GetPos(), base) <= _minDist) return;
  const Vec2 cardAt = LeaveInView(KeepOnScreen(target, pivot, screen), pivot, screen);
  const Vec2 cardSize = dialogTrans->Size();
  const Rect card =
      Rect::FromCorners(cardAt - pivot * cardSize, cardAt + (1.0f - pivot) * cardSize);
  // The pointers come from the middle of the screen, unless they would cover a text on the way.
  const Vec2 fromMiddle = glm::length(target) > 0 ? -glm::normalize(target) : Vec2(0, -1);
  const auto [tip, from] = ClearApproach(target, targetHalfSize, fromMiddle, card, screen);

  const float angle = std::atan2(-from.y, -from.x) * RadiansToDegrees + ArrowTurn;
  arrowTrans->SetLocalRotation(glm::angleAxis(glm::radians(angle), Vec3(0, 0, 1)));
  fingerIndicator->SetLocalRotation(glm::angleAxis(glm::radians(angle + HandTurn), Vec3(0, 0, 1)));
  // The arrow's tip stops short of the control's edge.
  arrowTrans->Child(0).SetLocalPosition(
      {0, ToEdge(targetHalfSize, from) + ArrowStandOff + ArrowSize / 2, 0});

  arrowAnim->SetPos(base);
  dialogAnim->SetPos(Vec3(cardAt, 0));
  fingerIndicator->SetLocalPosition(Vec3(tip, 0));
  FollowWithVignette();
}

/// Where the card's pivot may go so that all of the card stays on the screen.
Vec2 Script_TutorialDialog::KeepOnScreen(Vec2 position, Vec2 pivot, Vec2 screen) const {
  const Vec2 size = dialogTrans->Size();
  const Vec2 low = -screen / 2.0f + ScreenMargin + pivot * size;
  const Vec2 high = screen / 2.0f - ScreenMargin - (1.0f - pivot) * size;
  return glm::clamp(position, low, glm::max(low, high));
}

/// Of the ways to the control, the one whose pointer touches the fewest texts, caption areas and
/// the card, then covers the least of them, and stays on the screen; of equals, the nearest to
/// `preferred`. The hand's finger may rest off the control's middle, toward an edge, where the
/// control's own label is not.
Script_TutorialDialog::Approach Script_TutorialDialog::ClearApproach(
    Vec2 target, Vec2 targetHalfSize, Vec2 preferred, const Rect& card, Vec2 screen) const {
  const bool hand = fingerIndicator->IsActiveSelf();
  if (!hand && !arrowTrans->IsActiveSelf()) return {target, preferred};
  std::vector<Rect> texts = TextsInSight();
  for (const Rect& area : alsoAvoid()) {
    texts.push_back(
        Rect::FromCorners(ToOverlay(Vec3(area.Min(), 0)), ToOverlay(Vec3(area.Max(), 0))));
  }
  texts.push_back(card);
  std::vector<Vec2> tips{target};
  if (hand) {
    for (const Vec2& toward : {Vec2(0, 1), Vec2(0, -1), Vec2(-1, 0), Vec2(1, 0)}) {
      tips.push_back(target + toward * targetHalfSize * OffMiddleTip);
    }
  }
  const Rect onScreen = Rect::FromCorners(-screen / 2.0f, screen / 2.0f);
  Approach best{target, preferred};
  std::pair<int, float> least{std::numeric_limits<int>::max(), 0.0f};
  for (const Vec2& tip : tips) {
    for (const float turn : ApproachTurns) {
      const float c = std::cos(glm::radians(turn)), n = std::sin(glm::radians(turn));
      const Vec2 from{c * preferred.x - n * preferred.y, n * preferred.x + c * preferred.y};
      const Rect reach =
          hand ? HandReachFrom(tip, from) : ArrowReachFrom(tip, targetHalfSize, from);
      if (!Within(reach, onScreen)) continue;
      std::pair<int, float> covered{0, 0.0f};
      for (const Rect& text : texts) {
        const float area = OverlapArea(reach, text);
        covered.first += area > 0;
        covered.second += area;
      }
      if (covered < least) {
        least = covered;
        best = {tip, from};
      }
      if (covered.first == 0) return best;
    }
  }
  return best;
}

/// Where the glyphs of the texts on the screen lie, but for the tip's own.
std::vector<Rect> Script_TutorialDialog::TextsInSight() const {
  std::vector<Rect> texts;
  const engine::Object& overlay = OverlayRoot();
  const auto note = [&](const ui::Graphic& graphic, const ui::Surroundings& around) {
    const auto* label = dynamic_cast<const ui::Text*>(&graphic);
    if (!label || around.alpha <= 0 || label->color.a <= 0 || label->text.empty() ||
        label->Owner().IsWithin(overlay)) {
      return;
    }
    if (const std::optional<Rect> ink = label->InkBox()) {
      texts.push_back(
          Rect::FromCorners(ToOverlay(Vec3(ink->Min(), 0)), ToOverlay(Vec3(ink->Max(), 0))));
    }
  };
  for (const ui::Canvas* canvas : ui::Canvas::AllActive()) ui::VisitGraphics(canvas->Owner(), note);
  return texts;
}

/// The box that the arrow's glyph sweeps as it bobs and breathes, coming from `from`.
Rect Script_TutorialDialog::ArrowReachFrom(Vec2 target, Vec2 targetHalfSize, Vec2 from) const {
  const Vec2 middle =
      target + from * (ToEdge(targetHalfSize, from) + ArrowStandOff + ArrowSize / 2);
  const float half = ArrowInk * ArrowSize / 2 * (1 + ArrowBreath);
  const Vec2 reach = half * Vec2(std::abs(from.x) + std::abs(from.y)) + ArrowBob * glm::abs(from);
  return Rect::FromCorners(middle - reach, middle + reach);
}

/// The box of the hand at its largest pulse, its finger on the control and its palm toward `from`.
Rect Script_TutorialDialog::HandReachFrom(Vec2 target, Vec2 from) const {
  const float scale = finger ? finger->maxScale : 1;
  const Vec2 across{-from.y, from.x};
  const Vec2 middle = target + scale * (HandArtOffset.x * across - HandArtOffset.y * from);
  const float half = HandInk * HandArtSize / 2 * scale;
  const Vec2 reach = half * Vec2(std::abs(from.x) + std::abs(from.y));
  return Rect::FromCorners(middle - reach, middle + reach);
}

void Script_TutorialDialog::CentreBox() {
  if (_currentTutorial->showArrow ||
      _currentTutorial->progressionType == ProgressionType::blockOnControlNoVignette) {
    return;
  }
  dialogTrans->SetPivot(Align::Center);
  const Vec2 at = LeaveInView({}, Align::Center, ui::RectTransform::Of(OverlayRoot()).Size());
  dialogAnim->SetPos(Vec3(at, 0));
  dialogTrans->Owner().SetLocalPosition(Vec3(at, 0));
  FollowWithVignette();
}

Vec2 Script_TutorialDialog::LeaveInView(Vec2 position, Vec2 pivot, Vec2 screen) const {
  const std::optional<Rect> watched = keepClear();
  if (!watched) return position;
  const Vec2 low = ToOverlay(Vec3(watched->Min(), 0)) - Vec2(WatchedMargin);
  const Vec2 high = ToOverlay(Vec3(watched->Max(), 0)) + Vec2(WatchedMargin);
  const Vec2 size = dialogTrans->Size();
  const Vec2 bottomLeft = position - pivot * size;
  const Rect card{bottomLeft.x, bottomLeft.y, size.x, size.y};
  if (!card.Overlaps(Rect::FromCorners(low, high))) return position;
  // Above it where the card fits there, else below it.
  const float top = screen.y / 2 - ScreenMargin;
  if (high.y + size.y <= top) return {position.x, high.y + pivot.y * size.y};
  return {position.x, low.y - (1 - pivot.y) * size.y};
}

void Script_TutorialDialog::FollowWithVignette() {
  engine::Object* anchor = nullptr;
  switch (_vignetteState) {
    case VignetteState::trackHand:
      anchor = fingerIndicator.Get();
      break;
    case VignetteState::trackArrow:
      anchor = &arrowTrans->Child(0);
      break;
    case VignetteState::trackText:
      anchor = &continueButtonText->Owner();
      break;
    case VignetteState::hidden:
      return;
  }
  vignette->Owner().SetLocalPosition(Vec3(ToOverlay(anchor->Position()), 0));
}

Vec2 Script_TutorialDialog::ToOverlay(Vec3 world) const {
  return OverlayRoot().InverseTransformPoint(world);
}

// Each frame

void Script_TutorialDialog::Update() {
  if (!_currentTutorial || !_isShowing) return;
  if (++drawDelayFrameCounter >= DrawDelayFrames) {
    dialogImage->SetEnabled(true);
    dialogBox->SetEnabled(true);
  }
  if (videoImage)
    videoImage->color = Lerp(videoImage->color, Color(1), Time::Delta() * VideoFadeRate);
  // The control went away: so does the step, until it is back.
  if (!controlObject || !controlObject->IsActiveInTree()) return Withdraw();
  const bool covered = WouldWait(*_currentTutorial, *controlObject);
  _controlCoveredFor = covered ? _controlCoveredFor + Time::Delta() : 0;
  if (_controlCoveredFor > CoveredPatience) return Withdraw();

  _timeSinceShow -= Time::Delta();
  const ProgressionType type = _currentTutorial->progressionType;
  if (type == ProgressionType::continues || type == ProgressionType::continuesNoVignette) {
    continueButtonBackground->color =
        Lerp(continueButtonBackground->color, continueButtonColor, Time::Delta() * ButtonColorRate);
  } else if (type == ProgressionType::completed) {
    continueButtonBackground->color = Lerp(continueButtonBackground->color, completedButtonColor,
                                           Time::Delta() * ButtonColorRate);
  }
  continueButton->SetLocalScale(Vec3(_buttonFlashScale));
  _buttonFlashScale = Lerp(_buttonFlashScale, 1.0f, Time::Delta() * ButtonFlashSettleRate);

  if (_currentTutorial->positionUpdated) Place();
  CentreBox();
  WatchInput();
}

void Script_TutorialDialog::WatchInput() {
  const engine::Input& input = engine::Input::Current();
  const bool keyWentDown = std::ranges::any_of(input.Keyboard(), [](const auto& event) {
    return std::holds_alternative<engine::KeyPress>(event);
  });
  const auto touches = input.Touches();
  if (keyWentDown || !touches.empty()) buttonWasDown = true;

  ChangeGate([](TutorialGate& gate) { gate.isTutorialInProgress = true; });

  const ProgressionType type = _currentTutorial->progressionType;
  const bool began =
      keyWentDown || (!touches.empty() && touches[0].phase == engine::TouchPhase::Began);
  if (type == ProgressionType::passthrough) {
    ChangeGate([](TutorialGate& gate) { gate.isTutorialInProgress = false; });
    const bool lifting = !touches.empty() && touches[0].phase == engine::TouchPhase::Ended;
    if (!keyWentDown && !lifting && buttonWasDown) {
      Confirm();
      buttonWasDown = false;
    }
  } else if (IsContinueBound(type)) {
    if (began) {
      continueButtonBackground->color = Color(1);
      _buttonFlashScale = ButtonFlashScale;
      Haptic::Play(Haptic::Type::Light);
    }
  } else if (began) {
    finger->FlashHand();
  }
}

// Passing and hiding

void Script_TutorialDialog::Confirm() {
  std::string missing;
  if (!_im) missing += "_im ";
  if (!_currentTutorialTrack) missing += "_currentTutorialTrack ";
  if (_currentTutorialTrack && _currentTutorialTrack->tutorials.empty()) {
    missing += "_currentTutorialTrack.tutorials ";
  }
  if (!_currentTutorial) missing += "_currentTutorial ";
  if (!backgroundBlock) missing += "backgroundBlock ";
  if (!missing.empty()) {
    QV::Report::Error("Null exception in tutorial confirm: " + missing, "NullTutorialConfirm");
    OverlayRoot().SetActive(false);
    return;
  }
  // A second release of the same press, or one after the step went, passes nothing more.
  if (!_isShowing || _timeSinceShow >= 0) return;

  if (videoPlayer) {
    videoPlayer->Stop();
    videoImage->color = {0, 0, 0, 1};
  }
  ChangeGate([](TutorialGate& gate) { gate.isTutorialInProgress = false; });

  TutorialTrack& track = *_currentTutorialTrack;
  TutorialEntry& step = *_currentTutorial;
  const int count = static_cast<int>(track.tutorials.size());
  const int n = static_cast<int>(&step - track.tutorials.data());
  if (n >= count - 1) track.active = false;
  auto* control = FindScreen<TutorialControl>();
  if (n >= 0 && control) control->ReportTutorialStep(track.trackName, n, count);

  const bool autoprogresses = step.autoprogresses;
  if (control) control->TutorialLockProgression(false, step.control);
  backgroundBlock->SetEnabled(false);
  if (_fnInputCallback) {
    std::exchange(_fnInputCallback, nullptr)();
  } else {
    QV::Report::Error("Tutorial callback was null", "TutorialCallbackNull");
  }

  step.completed = true;
  Withdraw();
  SaveTutorials();
  if (autoprogresses && !track.active && control) control->DoNextManualTutorial();
  buttonWasDown = false;
}

void Script_TutorialDialog::HideCurrentTutorial() { Withdraw(); }

/// Whatever way a step leaves the screen, the buttons work again, and the step is set up afresh
/// when it is shown again.
void Script_TutorialDialog::Withdraw() {
  _isShowing = false;
  if (backgroundBlock) backgroundBlock->SetEnabled(false);
  ChangeGate([](TutorialGate& gate) {
    gate.tutorialDisplaying = gate.isTutorialInProgress = false;
    gate.progressionControl.clear();
  });
  if (videoPlayer) videoPlayer->Stop();
  // Also while the scene is taken down, when the root may be gone first.
  if (engine::Object* root = Owner().Parent(); root && root->IsActiveSelf()) root->SetActive(false);
}

void Script_TutorialDialog::OnDisable() {
  if (_isShowing) Withdraw();
}

void Script_TutorialDialog::DestroyVideoPlayer() {
  if (!videoPlayer) return;
  videoPlayer->Owner().Destroy();
  videoPlayer = nullptr;
  videoImage = nullptr;
}

bool Script_TutorialDialog::WouldWait(const TutorialEntry& step, engine::Object& control) const {
  if (!_im || !IsControlBound(step.progressionType)) return false;
  const Vec2 middle = ui::RectTransform::Of(control).ScreenRect().Center();
  // The touches go front to back: whatever comes before the control's own graphics takes them,
  // but for the waits and blockers, which pass by themselves. A control with no graphic at its
  // middle is left to the user to find.
  const ScreenFrame& frame = _im->Facet<ScreenFrame>();
  const auto passes = [&frame](const engine::Object& object) {
    return object.IsWithin(frame.Layer(ScreenLayer::Waiting)) ||
           object.IsWithin(frame.Layer(ScreenLayer::Busy)) ||
           object.IsWithin(frame.Layer(ScreenLayer::Blockers));
  };
  bool covered = false;
  for (const ui::Graphic* graphic : ui::RaycastAll(middle)) {
    const engine::Object& owner = graphic->Owner();
    if (owner.IsWithin(OverlayRoot()) || passes(owner)) continue;
    if (owner.IsWithin(control)) return covered;
    covered = true;
  }
  return false;
}

void Script_TutorialDialog::ChangeGate(const std::function<void(TutorialGate&)>& change) const {
  if (ButtonHost* host = ButtonHost::Current()) host->ChangeTutorial(change);
}

// The content and its file

void Script_TutorialDialog::Initialize() {
  _im = ScreenFacet::Current();
  ForgetSteps();
  tp = std::make_unique<TutorialProgression>();
  ReadTutorialProgressionStore();
}

Path Script_TutorialDialog::GetDataPath() { return host::CurrentFolders().files / DataFileName; }

void Script_TutorialDialog::ClearDataFile() {
  std::error_code error;
  std::filesystem::remove(GetDataPath(), error);
  if (error) Log::Warning("Could not delete the tutorial progress: {}", error.message());
}

void Script_TutorialDialog::SaveTutorials() {
  if (!tp) return;
  try {
    QV::Storage::SaveFile(*tp, GetDataPath(), DataFileFlags);
  } catch (const std::exception& error) {
    // The progress stays in memory, and the next passed step writes it again.
    Log::Warning("Could not save the tutorial progress: {}", error.what());
  }
}

void Script_TutorialDialog::ResetTutorials() {
  ForgetSteps();
  tp = std::make_unique<TutorialProgression>();
  SaveTutorials();
  if (auto* control = FindScreen<TutorialControl>()) {
    control->ForgetTouches();
  }
  ChangeGate([](TutorialGate& gate) { gate.tutorialDisplaying = false; });
}

/// The steps of the content that is about to be replaced.
void Script_TutorialDialog::ForgetSteps() {
  if (_isShowing) Withdraw();
  _currentTutorial = nullptr;
  _currentTutorialTrack = nullptr;
}

void Script_TutorialDialog::ReadTutorialProgressionStore() {
  std::optional<TutorialProgressionStore> stored;
  try {
    stored = QV::Storage::LoadFile<TutorialProgressionStore>(GetDataPath());
  } catch (const std::exception& error) {
    Log::Warning("The tutorial progress cannot be read, and starts again: {}", error.what());
  }
  if (stored) MergeProgress(*tp, *stored);
}

/// Only the `completed` flags come back, matched by the steps' text keys, so that the content may
/// change between versions: a step that the file lacks counts as passed when the step before it
/// was. Everything else is as built.
void Script_TutorialDialog::MergeProgress(TutorialProgression& built,
                                          const TutorialProgressionStore& stored) {
  for (auto& [name, track] : built.tutorialTracks) {
    const auto found =
        std::ranges::find(stored.tutorialTracks, name, &TutorialTracks::value_type::first);
    if (found == stored.tutorialTracks.end()) continue;
    const std::vector<TutorialEntry>& storedSteps = found->second.tutorials;
    std::vector<TutorialEntry>& steps = track.tutorials;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto match = std::ranges::find(storedSteps, steps[i].tag, &TutorialEntry::tag);
      if (match != storedSteps.end()) {
        steps[i].completed = match->completed;
      } else if (i > 0 && steps[i - 1].completed) {
        steps[i].completed = true;
      }
    }
  }
}

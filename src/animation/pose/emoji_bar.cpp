/*
 * Builds a grid of emoji buttons from two asset files and turns touches on them into animation of
 * the puppet. Build loads the list before it lays out the buttons, since the layout reads it, and
 * then has Slide run each frame of the pose screen. In the emoji set Press starts an animation,
 * Drag changes its strength and Release ends it; outside the set the bar stands aside and a click
 * brings the set back. A button's own animation holds the strength, which the mixer is told of and
 * Script_EmojiStrText shows and fades.
 */
#include "animation/pose/emoji_bar.h"

#include <algorithm>
#include <cmath>

#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/widgets.h"
#include "core/csv.h"
#include "platform/base/maths.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

namespace {

constexpr int PerRow = 8;
constexpr float BarMargin = 20;
constexpr float RowGap = 2;
/// A pressed button grows so much.
constexpr float PressedScale = 1.25f;
/// Of the bar's slide, per second.
constexpr float SlideRate = 15;
/// Canvas units of the bar that stay in view outside the emoji set, beyond a button.
constexpr float PeekMargin = 7;
constexpr float ArrivedWithin = 5;
// The limit for a single emoji, shown as 150%; a drag on "clear" stops at 1.
constexpr float MostStrength = 1.5f;
constexpr std::string_view ClearName = "clear";
constexpr std::string_view AlwaysShown = "smile";
/// A strength shows this large, and then eases back to its base look at these rates a second.
constexpr float ShownScale = 1.5f;
constexpr float ShrinkRate = 3, FadeRate = 2;
constexpr float FadedWithin = 0.001f;

}  // namespace

void EmojiBar::Build() {
  LoadEmojiData();
  SetupEmojiBar();
  Facet<FrameLoop>().EachFrame(FrameStep::Screen, {UIStates::Pose}, [this] { Slide(); });
  Facet<ScreenFrame>().onShelvesOff.Add([this] { ClearEmojiBar(); });
}

void EmojiBar::LoadEmojiData() {
  const auto rows = QV::Storage::ReadCSV(AssetPath("Emojis.csv"));
  const auto pictures = QV::Storage::ReadLines(AssetPath("EmojiPictures.txt"));
  if (!rows || !pictures) return Log::Error("The emoji list is missing");
  _pictures = *pictures;
  for (const auto& row : *rows) {
    // A row counts only if it has two cells and the second is an index into _pictures; others are
    // skipped without a message.
    const auto sprite = row.size() == 2 ? ParseNumber<int>(row[1]) : std::nullopt;
    if (sprite && *sprite >= 0 && *sprite < std::ssize(_pictures))
      emojiList.push_back({row[0], *sprite});
  }
}

void EmojiBar::SetupEmojiBar() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  _buttonSize = (frame.GetCanvasWidthHeight().x - BarMargin) / PerRow;
  const TableControls::Dictionary& handles =
      Character::GetHeadset().GetTableControls().GetControlHandleDictionary();

  _buttons.reserve(emojiList.size());
  Nodes rows;
  // Only full rows are laid out: 34 entries make four rows, and the last two get no button.
  for (std::size_t first = 0; first + PerRow <= emojiList.size(); first += PerRow) {
    Nodes buttons;
    for (std::size_t i = first; i < first + PerRow; ++i) {
      const EmojiData& data = emojiList[i];
      const Node strength = Label("Strength", "", Theme::Small).OneLine().Hidden();
      const Node button = Photo(data.name, ui::Sprite::Emoji(_pictures[data.sprite]))
                              .Size(_buttonSize - RowGap)
                              .Add({strength.Pin({0.5f, 1}, {0, 12})});
      button.Find<ui::Image>().catchesTouches = true;
      Script_EmojiStrText& label = strength.Object().Add<Script_EmojiStrText>();
      label.textObject = strength.Find<ui::Text>();
      Button& entry =
          _buttons.emplace_back(Button{data.name, button.Object(), label, std::nullopt});
      try {
        // A failed load leaves play empty: the button is still built and still grows when pressed,
        // but it starts no animation and ignores drags.
        entry.play = EmojiAnimationControl::LoadEmojiAnimation(data.name + "_Play");
      } catch (const std::exception& error) {
        Log::Error("The emoji {} does not load: {}", data.name, error.what());
      }
      if (entry.play) entry.play->SetMasks(handles);
      ui::EventTrigger& trigger = ui::EventTrigger::Of(button.Object());
      trigger.dragsAtOnce = true;
      const std::size_t index = _buttons.size() - 1;
      trigger.onDown.Add([this, index](const ui::PointerEvent& e) { Press(_buttons[index], e); });
      trigger.onUp.Add([this, index](const ui::PointerEvent&) { Release(_buttons[index]); });
      trigger.onClick.Add([this](const ui::PointerEvent&) { Click(); });
      trigger.onDrag.Add([this, index](const ui::PointerEvent& e) { Drag(_buttons[index], e); });
      buttons.push_back(button);
    }
    rows.push_back(Row("EmojiRow", buttons).Spacing(RowGap).Width(PerRow * _buttonSize));
  }
  _emojiBar = Column("EmojiBar", rows)
                  .Spacing(RowGap)
                  .Hidden()
                  .Dock(ui::Align::Bottom)
                  .In(frame.Layer(ScreenLayer::Bars))
                  .Object();
  // Above the tool bar and the timeline.
  ui::RectTransform::Of(*_emojiBar).SetAnchoredPosition({0, 2 * Theme::BarHeight + RowGap});
}

bool EmojiBar::InEmojiSet() const {
  const PoseScreen& pose = Facet<PoseScreen>();
  return pose.GetPuppetControls() &&
         pose.GetPuppetControls()->controlMode == PuppetControls::ControlMode::emoji;
}

void EmojiBar::ShowEmojiBar() {
  if (_emojiBar) _emojiBar->SetActive(true);
}

void EmojiBar::ClearEmojiBar() {
  if (_emojiBar) _emojiBar->SetActive(false);
}

void EmojiBar::SetEmojiVisibleState(bool state) {
  _emojiVisible = state;
  for (const Button& button : _buttons) {
    if (button.name != AlwaysShown) button.object->SetActive(state);
  }
}

void EmojiBar::Slide() {
  if (!_emojiBar || !_emojiBar->IsActiveSelf()) return;
  auto& rect = ui::RectTransform::Of(*_emojiBar);
  const bool emoji = InEmojiSet();
  if (emoji && !_emojiVisible) SetEmojiVisibleState(true);
  // Aside, only the first column shows, at the right edge of the screen.
  const float scale = ScreenFrame::GetMainCanvasScale();
  const float leftEdge =
      static_cast<float>(engine::Screen::Width()) / scale - _buttonSize - PeekMargin;
  Vec2 place = rect.AnchoredPosition();
  // The bar's present left edge is measured on screen, and the target is the position that would
  // bring it to leftEdge. On a canvas 1080 wide a button is (1080 - 20) / 8 = 132.5 and leftEdge
  // 940.5; if the bar at rest starts at 10, the target is 930.5. It stays so while the bar moves,
  // as place.x and the measured edge change together.
  const float target = emoji ? 0 : place.x + leftEdge - rect.ScreenRect().x / scale;
  // The other buttons go only when the bar has all but arrived, so the whole bar is seen to slide;
  // on the way back they show at once, above.
  if (!emoji && _emojiVisible && std::abs(place.x - target) < ArrivedWithin)
    SetEmojiVisibleState(false);
  // At 60 frames a second this covers a quarter of what is left each frame; the cap at 1 keeps a
  // frame longer than 1/15 s from overshooting.
  place.x = std::lerp(place.x, target, std::min(SlideRate * engine::Time::Delta(), 1.0f));
  rect.SetAnchoredPosition(place);
}

void EmojiBar::Press(Button& button, const ui::PointerEvent& event) {
  // Held before the set is checked, so that the puppet's dots do not take this touch even when the
  // bar is aside; Release gives it back in either case.
  Facet<ButtonDispatch>().HoldTouch(true);
  if (!InEmojiSet()) return;
  Facet<OpenScene>().Clock().recording = true;
  Facet<ButtonDispatch>().PlayClick();
  button.initialTouchY = event.position.y;
  if (button.name == ClearName) {
    for (Button& each : _buttons) ShowStrength(each);
  }
  button.object->SetLocalScale(Vec3(PressedScale));
  if (!button.play || button.name == ClearName) return;
  PoseScreen& pose = Facet<PoseScreen>();
  button.play->cadenceScale =
      ComputeCadenceScale(*button.play, Facet<OpenScene>().Clock().GetLoopSampleCount());
  pose.GetPuppetControls()->SetRecord(true);
  pose.GetEmojiAnimController()->AddEmojiAnim(*button.play);
}

void EmojiBar::Release(Button& button) {
  Facet<ButtonDispatch>().HoldTouch(false);
  if (!InEmojiSet()) return;
  button.object->SetLocalScale(Vec3(1));
  if (button.play && button.name != ClearName)
    Facet<PoseScreen>().GetEmojiAnimController()->RemoveEmojiAnim(*button.play);
  for (Button& each : _buttons) {
    if (button.name == ClearName || &each == &button) each.label->Hide();
  }
  // The first expression that the user plays passes the word on emoji, and the puppet's own
  // handles are explained next.
  TutorialControl& tutorials = Facet<TutorialControl>();
  const std::string& variant = Tuner::Data.AnimTut;
  // CountEmojiTouch stands first so that it runs at each release in the emoji set, whatever the
  // variant.
  if (tutorials.CountEmojiTouch() == 1 &&
      (variant == "EmojiPoseVid" || variant == "EmojiPoseVidC")) {
    const TutorialGate& gate = Facet<ButtonDispatch>().Tutorial();
    if (gate.isTutorialInProgress && gate.confirm) gate.confirm();
    tutorials.SetTutorialTrackAutoPlay("poseControls", true);
  }
}

void EmojiBar::Click() {
  if (InEmojiSet()) return;
  PoseScreen& pose = Facet<PoseScreen>();
  pose.GetPuppetControls()->SetPuppetMode(PuppetControls::ControlMode::emoji);
  Facet<OpenScene>().Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::simple);
  TutorialControl& tutorials = Facet<TutorialControl>();
  if (Tuner::Data.AnimTut == "PoseVidInteractive" &&
      !tutorials.CheckForTutorialCompletion("emojisP1", 0)) {
    tutorials.SetTutorialTrackAutoPlay("emojisP1", true);
  } else {
    tutorials.RunTutorialOnce("dragEmojis");
  }
}

void EmojiBar::Drag(Button& button, const ui::PointerEvent& event) {
  if (!button.play) return;
  float& strength = button.play->currentUserStrength;
  float rise = event.delta.y;
  // Upward drags are scaled by (1 - k) squared: at strength 0.8, k is 0.5 and a rise of 10 counts
  // as 2.5, which adds 0.025. The divisor lies above MostStrength, so even there k is only 0.94
  // and the drag does not go quite dead.
  const float k = std::clamp(strength / 1.6f, 0.0f, 1.0f);
  // Up slows towards the top; down quickens near the bottom of the screen.
  rise *= rise < 0 ? 0.5f : (1 - k) * (1 - k);
  if (rise < 0) {
    // Downward, a finger that began at 400 and is now at 100 has below = 0.25, so a move of -10
    // counts as -5 / 0.25 = -20 and takes 0.2 off. The 0.001 keeps the bottom edge of the screen
    // from dividing by zero.
    const float below = std::clamp(event.position.y / button.initialTouchY, 0.0f, 1.0f);
    rise /= below == 0 ? 0.001f : below;
  }
  strength += rise * 0.01f;
  EmojiAnimationControl& mixer = *Facet<PoseScreen>().GetEmojiAnimController();
  if (button.name == ClearName) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    for (Button& each : _buttons) {
      if (!each.play) continue;
      each.play->currentUserStrength = strength;
      mixer.SetUserStrength(each.name, strength);
      ShowStrength(each);
    }
  } else {
    strength = std::clamp(strength, 0.0f, MostStrength);
    mixer.SetUserStrength(button.name, strength);
    ShowStrength(button);
  }
}

void EmojiBar::ShowStrength(Button& button) {
  const float strength = button.play ? button.play->currentUserStrength : 1;
  button.label->textObject->text = fmt::format("{:.0f}%", strength * 100);
  button.label->SetAnim(ShownScale, Color(1));
  button.label->Show();
}

void Script_EmojiStrText::SetAnim(float scale, Color color) {
  Owner().SetLocalScale(Vec3(scale));
  if (textObject) textObject->color = color;
  _isAnimating = true;
  Owner().SetActive(true);
}

void Script_EmojiStrText::Update() {
  // While the button is held the label keeps the look that SetAnim gave it. After Hide it eases,
  // and the update after the fade ends switches the object off.
  if (!_isDone) return;
  if (!_isAnimating) return Owner().SetActive(false);
  const float dt = engine::Time::Delta();
  Owner().SetLocalScale(Lerp(Owner().LocalScale(), baseSize, dt * ShrinkRate));
  if (!textObject) return;
  textObject->color = Lerp(textObject->color, baseColor, dt * FadeRate);
  // The ease closes in on the base colour without reaching it, so a small difference counts as
  // done: from alpha 1 to 0 at 60 frames a second that takes about 204 frames, or 3.4 s.
  if (std::abs(textObject->color.a - baseColor.a) < FadedWithin) _isAnimating = false;
}

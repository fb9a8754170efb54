/*
 * Shows lists of short texts one after another in masked slots. Each Build makes a slot, attaches
 * the component and binds its texts; calls to Advance then turn the summed seconds into an index
 * and start a move when it changes. The benefits reel leaves the moving to panel movers, while the
 * notification reel shifts its texts itself on each call.
 */
#include "accounts/login_reels.h"

#include "app/kit/widgets.h"
#include "platform/base/maths.h"

using namespace kit;

namespace {

// Each text has about 1.5 seconds, as 1 / 0.65 is 1.54.
constexpr float BenefitsPerSecond = 0.65f;

constexpr float SlotHeight = 80;
// One slot height from the middle is just outside the mask, so a text parked there is out of
// sight.
constexpr Vec2 SlotMiddle{0, 0}, AboveSlot{0, SlotHeight}, BelowSlot{0, -SlotHeight};

Node Line(std::string name, std::string key, const Theme::Type& type) {
  const Node line = Label(std::move(name), std::move(key), type).OneLine().Localized();
  line.Find<ui::Text>().style.bestFit = true;
  return line.Align(ui::Align::Center).Stretch(ui::Insets::Symmetric(Theme::Gap, 0));
}

}  // namespace

Node BenefitsReel::Build() {
  constexpr Vec2 StreakSize{320, 6};
  const Node reel = Box("Benefits").Height(SlotHeight).With<ui::Mask>();
  BenefitsReel& self = reel.Object().Add<BenefitsReel>();
  const auto sweeping = [](Node node, engine::Ref<Script_UIPanelMover>& mover) {
    return node.With<Script_UIPanelMover>(Vec2(1, 0), /*startOnscreen=*/false).Bind(mover);
  };

  const Node streak = Shape("Line", Theme::Accent, Theme::Round).Size(StreakSize.x, StreakSize.y);
  const Node stage = Box("Stage").Stretch().Bind(self._stage);
  stage.Add({sweeping(Box("Streak", {streak.Pin(ui::Align::Bottom)}).Stretch(), self._streak)});
  for (int i = 0; i < Count; ++i) {
    const std::string key = fmt::format("benefitsText{}", i + 1);
    stage.Add({sweeping(Line(key, key, Theme::Headline), self._benefitsTexts[i])});
  }
  return reel.Add({stage});
}

void BenefitsReel::ActivateSwooshes() {
  _stage->SetActive(true);
  for (const auto& text : _benefitsTexts) text->OffScreen();
  _streak->OffScreen();
  _effectTime = 0;
  _currentIndex = -1;
}

void BenefitsReel::Advance(float seconds, float moveRate) {
  _effectTime += seconds;
  // After 2 seconds, 2 * 0.65 is 1.3, so text 1; after 8 seconds, 5.2 wraps round to text 0.
  const int index = static_cast<int>(_effectTime * BenefitsPerSecond) % Count;
  if (index == _currentIndex) return;

  _streak->OffScreen();
  _streak->OffScreenNeg(moveRate / 3, false);
  _benefitsTexts[index]->OffScreen();
  _benefitsTexts[index]->OnScreen(moveRate);
  // Nothing leaves on the first turn, when the index is still -1.
  if (_currentIndex >= 0) _benefitsTexts[_currentIndex]->OffScreenNeg(moveRate, false);
  _currentIndex = index;
}

Node NotificationReel::Build() {
  const Node slot = Box("Samples").Height(SlotHeight).With<ui::Mask>();
  NotificationReel& self = slot.Object().Add<NotificationReel>();
  // The second sample gets "notificationText4": the numbers in the keys do not follow the array.
  for (auto sample = self._samples.begin(); const int number : {1, 4, 3, 2}) {
    const std::string key = fmt::format("notificationText{}", number);
    Line(key, key, Theme::Body).In(slot.Object()).Bind(sample->text);
    sample++->Send(AboveSlot, AboveSlot);
  }
  return slot.Background(Theme::Surface, Theme::ControlRadius);
}

void NotificationReel::Advance(float seconds) {
  _effectTime += seconds;
  const float turns = _effectTime * notificationRate;
  if (const int index = static_cast<int>(turns) % Count; index != _currentIndex) {
    for (Sample& sample : _samples) sample.Send(AboveSlot, AboveSlot);
    _samples[index].Send(BelowSlot, SlotMiddle);
    // The one before leaves upwards; for index 0, (0 + 3) % 4 picks the last.
    _samples[(index + Count - 1) % Count].Send(SlotMiddle, AboveSlot);
    _currentIndex = index;
  }
  for (const auto& [text, target] : _samples) {
    // Each call starts from where the text is now, with a share that grows from 0 towards 1 during
    // a turn, so the text eases into place.
    text->SetAnchoredPosition(Lerp(text->AnchoredPosition(), target, glm::fract(turns)));
  }
}

void NotificationReel::Sample::Send(Vec2 from, Vec2 to) {
  text->SetAnchoredPosition(from);
  target = to;
}

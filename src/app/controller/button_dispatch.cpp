/*
 * Buttons report here, and what they report becomes registered actions, signals and shelf
 * movement. A press notes the button and may start its long-press timer. A release looks up an
 * action by name and UI state, and drags move shelves and leave a velocity that the release with a
 * pointer event may turn into a fling. Two pieces of per-frame work, registered in Build, count
 * frames since the last drag and time the long press. Features must register each name and state
 * once, since a second registration throws.
 */
#include "app/controller/button_dispatch.h"

#include <algorithm>

#include "app/controller/frame_loop.h"
#include "app/controller/idle_watch.h"
#include "app/controller/screen_frame.h"
#include "app/kit/haptic.h"
#include "core/hooks.h"
#include "platform/base/package.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "tuning/record/tunables.h"

namespace {

constexpr float ClickVolume = 0.02f;

/// A press of one of these is felt.
constexpr std::string_view VibratingButtons[] = {"EditImage",
                                                 "EditImageMashup",
                                                 "SaveButton",
                                                 "StudioShare",
                                                 "Cloud",
                                                 "Post",
                                                 "Public",
                                                 "Private",
                                                 "Performance",
                                                 "OpenMashupBar",
                                                 "CloseSaveAndShareDialog",
                                                 "ExportMP4",
                                                 "ExportGIF",
                                                 "ExportGIFLink",
                                                 "ExportImage",
                                                 "ExportLink",
                                                 "ExportInvite",
                                                 "ExportTwitter",
                                                 "ExportFacebook",
                                                 "ExportFBAvatar",
                                                 "ExportInstagram"};

// A finger that has come to rest, or a slow one, flings nothing.
constexpr float StillPixelsSquared = 0.1f;
// Squared, so that no root is needed: the release must lie at least 2 pixels from the last drag
// event.
constexpr float MinFlingPixelsSquared = 4;
// In canvas units an event, squared. A velocity of (0, 4) gives 16 and flings nothing, while (0,
// 5) gives 25 and does.
constexpr float MinFlingSpeedSquared = 20;
// Each drag event sets the counter back to zero and each frame adds one, so a third frame without
// a drag counts as rest.
constexpr int MaxFramesBeforeFling = 2;

float LengthSquared(Vec2 vector) { return glm::dot(vector, vector); }

Script_Shelf* OwnShelf(const ButtonHandler& button) { return button.Owner().Get<Script_Shelf>(); }

Script_Shelf* ParentShelf(const ButtonHandler& button) {
  const engine::Object* parent = button.Owner().Parent();
  return parent ? parent->Get<Script_Shelf>() : nullptr;
}

// The button's own shelf goes first, then that of its direct parent. Shelves further up are not
// looked for, so the result may be null.
Script_Shelf* ShelfUnder(const ButtonHandler& button) {
  return OwnShelf(button) ? OwnShelf(button) : ParentShelf(button);
}

}  // namespace

// Clicks

void ButtonDispatch::ClickUp(ButtonHandler& button) {
  // A step that waits for one button takes only a release of the button last pressed.
  if (Tutorial().isTutorialInProgress) {
    // The name alone is not enough, as several objects may share it; the release must also come
    // from the very object that was pressed. A refused release runs no signal and no action.
    if (!Tutorial().Awaits(button.Name()) || _buttonDown.Get() != &button) return;
    if (Tutorial().confirm) Tutorial().confirm();
  }

  ResetInputTimer();
  // Ends the timing, so that a press already released cannot become a long press.
  _pressedButton = nullptr;
  _lastButtonPressed = button;
  if (button.isToggleButton) {
    button.ToggleState();
  } else {
    // Toggles leave this alone, so it still names the last ordinary button after one of them is
    // flipped.
    currentButton = button;
  }

  if (Tuner::Data.LogClicks) {
    Log::Info("Frame:{} User in Main App State: {}, clicked: {}", engine::Time::FrameCount(),
              QV::EnumName(GetUIState()), button.Name());
  }
  // Listeners run before Dispatch reads the UI state, so one that changes the state also changes
  // which action is found.
  onAnyClick(button);
  Dispatch(button);
}

void ButtonDispatch::Dispatch(ButtonHandler& button) {
  // The exact state is tried before Any, and the first match ends the search. A name registered
  // for both Home and Any runs only its Home action on the home screen.
  for (const UIStates state : {GetUIState(), UIStates::Any}) {
    const auto found = _actions.find({button.Name(), state});
    if (found != _actions.end()) return found->second(button);
  }
}

bool ButtonDispatch::Handles(std::string_view name) const {
  return std::ranges::any_of(_actions,
                             [name](const auto& entry) { return entry.first.first == name; });
}

void ButtonDispatch::SimulateClick(ButtonHandler& button) {
  const Vec2 center = button.Transform().ScreenRect().Center();
  const ui::PointerEvent event{.position = center, .pressPosition = center};
  button.OnClickDown(event);
  button.OnClickUp(event);
}

// Presses

void ButtonDispatch::ClickDown(ButtonHandler& button) {
  ResetInputTimer();
  _buttonDown = button;
  _dragCounter = 0;
  onAnyPress(button);
  // A press catches a shelf that is still gliding from an earlier fling.
  if (Script_Shelf* shelf = ShelfUnder(button)) shelf->SetSpeed({});
  // Buttons without a tooltip get no long-press timing, and no vibration either.
  if (!button.canShowTooltip) return;

  _pressedButton = button;
  _pressedButtonTimer = 0;
  HoldTouch(true);
  if (std::ranges::count(VibratingButtons, button.Name()) > 0) Haptic::Play(Haptic::Type::Light);
}

void ButtonDispatch::PlayClick() { _audioSource->Play(_clickSound); }

void ButtonDispatch::ResetInputTimer() { Facet<IdleWatch>().ResetInputTimer(); }

void ButtonDispatch::WatchFingers() {
  ++_dragCounter;
  if (engine::Input::Current().TouchCount() > 0) return;
  isDragging = false;
  _pressedButton = nullptr;
}

void ButtonDispatch::TimeLongPress() {
  if (!_pressedButton) return;
  _pressedButtonTimer += engine::Time::Delta();
  // The reference is emptied before the signal goes out, so a press that stays down is reported
  // once, and a listener already finds no press being timed.
  if (_pressedButtonTimer >= LongPressSeconds) onLongPress(*std::exchange(_pressedButton, nullptr));
}

// Drags and flings

void ButtonDispatch::OnDrag(ButtonHandler& button, const ui::PointerEvent& event) {
  ResetInputTimer();
  _dragCounter = 0;
  // A finger that drags is no longer holding the button, so its long press is dropped.
  _pressedButton = nullptr;
  onAnyDrag(button);
  EstimateVelocity(event);

  // Unlike a fling, a drag moves both shelves where both exist. Pixels become canvas units: 30
  // pixels at a scale of 3 move a shelf by 10.
  for (Script_Shelf* shelf : {OwnShelf(button), ParentShelf(button)}) {
    if (shelf) shelf->DoMove(event.delta / ScreenFrame::GetMainCanvasScale());
  }
}

// The y values are compared with their signs. Steps of 12 and then 5 keep 12, while -12 and then
// -5 give -5.
void ButtonDispatch::EstimateVelocity(const ui::PointerEvent& event) {
  // A finger slows down as it lifts, so an upward drag keeps the faster of its last two steps.
  Vec2 step = _previousDelta.y > event.delta.y ? _previousDelta : event.delta;
  if (LengthSquared(event.position - _currentGalleryPos) < StillPixelsSquared) step = {};

  currentGalleryVel = {step / ScreenFrame::GetMainCanvasScale(), 0};
  // Stored last, because the lines above compare this event with the one before it.
  _previousDelta = event.delta;
  _currentGalleryPos = event.position;
}

void ButtonDispatch::ClickUp(ButtonHandler& button, const ui::PointerEvent& event) {
  // Taken and cleared in one go, so that even a release that flings nothing leaves no velocity for
  // the next one.
  const Vec3 velocity = std::exchange(currentGalleryVel, {});
  const bool hasStopped =
      LengthSquared(event.position - _currentGalleryPos) < MinFlingPixelsSquared ||
      _dragCounter > MaxFramesBeforeFling;
  if (hasStopped || LengthSquared(velocity) < MinFlingSpeedSquared) return;
  if (Script_Shelf* shelf = ShelfUnder(button)) shelf->SetScrollSpeed(velocity);
}

// Setting up

void ButtonDispatch::Build() {
  _audioSource = Facet<ScreenFrame>().GetMainCamera().Owner().Add<media::AudioSource>();
  _audioSource->SetVolume(ClickVolume);
  // If the file cannot be loaded, an empty sound takes its place and the set-up goes on.
  _clickSound = std::make_shared<media::Sound>(
      media::LoadWav(AssetPath("click.wav")).value_or(media::Sound()));

  // Input comes before LongPress in the frame, so a finger that has just lifted clears the pressed
  // button before its time is counted.
  Facet<FrameLoop>().EachFrame(FrameStep::Input, [this] { WatchFingers(); });
  Facet<FrameLoop>().EachFrame(FrameStep::LongPress, [this] { TimeLongPress(); });

  // The buttons are looked up at each call, which takes in those made after this set-up.
  QV::Hooks::Current().localizeButtons = [] {
    for (ButtonHandler* button : engine::FindAll<ButtonHandler>()) button->DoLocalize();
  };
}

void ButtonDispatch::OnClick(std::string name, Action action) {
  OnClickIn(UIStates::Any, std::move(name), std::move(action));
}

void ButtonDispatch::OnClick(std::string name, ButtonAction action) {
  Register(std::move(name), UIStates::Any, std::move(action));
}

void ButtonDispatch::OnClickIn(UIStates state, std::string name, Action action) {
  Register(std::move(name), state, [action = std::move(action)](ButtonHandler&) { action(); });
}

void ButtonDispatch::Register(std::string name, UIStates state, ButtonAction action) {
  // The key takes a copy of the name, which therefore is still there for the message. An existing
  // action is not replaced.
  if (!_actions.try_emplace({name, state}, std::move(action)).second) {
    throw std::logic_error("The button " + name + " has an action already");
  }
}

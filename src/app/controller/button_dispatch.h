#pragma once

#include <map>
#include <string>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/button_host.h"
#include "platform/media/playback/audio_source.h"

/// Where presses, releases and drags of buttons become actions. A button is known by the name of
/// its object, letter case included; one with a name that nobody has registered does nothing.
class ButtonDispatch : public virtual ScreenFacet, public ButtonHost {
 public:
  using ButtonAction = std::function<void(ButtonHandler&)>;

  static constexpr float LongPressSeconds = 0.8f;

  // Registering. A second action for the same name and state throws std::logic_error.

  void OnClick(std::string name, Action action);
  void OnClick(std::string name, ButtonAction action);
  /// For a button that several screens share. In this state it takes the place of the above.
  void OnClickIn(UIStates state, std::string name, Action action);

  /// For any button. A click is told here ahead of its action.
  engine::Signal<ButtonHandler&> onAnyPress, onAnyClick, onAnyDrag;
  /// Once for a press that is held. To keep its release from clicking, set `tooltipBecameActive`.
  engine::Signal<ButtonHandler&> onLongPress;

  // What the buttons report

  void PlayClick() override;
  void ClickDown(ButtonHandler& button) override;
  void ClickUp(ButtonHandler& button) override;
  void ClickUp(ButtonHandler& button, const ui::PointerEvent& event) override;
  void OnDrag(ButtonHandler& button, const ui::PointerEvent& event) override;
  void ResetInputTimer() override;

  /// Presses and releases the button as a finger would.
  static void SimulateClick(ButtonHandler& button);
  /// Whether a release of a button of this name does anything in some state.
  bool Handles(std::string_view name) const;

  // What has happened

  /// The button last released.
  const engine::Ref<ButtonHandler>& GetLastButtonPressed() const { return _lastButtonPressed; }
  /// The last released that was no toggle.
  const engine::Ref<ButtonHandler>& GetCurrentButton() const { return currentButton; }
  /// A feature is dragging or pinching something. It is cleared when all fingers are up.
  bool IsDragging() const { return isDragging; }
  void BeginDrag() { isDragging = true; }

 protected:
  void Build();

 private:
  void Register(std::string name, UIStates state, ButtonAction action);
  void Dispatch(ButtonHandler& button);
  void WatchFingers();
  void TimeLongPress();
  void EstimateVelocity(const ui::PointerEvent& event);

  std::map<std::pair<std::string, UIStates>, ButtonAction> _actions;

  engine::Ref<ButtonHandler> _lastButtonPressed;
  engine::Ref<ButtonHandler> currentButton;
  bool isDragging = false;
  /// Canvas units an event, of the drag that a fling would go on with.
  Vec3 currentGalleryVel;

  engine::Ref<ButtonHandler> _pressedButton;  // Whose long press is being timed.
  engine::Ref<ButtonHandler> _buttonDown;     // The button last pressed.
  float _pressedButtonTimer = 0;

  int _dragCounter = 0;                     // Frames since the last press or drag.
  Vec2 _currentGalleryPos, _previousDelta;  // Of the last drag event.

  engine::Ref<media::AudioSource> _audioSource;
  media::SoundPtr _clickSound;
};

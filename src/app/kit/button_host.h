#pragma once

#include <functional>
#include <string>

#include "platform/ui/events.h"

class ButtonHandler;

/// The hold that a tutorial has on the buttons. The tutorial dialog keeps it up to date.
struct TutorialGate {
  /// A step is on screen.
  bool tutorialDisplaying = false;
  /// That step waits for one button, and no other works.
  bool isTutorialInProgress = false;
  std::string progressionControl;  ///< The name of that button.
  /// Completes the step.
  std::function<void()> confirm;

  bool Awaits(std::string_view button) const {
    return button == progressionControl || button == "TutorialContinue";
  }
};

/// What the kit's controls report to. It is the current one for as long as it exists.
class ButtonHost {
 public:
  /// Null outside the main scene.
  static ButtonHost* Current() { return _current; }

  virtual void PlayClick() = 0;
  virtual void ClickDown(ButtonHandler& button) = 0;
  /// A release that counts as a click.
  virtual void ClickUp(ButtonHandler& button) = 0;
  /// A release that ends a drag, and flings the shelf under the button.
  virtual void ClickUp(ButtonHandler& button, const ui::PointerEvent& event) = 0;
  virtual void OnDrag(ButtonHandler& button, const ui::PointerEvent& event) = 0;

  /// Says that the user is busy.
  virtual void ResetInputTimer() = 0;

  /// The hold that the tutorial dialog has on the buttons now.
  const TutorialGate& Tutorial() const { return _tutorial; }
  /// The tutorial dialog, its only writer, changes it through this.
  template <class Change>
  void ChangeTutorial(Change change) {
    change(_tutorial);
  }

  /// A control has taken the current touch, so it is no drag of the photo or of a puppet.
  bool IsButtonPressed() const { return _buttonPressed; }
  /// A control takes the current touch, or lets it go.
  void HoldTouch(bool held) { _buttonPressed = held; }

 protected:
  ButtonHost() { _current = this; }
  ~ButtonHost() {
    if (_current == this) _current = nullptr;
  }

 private:
  static inline ButtonHost* _current = nullptr;
  TutorialGate _tutorial;
  bool _buttonPressed = false;
};

#pragma once

#include <string>

#include "app/kit/node.h"
#include "platform/ui/rect_transform.h"

/// Slides a full-screen panel in and out. Build it where it is when on screen. A `moveRate` is no
/// duration (see eased_move.h). Activating the object is up to the screen:
///
///   panel->Owner().SetActive(true);
///   panel->OffScreen();
///   panel->OnScreen(ShelfMoveRate);
class Script_UIPanelMover : public ui::Element {
 public:
  Script_UIPanelMover() = default;
  explicit Script_UIPanelMover(Vec2 offscreenDir, bool startOnscreen = true)
      : offscreenDir(offscreenDir), startOnscreen(startOnscreen) {}

  /// Where it goes off screen, in widths and heights of the canvas.
  Vec2 offscreenDir{0, 1};
  bool startOnscreen = true;
  int vidNumber = 0;  ///< Of the clip that the panel carries, if any.

  // Eased moves. "Neg" is the opposite side.

  void OnScreen(float moveRate) { SetMove({}, moveRate); }
  /// A panel on its way off that turns off at the end takes no more touches: a second tap on a
  /// closing dialog must not start what it offered.
  void OffScreen(float moveRate, bool turnOffWhenDone);
  void OffScreenNeg(float moveRate, bool turnOffWhenDone);
  /// To this far from its place on screen.
  void SetMove(Vec3 offset, float moveRate);
  bool IsMoving() const { return _isMoving; }

  // At once. Off screen counts from the parent's origin here, and not from the panel's place.

  void OnScreen();
  void OffScreen();
  void OffScreenNeg();

  /// After a change of `offscreenDir`.
  void SetOffscreenPos();

 protected:
  void Wake() override { NoteStart(); }
  void FixedUpdate() override;
  void OnDisable() override { TakeTouches(true); }

 private:
  /// Once: as it wakes, or earlier if a screen places it while it is inactive.
  void NoteStart();
  void Place(Vec3 position);
  void Leave(bool turnOffWhenDone);
  void TakeTouches(bool take);

  bool _notedStart = false;
  bool _refusesTouches = false;  ///< Its group refuses them while it leaves.
  Vec3 _vStartPosition;
  Vec3 _offScreenPos;

  bool _isMoving = false;
  bool _turnOffWhenDone = false;
  float _moveRate = 10;
  Vec3 _moveToPosition;
};

namespace kit {

/// A card over a scrim that covers the screen, hidden, with a mover that takes it off screen
/// below. It keeps every touch from what lies beneath from the moment that it starts to slide in:
/// a clear cover above it fills the part of the screen that it has not yet reached.
Node ModalSheet(std::string name, Node card);

}  // namespace kit

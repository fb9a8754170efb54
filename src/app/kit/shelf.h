#pragma once

#include "platform/ui/events.h"

/// A bar, button or gallery that slides on and off the screen, and may be dragged and flung.
///
/// Build it where it is when on screen: that is its start position, which it notes when it starts
/// or is first used. Positions are local, in canvas units, and offsets count from the start
/// position. A `moveRate` is no duration (see eased_move.h).
class Script_Shelf : public ui::Element {
 public:
  Script_Shelf() = default;
  explicit Script_Shelf(Vec2 offscreenDir) : offscreenDir(offscreenDir) {}

  /// Where it goes off screen, in its own widths and heights.
  Vec2 offscreenDir{0, 1};

  // Sliding. Each eased move activates the object, except ResetToStartPos.

  void OnScreen(float moveRate, bool shouldTurnOffWhenDone = false);
  void OffScreen(float moveRate, bool shouldTurnOffWhenDone);
  void SetMove(Vec3 offset, float moveRate, bool shouldTurnOffWhenDone);
  void ResetToStartPos(float moveRate);
  /// At once. Leaves the object inactive, or else active.
  void OffScreen(bool shouldTurnOffNow);
  void OffScreen(float moveRate) = delete;
  /// At once. A move that is under way goes on from there.
  void SetPos(Vec3 offset);
  /// Changes where a move ends, and starts none.
  void SetMoveToPos(Vec3 position) { _moveToPosition = position; }
  bool IsMoving() const { return _isMoving; }

  Vec3 GetStartPos();
  void SetStartPos(Vec3 position);
  void ChangeInitialPosition(Vec3 offset) { SetStartPos(GetStartPos() + offset); }
  Vec3 GetOffscreenPos();
  /// After a change of size.
  void SetOffscreenPos();

  // Scrolling

  /// The share of a fling that it takes on each axis; the rest goes to a shelf around it. It is
  /// dragged, coasts and follows the wheel only when `canScrollY` is above 0.
  float canScrollX = 1, canScrollY = 0;
  /// Whether it stays within its limits.
  bool _constrainX = false, _constrainY = false;
  /// Factors on the speed of a fling.
  float _scaleXMovement = 1, _scaleYMovement = 1;

  /// Drags the outermost of nested shelves, up or down.
  void DoMove(Vec2 move);
  /// Flings it along one axis; while it is still fast, along that of the last fling.
  void SetScrollSpeed(Vec3 speed);
  /// Also stops the shelves around it.
  void SetSpeed(Vec3 speed);
  Vec3 GetCurrentVelocity() const { return _currentControlVelocity; }
  void ZeroCurrentVelocity() { _currentControlVelocity = {}; }

  /// Shifts the limits, from the next UpdateControlLimits on.
  void SetOffsets(Vec2 offsets) { _translateOffset = offsets; }
  Vec2 GetOffsets() const { return _translateOffset; }
  /// After a change of size.
  void UpdateControlLimits();

  /// The shelf that its object's parent is, or null.
  Script_Shelf* Enclosing() const;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  enum class Axis { Vertical, Horizontal };

  void NoteStart();
  void Slide();
  void Coast();
  void Scroll(const ui::PointerEvent& event);
  void MoveWithinLimits(Vec3 position);

  bool _notedStart = false;
  Vec3 _vStartPosition;
  Vec3 _offScreenPos;

  bool _isMoving = false;
  bool _shouldTurnOff = false;
  float _moveRate = 10;
  Vec3 _moveToPosition;

  bool _hasVelocity = false;
  Vec3 _currentControlVelocity;
  Axis _controlAxis = Axis::Horizontal;

  Vec2 _translateOffset;
  Vec2 _xControlLimit;  // Lowest and highest.
  Vec2 _yControlLimit;
};

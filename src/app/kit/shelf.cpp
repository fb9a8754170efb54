/*
 * Moves a shelf by slides and by scrolling; in FixedUpdate a slide takes precedence over a coast.
 * A slide eases towards _moveToPosition, normally the noted start position plus an offset. A fling
 * enters at SetScrollSpeed, which keeps this shelf's share of the speed and hands the rest to the
 * parent shelf, and Coast then slows it step by step. Drags and the wheel go through DoMove to the
 * outermost shelf. Coast and DoMove both end in MoveWithinLimits.
 */
#include "app/kit/shelf.h"

#include "app/kit/button_host.h"
#include "app/kit/eased_move.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace {

constexpr float Friction = 2.4f;
/// Canvas units a second, for each unit of velocity.
constexpr float CoastSpeed = 15;
constexpr float RestingSpeedSquared = 0.001f;
/// Below this, a fling chooses its own axis.
constexpr float SlowSpeedSquared = 3;
/// How far a shelf scrolls beyond its own height.
constexpr float Overscroll = 150;
constexpr float UnitsPerWheelNotch = 120;

void CountAsInput() {
  if (ButtonHost* host = ButtonHost::Current()) host->ResetInputTimer();
}

}  // namespace

void Script_Shelf::FixedUpdate() {
  if (_isMoving) {
    Slide();
  } else if (_hasVelocity) {
    Coast();
  }
}

void Script_Shelf::Start() {
  NoteStart();
  // Whether it scrolls may change later, but one that never can leaves the wheel to others.
  if (canScrollY > 0 || _constrainY) {
    ui::EventTrigger::Of(Owner()).onScroll.Add(this, &Script_Shelf::Scroll);
  }
}

void Script_Shelf::NoteStart() {
  if (std::exchange(_notedStart, true)) return;
  // Laid out first, because the limits and the off-screen offset below are worked out from its
  // size.
  ui::LayOut(Owner());
  _vStartPosition = Owner().LocalPosition();
  UpdateControlLimits();
  SetOffscreenPos();
}

// Sliding

void Script_Shelf::Slide() {
  // Drops a fling, so that it does not go on once the slide ends.
  _hasVelocity = false;
  if (!kit::EaseTowards(Owner(), _moveToPosition, _moveRate)) return;
  _isMoving = false;
  if (std::exchange(_shouldTurnOff, false)) Owner().SetActive(false);
}

void Script_Shelf::OnScreen(float moveRate, bool shouldTurnOffWhenDone) {
  SetMove({}, moveRate, shouldTurnOffWhenDone);
}

void Script_Shelf::OffScreen(float moveRate, bool shouldTurnOffWhenDone) {
  SetMove(GetOffscreenPos(), moveRate, shouldTurnOffWhenDone);
}

void Script_Shelf::SetMove(Vec3 offset, float moveRate, bool shouldTurnOffWhenDone) {
  Owner().SetActive(true);
  // This sets the target to the start and clears _shouldTurnOff, so the offset and the flag must
  // follow it.
  ResetToStartPos(moveRate);
  _moveToPosition += offset;
  _shouldTurnOff = shouldTurnOffWhenDone;
}

void Script_Shelf::ResetToStartPos(float moveRate) {
  _moveToPosition = GetStartPos();
  _moveRate = moveRate;
  _isMoving = true;
  // Called back while it leaves, it stays on when it arrives.
  _shouldTurnOff = false;
}

void Script_Shelf::OffScreen(bool shouldTurnOffNow) {
  SetPos(GetOffscreenPos());
  _moveToPosition = Owner().LocalPosition();
  _isMoving = false;
  Owner().SetActive(!shouldTurnOffNow);
}

void Script_Shelf::SetPos(Vec3 offset) { Owner().SetLocalPosition(GetStartPos() + offset); }

Vec3 Script_Shelf::GetStartPos() {
  NoteStart();
  return _vStartPosition;
}

void Script_Shelf::SetStartPos(Vec3 position) {
  // Noted first, or the first later use would overwrite the new position with the current one.
  NoteStart();
  _vStartPosition = position;
}

Vec3 Script_Shelf::GetOffscreenPos() {
  NoteStart();
  return _offScreenPos;
}

void Script_Shelf::SetOffscreenPos() { _offScreenPos = {offscreenDir * Transform().Size(), 0}; }

// Scrolling

void Script_Shelf::Coast() {
  Vec3& velocity = _currentControlVelocity;
  if (glm::dot(velocity, velocity) < RestingSpeedSquared) _hasVelocity = false;
  if (Name() == "HomeGallery") CountAsInput();
  if (canScrollY <= 0) return;

  // Takes off a share of the speed: at a delta of 0.02 s, 0.02 x 2.4 = 4.8 % a step.
  velocity = Lerp(velocity, Vec3(0), engine::Time::SmoothDelta() * Friction);
  MoveWithinLimits(Owner().LocalPosition() + velocity * engine::Time::FixedDelta * CoastSpeed);
}

void Script_Shelf::DoMove(Vec2 move) {
  if (Script_Shelf* enclosing = Enclosing()) return enclosing->DoMove(move);
  if (canScrollY <= 0) return;
  NoteStart();
  MoveWithinLimits(Owner().LocalPosition() + Vec3(0, move.y, 0));
}

void Script_Shelf::Scroll(const ui::PointerEvent& event) {
  // Ends a coast here and in the shelves around, so that it does not add to the wheel's step.
  SetSpeed({});
  DoMove({0, -event.scroll.y * UnitsPerWheelNotch});
}

void Script_Shelf::SetScrollSpeed(Vec3 speed) {
  if (speed == Vec3(0)) return;

  const bool isSlow = glm::dot(_currentControlVelocity, _currentControlVelocity) < SlowSpeedSquared;
  if (isSlow && std::abs(speed.x) > std::abs(speed.y)) _controlAxis = Axis::Horizontal;
  if (isSlow && std::abs(speed.x) < std::abs(speed.y)) _controlAxis = Axis::Vertical;
  const Vec3 fling = _controlAxis == Axis::Horizontal ? Vec3(speed.x * _scaleXMovement, 0, 0)
                                                      : Vec3(0, speed.y * _scaleYMovement, 0);

  // With factors of 1, canScrollX 1 and canScrollY 0, a vertical fling of 5 leaves 0 here and
  // passes 5 to the enclosing shelf. A horizontal one stays here and passes zero, which the
  // enclosing shelf ignores.
  _currentControlVelocity = fling * Vec3(canScrollX, canScrollY, 0);
  _hasVelocity = true;
  if (Script_Shelf* enclosing = Enclosing())
    enclosing->SetScrollSpeed(fling - _currentControlVelocity);
}

void Script_Shelf::SetSpeed(Vec3 speed) {
  // _hasVelocity stays as it is: after a stop, the next Coast finds no speed and clears it.
  _currentControlVelocity = speed;
  if (Script_Shelf* enclosing = Enclosing()) enclosing->SetSpeed({});
}

void Script_Shelf::MoveWithinLimits(Vec3 position) {
  // Not std::clamp, whose bounds must be in order: a shelf narrower than the screen has its lowest
  // x above its highest, and then rests at the highest.
  if (_constrainX)
    position.x = std::min(std::max(position.x, _xControlLimit[0]), _xControlLimit[1]);
  if (_constrainY && (position.y > _yControlLimit[1] || position.y < _yControlLimit[0])) {
    position.y = position.y > _yControlLimit[1] ? _yControlLimit[1] : _yControlLimit[0];
    // Going beyond a vertical limit ends a slide as well as a fling.
    _isMoving = _hasVelocity = false;
    ZeroCurrentVelocity();
  }
  Owner().SetLocalPosition({position.x, position.y, 0});
}

void Script_Shelf::UpdateControlLimits() {
  const auto* canvas = Owner().GetInParents<ui::Canvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  const Vec2 screen = engine::Screen::Size();
  const Vec2 size = Transform().Size();
  // For a shelf of 2000 x 3000 on a canvas of 720 x 1280, without offsets, x runs from -1280 to 0
  // and y from 1280 to 3150.
  _xControlLimit = {screen.x / scale - size.x + _translateOffset.x, _translateOffset.x};
  _yControlLimit = {(_translateOffset.y + screen.y) / scale, size.y + Overscroll};
}

Script_Shelf* Script_Shelf::Enclosing() const {
  // Looks one level up, so an object between two shelves breaks the chain of drags, flings and
  // stops.
  return Owner().Parent() ? Owner().Parent()->Get<Script_Shelf>() : nullptr;
}

/*
 * Eases a panel between its place on screen and one beyond the edge of the canvas, or puts it
 * there at once. Every move first goes through NoteStart, which records the built position once.
 * SetMove or Place then takes the target, and FixedUpdate carries out an eased move. Touches are
 * refused only during a departure that ends in turning off.
 */
#include "app/kit/panel_mover.h"

#include "app/kit/eased_move.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void Script_UIPanelMover::FixedUpdate() {
  if (!_isMoving || !kit::EaseTowards(Owner(), _moveToPosition, _moveRate)) return;
  _isMoving = false;
  if (std::exchange(_turnOffWhenDone, false)) Owner().SetActive(false);
}

void Script_UIPanelMover::Leave(bool turnOffWhenDone) {
  _turnOffWhenDone = turnOffWhenDone;
  if (turnOffWhenDone) TakeTouches(false);
}

void Script_UIPanelMover::TakeTouches(bool take) {
  // Acts only on a change of state. _refusesTouches is set only if this mover did the refusing, so
  // a group that refused before is not switched on here.
  if (take != _refusesTouches) return;
  auto& group = ui::GetOrAdd<ui::Group>(Owner());
  // A group that refuses touches of its own accord is left so.
  if (!take && !group.catchesTouches) return;
  group.catchesTouches = take;
  _refusesTouches = !take;
}

void Script_UIPanelMover::SetMove(Vec3 offset, float moveRate) {
  NoteStart();
  _moveToPosition = _vStartPosition + offset;
  _moveRate = moveRate;
  _isMoving = true;
  _turnOffWhenDone = false;
  TakeTouches(true);
}

void Script_UIPanelMover::OffScreen(float moveRate, bool turnOffWhenDone) {
  NoteStart();
  SetMove(_offScreenPos, moveRate);
  // After SetMove, which clears the turn-off flag and takes touches again.
  Leave(turnOffWhenDone);
}

void Script_UIPanelMover::OffScreenNeg(float moveRate, bool turnOffWhenDone) {
  NoteStart();
  SetMove(-_offScreenPos, moveRate);
  Leave(turnOffWhenDone);
}

void Script_UIPanelMover::OnScreen() {
  NoteStart();
  Place(_vStartPosition);
}

void Script_UIPanelMover::OffScreen() {
  NoteStart();
  Place(_offScreenPos);
}

void Script_UIPanelMover::OffScreenNeg() {
  NoteStart();
  Place(-_offScreenPos);
}

void Script_UIPanelMover::Place(Vec3 position) {
  Owner().SetLocalPosition(position);
  _isMoving = false;
  TakeTouches(true);
}

void Script_UIPanelMover::NoteStart() {
  // The flag is set before OffScreen runs, since that calls NoteStart again and would otherwise
  // recurse without end.
  if (std::exchange(_notedStart, true)) return;
  _vStartPosition = Owner().LocalPosition();
  SetOffscreenPos();
  if (!startOnscreen) OffScreen();
}

void Script_UIPanelMover::SetOffscreenPos() {
  const auto* canvas = Owner().GetInParents<ui::Canvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  // On a screen of 1080 x 1920 at scale 1.5, a direction of (0, -1) gives (0, -1280).
  _offScreenPos = {offscreenDir * Vec2(engine::Screen::Size()) / scale, 0};
}

kit::Node kit::ModalSheet(std::string name, Node card) {
  constexpr Vec2 OffScreenBelow(0, -1);
  // As high again as the sheet, above it: the screen that it leaves bare while it is on its way.
  const Node cover = Box("SlideCover").Stretch().Background(Theme::Clear);
  // Anchors (0, 1) to (1, 2): while the sheet is a full height down, the cover lies exactly over
  // the screen.
  cover.Transform().SetAnchors(Vec2(0, 0) - OffScreenBelow, Vec2(1, 1) - OffScreenBelow);
  return Box(std::move(name), {cover, card})
      .Hidden()
      .Background(Theme::Scrim)
      .Stretch()
      .With<Script_UIPanelMover>(OffScreenBelow);
}

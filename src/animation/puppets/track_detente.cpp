/*
 * Turns touches into playhead time, blend width and caption span. Real events arrive through
 * OnPointerDown, OnDrag and OnPointerUp, which drop them during a tutorial, while ScriptedDrag
 * calls PointerDown, Drag and PointerUp directly. Drag moves the playhead only while the clock's
 * isDragging is set, by StartDragging or a scripted drag, and Update clears that flag once the
 * press ends. Initialize must come first, because the other steps use _loopTimer unchecked.
 */
#include "animation/puppets/track_detente.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace {

/// Below this the lollipop is down, and the pose holds for the whole loop.
constexpr float LoweredHeight = 0.0001f;
/// A still pose's detente, wider than any screen.
constexpr Vec2 StillPoseDetente{20000, 12};
constexpr Vec2 StillPoseStick{7, 5};
/// A detente wider than this makes the pose hold for the whole loop.
constexpr float WidestWindow = 1500;
// Still above WidestWindow, so a pose state entered again reads this width as a whole-loop hold.
constexpr float WholeLoopWidth = 2000;
/// The narrowest and widest detente that the lollipop gives.
constexpr float WideDetente = 2000, NarrowDetente = 5;
// The marker's height with the lollipop down, equal to StillPoseDetente's, so the height does not
// jump when the pose becomes still.
constexpr float FlatDetente = 12;
// The stick's length in canvas units when lowered, and its share of lollipopHeight when fully
// raised.
constexpr float StickRest = 5, StickReach = 0.8f;
/// A fresh pose state's detente is this many canvas units wide over the loop's seconds.
constexpr float FirstPoseWidth = 600;
constexpr float FirstPoseHeight = 80;
constexpr float PointerHitHeight = 15, TextHitHeight = 30;
// Shares of the remaining gap to the target alpha closed in a second, scaled by the frame time.
constexpr float WaveActiveSpeed = 3, WaveInactiveSpeed = 4;
constexpr float HeldAlpha = 128.0f / 255;
constexpr float TiltDegrees = 45;
/// Between a handle's value and the edge of the screen, in canvas units.
constexpr float ValueMargin = 4;
/// Of the tutorials' drags: screen heights a second, down and up.
constexpr float DownSpeed = 0.0235f, UpSpeed = 0.175f;

std::string Seconds(float seconds, int decimals) {
  return fmt::format("{:.{}f}", seconds, decimals);
}

void SetAlpha(ui::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

}  // namespace

void Script_TrackDetente::Initialize(Script_LoopProgressionBar& clock) {
  // A second call would add the handlers again, and each touch would then be handled twice.
  if (_hasBeenInitialized) return;
  _loopTimer = clock;
  _loopTimer->timer = 0.5f;
  _loopTimer->time = _loopTimer->loopLength * 0.5f;
  _hasBeenInitialized = true;
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  // The Ref is tested on each event, so a trigger that outlives this component calls nothing.
  trigger.onDrag.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    if (self) self->OnDrag(event);
  });
  trigger.onDown.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    if (self) self->OnPointerDown(event);
  });
  trigger.onUp.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    if (self) self->OnPointerUp(event);
  });
  _hitboxRect = ui::RectTransform::Of(Owner());
  lollipopHeight = desiredCurveBoxHeight * 1.3f;
}

float Script_TrackDetente::ScreenWidth() const {
  return static_cast<float>(engine::Screen::Width());
}
float Script_TrackDetente::ScreenHeight() const {
  return static_cast<float>(engine::Screen::Height());
}

// Takes canvas units from the middle of the screen. With a screen 1000 wide, a canvas scale of 2
// and a loop of 4 seconds, 125 gives (500 + 250) * 4 / 1000 = 3 seconds. The result is not clamped
// to the loop.
float Script_TrackDetente::ConvertXPositionToTime(float pos) const {
  const float w = ScreenWidth();
  return (w * 0.5f + host.canvasScale() * pos) * (_loopTimer->loopLength / w);
}

// The inverse of ConvertXPositionToTime: on the same screen, 3 seconds gives (-500 + 750) / 2 =
// 125.
float Script_TrackDetente::ConvertTimeToXPosition(float time) const {
  const float w = ScreenWidth();
  return (w * -0.5f + (w / _loopTimer->loopLength) * time) / host.canvasScale();
}

// Pointer events

void Script_TrackDetente::OnPointerDown(const ui::PointerEvent& event) {
  if (!host.tutorialDisplaying()) PointerDown(event.position);
}

void Script_TrackDetente::OnDrag(const ui::PointerEvent& event) {
  if (!host.tutorialDisplaying()) Drag(event.position);
}

void Script_TrackDetente::OnPointerUp(const ui::PointerEvent&) {
  if (!host.tutorialDisplaying()) PointerUp();
}

void Script_TrackDetente::StartDragging() {
  if (_loopTimer) _loopTimer->isDragging = true;
}

void Script_TrackDetente::PointerDown(Vec2 p) {
  const Vec2 half(ScreenWidth() / 2, ScreenHeight() / 2);
  if (host.pressPausesPlay()) _loopTimer->previewing = false;
  // Height and finger position are kept as a pair: Drag scales a downward move against them.
  _yMaxSize = _ySize;
  _maxTouchHeight = p.y;
  _dragStartPos = p;
  touchPrevious = {p - half, 0};
  // The playhead's pixel, not the finger's, so a vertical drag that starts beside the marker does
  // not pull the time towards the finger.
  _dragStartDetentePosX = _loopTimer->timer * ScreenWidth();
  direction = moveDirection::Undecided;
  // Only the pointer state jumps to a tap; the others wait until the drag has a direction.
  if (_detenteState == detenteStates::Pointer) Scrub(p.x);
}

// Takes screen pixels and writes all three forms of the playhead together: the fraction, the bar's
// x scale and the seconds. Positions off the screen stop at the loop's ends.
void Script_TrackDetente::Scrub(float screenX) {
  const float f = Clamp01(screenX / ScreenWidth());
  _loopTimer->timer = f;
  _loopTimer->Owner().SetLocalScale({f, 1, 1});
  _loopTimer->time = std::max(0.0f, f * _loopTimer->loopLength);
}

// Runs per event and takes screen pixels. The direction is settled once per press, then the
// playhead moves, then the lollipop's height, and last whatever the state draws from them.
void Script_TrackDetente::Drag(Vec2 p) {
  toggleCurveControlStatic = true;
  _loopTimer->needsUpdate = true;
  const float w = ScreenWidth(), h = ScreenHeight();
  const float m = host.canvasScale();
  const Vec3 centred{p - Vec2(w / 2, h / 2), 0};
  const Vec2 step(centred - touchPrevious);
  // Updated before the dead zone can return, so the travel inside it is not added as one jump when
  // the drag gets its direction.
  touchCurrent = touchPrevious = centred;

  if (direction == moveDirection::Undecided) {
    const Vec2 d = p - _dragStartPos;
    // Canvas units to pixels: 5 at a canvas scale of 2 is 10 pixels either way. An exact diagonal
    // counts as horizontal.
    const float r = curveControlDeadRadius * m;
    if (std::abs(d.x) <= r && std::abs(d.y) <= r) return;
    const bool vertical = std::abs(d.x) < std::abs(d.y);
    direction = vertical ? moveDirection::Y : moveDirection::X;
    if (_detenteState == detenteStates::Pose && lollipopImage) {
      lollipopImage->color = vertical ? verticalArrowColor : horizontalArrowColor;
      lollipopImage->Owner().SetLocalRotation(Euler({0, 0, vertical ? TiltDegrees : -TiltDegrees}));
    }
  }

  const float s = _loopTimer->timer;
  // The playhead in canvas units from the middle: 0.75 on a screen 1000 wide at scale 2 gives 125.
  const float t = (s - 0.5f) * w / m;
  if (_loopTimer->isDragging) {
    float u = 0;
    bool lowering = false;
    if (direction == moveDirection::X) {
      Scrub(p.x);
    } else {
      // A vertical drag keeps the time at which it began.
      Scrub(_dragStartDetentePosX);
      u = step.y;
      if (u < 0) {
        const float bottom = bottomScreenFrac * h;
        // The height falls in proportion to the finger's way left to the bottom line, so it is
        // zero exactly there. On a screen 1000 high the line is at 50; from a reference of 450 and
        // a height of 0.8, a finger at 250 gives 200 / 400 * 0.8 = 0.4. The 0.01 keeps the divisor
        // positive when the drag began at or below the line.
        _ySize = Clamp01(std::max(0.0f, p.y - bottom) / std::max(0.01f, _maxTouchHeight - bottom)) *
                 _yMaxSize;
        lowering = true;
      }
    }
    // Each event that does not go down renews the reference for the next descent. Upward travel
    // adds to the height, 100 pixels at scale 2 giving 0.2; a sideways drag has u at 0 and leaves
    // it alone.
    if (!lowering) {
      _yMaxSize = _ySize;
      _maxTouchHeight = p.y;
      _ySize = Clamp01(u * detentHeightSensitivity / m + _ySize);
    }
    // With the default exponent of 0.5, a height of 0.25 gives v = 0.5, so the window is 1002.5
    // wide and the stick 29.54 long. A higher lollipop means a narrower window.
    const float v = std::pow(_ySize, detenteHeightExponent);
    const Vec2 place = visualDetente ? visualDetente->AnchoredPosition() : Vec2(0);
    switch (_detenteState) {
      case detenteStates::Pointer:
        SetDetenteWidth(pointerSize);
        if (visualDetente) visualDetente->SetAnchoredPosition({t, place.y});
        break;
      case detenteStates::Text:
        // Moves by this event's step rather than to the finger, so the caption keeps its offset
        // from it.
        ShiftTextSpan(step.x);
        break;
      case detenteStates::Pose:
        if (_ySize <= LoweredHeight) {
          SetDetenteWidth(StillPoseDetente);
          if (StickTransform) StickTransform->SetSize(StillPoseStick);
          _loopTimer->stillPose = true;
        } else {
          _loopTimer->stillPose = false;
          // A sideways drag scrubs without changing the width of the window.
          if (direction == moveDirection::Y) {
            SetDetenteWidth(
                {Lerp(WideDetente, NarrowDetente, v), Lerp(FlatDetente, lollipopHeight, v)});
            SetStick(Lerp(StickRest, StickReach * lollipopHeight, v));
          }
        }
        if (visualDetente) visualDetente->SetAnchoredPosition({t, place.y});
        break;
    }
  }
  if (timeText) timeText->text = Seconds(_loopTimer->time, 2);
  UpdateBlendWidth();
}

// Moves both edges by the same amount, so the caption keeps its length at the screen's edges. With
// half the screen 500 and scale 1, edges at 300 and 480 moved by 50 would be 350 and 530; the
// shift of -30 leaves 320 and 500. A span that passes both edges is held at the left one.
void Script_TrackDetente::ShiftTextSpan(float pixels) {
  if (!leftTextDetenteEdgeControl || !rightTextDetenteEdgeControl) return;
  const float k = host.canvasScale(), half = ScreenWidth() / 2;
  const float right = rightTextDetenteEdgeControl->AnchoredPosition().x + pixels / k;
  const float left = leftTextDetenteEdgeControl->AnchoredPosition().x + pixels / k;
  float shift = 0;
  if (left * k > -half && right * k < half) {
    shift = 0;
  } else if (left * k > -half) {
    shift = -(right * k - half) / k;  // The right edge stops on the screen's edge.
  } else {
    shift = (-half - left * k) / k;
  }
  const auto move = [](ui::RectTransform& edge, float x) {
    edge.SetAnchoredPosition({x, edge.AnchoredPosition().y});
  };
  move(*rightTextDetenteEdgeControl, right + shift);
  move(*leftTextDetenteEdgeControl, left + shift);
  // The host hears the corrected edges, not the ones the finger asked for.
  host.textSpanMoved(left + shift, right + shift);
}

// Hides the arrow and forgets the direction. It leaves isDragging set; Update drops that.
void Script_TrackDetente::PointerUp() {
  if (lollipopImage) {
    lollipopImage->color = {1, 1, 1, 0};
    lollipopImage->Owner().SetLocalRotation(Quat(1, 0, 0, 0));
  }
  direction = moveDirection::Undecided;
}

// Each frame

void Script_TrackDetente::Update() {
  if (!_hasBeenInitialized) return;
  Script_LoopProgressionBar& clock = *_loopTimer;
  const float w = ScreenWidth(), k = host.canvasScale();
  if (timeText) timeText->Owner().SetActive(_detenteState != detenteStates::Text);

  const bool standing = !clock.recording && !clock.previewing;
  const bool bright = standing || toggleCurveControlStatic;
  const float target = bright ? _activeWaveTrans : _inactiveWaveTrans;
  const float speed = bright ? WaveActiveSpeed : WaveInactiveSpeed;
  if (_image) {
    // Eases from the present alpha, so this must run before the vertical drag below puts HeldAlpha
    // over it.
    _image->color.a = Lerp(_image->color.a, target, engine::Time::Delta() * speed);
    if (_imageWrap) _imageWrap->color = _image->color;
  }

  // The marker follows the clock here in each state; the text state moves it to the caption's
  // middle further down, so that step has to come later.
  if (visualDetente)
    visualDetente->SetAnchoredPosition(
        {(-w / 2 + clock.timer * w) / k, visualDetente->AnchoredPosition().y});
  if (timeText) timeText->text = Seconds(clock.time, 2);
  UpdateBlendWidth();

  // A scripted drag has no finger down, so its own flag stands in for the press.
  const bool pressing = host.pressGoesOn() || _isPretendDragging;
  if (clock.isDragging && pressing) {
    float x = host.pointerPosition().x;
    if (direction == moveDirection::Y) {
      x = _dragStartPos.x;
      SetAlpha(_image.Get(), HeldAlpha);
      SetAlpha(_imageWrap.Get(), HeldAlpha);
    }
    // Follows the pointer each frame, even without a new drag event. A scripted drag moves only in
    // y, so the real pointer cannot scrub it here.
    if (direction == moveDirection::X) Scrub(x);
  }

  if (_detenteState == detenteStates::Text && leftTextDetenteEdgeControl &&
      rightTextDetenteEdgeControl) {
    const float left = leftTextDetenteEdgeControl->AnchoredPosition().x;
    const float right = rightTextDetenteEdgeControl->AnchoredPosition().x;
    // Each value sits over its handle, but never past the screen's edge, where a caption that
    // runs to the end of the loop takes its handle.
    const auto label = [&](ui::Text* value, float x) {
      if (!value) return;
      value->text = Seconds((x * k / w + 0.5f) * clock.loopLength, 1);
      // On a screen 1000 wide at scale 2, a value 40 wide may go 250 - 20 - 4 = 226 from the
      // middle; over a handle at 250 it is set 24 back. The floor of 0 keeps the clamp's bounds in
      // order when the text is wider than the screen.
      const float reach = std::max(w / k / 2 - value->PreferredWidth() / 2 - ValueMargin, 0.0f);
      ui::RectTransform& place = ui::RectTransform::Of(value->Owner());
      place.SetAnchoredPosition({std::clamp(x, -reach, reach) - x, place.AnchoredPosition().y});
    };
    label(leftDetenteVal.Get(), left);
    label(rightDetenteVal.Get(), right);
    if (visualDetente) {
      visualDetente->SetAnchoredPosition({(left + right) / 2, visualDetente->AnchoredPosition().y});
      visualDetente->SetSize({right - left, visualDetente->Size().y});
    }
  }
  if (clock.isDragging && !pressing) clock.isDragging = false;
}

// Half the marker's width as seconds of the loop: 350 units in a loop of 4 seconds give 175 / 700
// * 4 = 1 second. Call it after each change of the marker's width.
void Script_TrackDetente::UpdateBlendWidth() {
  if (visualDetente)
    _loopTimer->blendWidth =
        visualDetente->Size().x * 0.5f / blendScaleFactor * _loopTimer->loopLength;
}

void Script_TrackDetente::SetStick(float height) {
  if (StickTransform) StickTransform->SetSize({stickWidthRest.x, height});
  // The lollipop rides on top of its stick.
  if (lollipopRect) lollipopRect->SetAnchoredPosition({lollipopRect->AnchoredPosition().x, height});
}

// States

void Script_TrackDetente::SetDetenteState(detenteStates state) {
  _detenteState = state;
  const auto show = [](auto& part, bool shown) {
    if (part) part->Owner().SetActive(shown);
  };
  if (state == detenteStates::Pose) {
    show(lollipopRect, true);
    // Later entries keep the height last reached, until ClearCachedBlend asks for the first layout
    // again.
    if (_firstTime) _ySize = _initialPosSize;
    const float b = _ySize;
    show(leftTextDetenteEdgeControl, false);
    show(rightTextDetenteEdgeControl, false);
    if (_image)
      _image->color = {blueColorTrans.r, blueColorTrans.g, blueColorTrans.b, _image->color.a};
    show(_imageWrap, true);
    if (_firstTime) {
      // Dividing by the loop's length here cancels the multiplication in UpdateBlendWidth, so a
      // fresh window blends over 300 / 700, about 0.43 seconds, however long the loop is.
      SetDetenteWidth({FirstPoseWidth / _loopTimer->loopLength, FirstPoseHeight});
      _firstTime = false;
    }
    UpdateBlendWidth();
    const Vec2 size = GetDetenteWidth();
    _loopTimer->stillPose = size.x > WidestWindow;
    if (_loopTimer->stillPose) SetDetenteWidth({WholeLoopWidth, size.y});
    // The square root matches the default detenteHeightExponent, so the stick stands where a drag
    // to this height would leave it: 0.85 gives about 50.2 with the default lollipopHeight. Change
    // the two together.
    SetStick(Lerp(StickRest, StickReach * lollipopHeight, std::sqrt(b)));
    if (_hitboxRect) _hitboxRect->SetSize({_hitboxRect->Size().x, desiredCurveBoxHeight});
    if (_image) _image->SetEnabled(true);
    return;
  }
  if (state != detenteStates::Text && state != detenteStates::Pointer) return;
  const bool text = state == detenteStates::Text;
  show(leftTextDetenteEdgeControl, text);
  show(rightTextDetenteEdgeControl, text);
  if (text && leftTextDetenteEdgeControl && rightTextDetenteEdgeControl) {
    const Vec2 span = host.textSpan();
    // The host's span is in seconds and the handles are in canvas units. Placing them does not
    // call textSpanMoved.
    leftTextDetenteEdgeControl->SetAnchoredPosition({ConvertTimeToXPosition(span.x), 0});
    rightTextDetenteEdgeControl->SetAnchoredPosition({ConvertTimeToXPosition(span.y), 0});
  }
  if (_image) _image->color = blueColor;
  show(_imageWrap, false);
  // Only the visuals go back to rest. _ySize is not reset, and the next pose state sets its stick
  // from it.
  if (StickTransform) StickTransform->SetSize(stickWidthRest);
  if (lollipopRect) lollipopRect->SetAnchoredPosition({0, stickWidthRest.y});
  show(lollipopRect, false);
  if (_hitboxRect)
    _hitboxRect->SetSize({_hitboxRect->Size().x, text ? TextHitHeight : PointerHitHeight});
  _loopTimer->stillPose = false;
  if (_image) _image->SetEnabled(false);
}

Vec2 Script_TrackDetente::GetDetenteWidth() const {
  return visualDetente ? visualDetente->Size() : Vec2(0);
}

void Script_TrackDetente::SetDetenteWidth(Vec2 width) {
  if (visualDetente) visualDetente->SetSize(width);
}

Vec2 Script_TrackDetente::GetDetentePosition() const {
  return visualDetente ? visualDetente->AnchoredPosition() : Vec2(0);
}

// The tutorials' drags

void Script_TrackDetente::SetPoseBottom() {
  // The marker's world position counts from the middle of the screen, while PointerDown takes
  // pixels from its corner, hence the added half.
  const Vec2 from = visualDetente ? Vec2(visualDetente->Owner().Position()) +
                                        Vec2(ScreenWidth() / 2, ScreenHeight() / 2)
                                  : Vec2(0);
  StartRoutine(ScriptedDrag(from, true));
}

void Script_TrackDetente::SetPoseTop() {
  const Vec2 from = visualDetente ? Vec2(visualDetente->Owner().Position()) +
                                        Vec2(ScreenWidth() / 2, ScreenHeight() / 2)
                                  : Vec2(0);
  StartRoutine(ScriptedDrag(from, false));
}

// Plays a vertical drag one step a frame through the same code as a finger, so the lollipop, the
// window and the texts change as they would for a user.
engine::Routine Script_TrackDetente::ScriptedDrag(Vec2 at, bool down) {
  PointerDown(at);
  _isPretendDragging = true;
  // Without this Drag would leave the height alone and the loops below would not end;
  // _isPretendDragging stops Update from clearing it between frames.
  _loopTimer->isDragging = true;
  const float h = ScreenHeight();
  if (down) {
    // Ends when the imagined finger reaches the bottom line. On a screen 1000 high it sinks 23.5
    // pixels a second, so a start at 400 takes about 15 seconds.
    while (_ySize > LoweredHeight) {
      at.y -= engine::Time::Delta() * DownSpeed * h;
      Drag(at);
      co_await engine::NextFrame();
    }
  } else if (_ySize < _initialPosSize) {
    // From zero, 0.85 / 0.004 = 212.5 canvas units of travel are needed, beyond the dead zone.
    while (_ySize < _initialPosSize) {
      at.y += engine::Time::Delta() * UpSpeed * h;
      Drag(at);
      co_await engine::NextFrame();
    }
    // The last step may overshoot, so the height is set exactly and the window is sized again from
    // it.
    _ySize = _initialPosSize;
    const float v = std::sqrt(_initialPosSize);
    SetDetenteWidth({Lerp(WideDetente, NarrowDetente, v), Lerp(FlatDetente, lollipopHeight, v)});
    UpdateBlendWidth();
  }
  PointerUp();
  _isPretendDragging = false;
}

// The larger hit box

void UIHitbox::Initialize() {
  // Call this once, as each call adds another set of handlers.
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  trigger.onDrag.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    // Goes through the public handler, so the tutorial check holds here too. The detente is read
    // at each event and may be assigned after Initialize.
    if (self && self->detente) self->detente->OnDrag(event);
  });
  trigger.onDown.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    if (self && self->detente) self->detente->OnPointerDown(event);
  });
  trigger.onUp.Add([self = engine::Ref(this)](const ui::PointerEvent& event) {
    if (self && self->detente) self->detente->OnPointerUp(event);
  });
}

/*
 * Turns the touches on an object into clicks and drags, and keeps its look in step with its state.
 * Start subscribes to the object's event trigger; press, exit, drag and release then share a few
 * flags, from which the release decides whether it was a click. A click goes to the current
 * ButtonHost, or to the marker of a face if the button is tied to one, and a tutorial in progress
 * can hold it back. Colour and sprite derive from the image as first noted, so SetState and
 * SetColor note it before they change it.
 */
#include "app/kit/button_handler.h"

#include <algorithm>
#include <cmath>

#include "app/kit/button_host.h"
#include "core/localizer.h"
#include "core/report.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/scroll_view.h"

namespace Time = engine::Time;

namespace {

constexpr float InactiveShade = 0.64f;
constexpr float DisabledAlpha = 0.1f;
/// A shorter press never ends in a fling.
constexpr float MinFlingSeconds = 0.5f;
constexpr Color PressedFaceColor{1, 0.5568628f, 0, 1};

}  // namespace

// Press and release

void ButtonHandler::OnClickDown(const ui::PointerEvent&) {
  _heldSincePress = true;
  _downTime = Time::Now();
  if (!_enabled) return;

  ButtonHost* host = ButtonHost::Current();
  if (host) {
    host->PlayClick();
    host->ClickDown(*this);
  }
  if (!host || !host->Tutorial().tutorialDisplaying) Shrink(true);
  isClickedDown = true;
}

void ButtonHandler::OnClickUp(const ui::PointerEvent& event) {
  if (!_enabled) return;
  if (Time::Now() - _downTime < MinFlingSeconds) dragging = false;

  ButtonHost* host = ButtonHost::Current();
  if (host && host->Tutorial().isTutorialInProgress) {
    // A step that appeared during the press must not leave the button shrunk.
    if (!host->Tutorial().Awaits(Name()) || !_heldSincePress) return Shrink(false);
    if (host->Tutorial().confirm) host->Tutorial().confirm();
    // As an untutored click, so that a face's badge still opens that face's tools.
    Click();
  } else if (_heldSincePress && !tooltipBecameActive) {
    Click();
  } else if (host && dragging && Name() == "HomeGallery") {
    // Reached when the press left the button or became a long press, and `dragging` outlived the
    // test of the press's length above.
    host->ClickUp(*this, event);
  }
  EndPress();
}

void ButtonHandler::OnDrag(const ui::PointerEvent& event) {
  if (!_enabled) return;
  dragging = true;
  if (ButtonHost* host = ButtonHost::Current()) host->OnDrag(*this, event);
  Shrink(false);
}

// Also handles a cancelled touch. It only rules out the click; the shrunk look lasts until the
// release, a drag or the disabling of the button.
void ButtonHandler::OnExit(const ui::PointerEvent&) { _heldSincePress = false; }

void ButtonHandler::Click() {
  if (associatedFaceButton) return associatedFaceButton->SendFaceButtonToInputManager();

  ButtonHost* host = ButtonHost::Current();
  if (!host) return QV::Report::Error("InputManager null while trying to click button: " + Name());
  Log::Info("Frame:{} Trying to click button: {}", Time::FrameCount(), Name());
  host->ClickUp(*this);
}

void ButtonHandler::EndPress() {
  isClickedDown = dragging = tooltipBecameActive = false;
  Shrink(false);
}

void ButtonHandler::Shrink(bool shrunk) {
  // Restoring a button that is not shrunk does nothing, so a scale set by other code survives the
  // EndPress of a plain release or of OnDisable.
  if (!scalesOnClick || (!shrunk && _marginWhileShrunk == 0)) return;
  Owner().SetLocalScale(Vec3(shrunk ? clickScale : 1));

  // It must not slip out from under a finger at its edge, which would call the click off.
  const float side = std::max({Transform().Width(), Transform().Height(), 1.0f});
  // Makes up for the lost size: a side of 100 at a `clickScale` of 0.94 gives a margin of about
  // 6.4.
  const float margin = shrunk ? side * (1 / clickScale - 1) : 0;
  if (auto* graphic = Owner().Get<ui::Graphic>())
    graphic->touchMargin += margin - _marginWhileShrunk;
  // Remembered so that the next call adds only the difference. Shrinking twice adds nothing the
  // second time, and restoring leaves the margin that the graphic had before.
  _marginWhileShrunk = margin;
}

// Coming to life

void ButtonHandler::Wake() {
  Vec3 position = Owner().LocalPosition();
  if (xScreenOffset != 0) position.x = xScreenOffset * engine::Screen::Width() / 2;
  if (yScreenOffset != 0) position.y = yScreenOffset * engine::Screen::Height();
  Owner().SetLocalPosition(position);
  AdoptImage();
}

void ButtonHandler::AdoptImage() {
  // The flag is set even if no image is found, so `image` must be set before the first call if it
  // is not the object's own. Noting the look again after SetState had dimmed it would make the dim
  // colour the initial one.
  if (std::exchange(_adoptedImage, true)) return;
  if (!image) image = Owner().Get<ui::Image>();
  if (!image) return;
  initialColor = image->color;
  if (!baseSprite) baseSprite = image->sprite;
}

void ButtonHandler::Start() {
  if (!image && !Owner().Get<ui::Text>()) Log::Info("Missing image or text!  :: {}", Name());
  SetState(state);
  // Comes after SetState, which writes the same colour and would undo the faint alpha of a
  // disabled button.
  if (!_enabled) SetEnable(false);

  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  // The handlers are virtual, so a derived button gets its own overrides called through these
  // subscriptions.
  trigger.onDown.Add(this, &ButtonHandler::OnClickDown);
  trigger.onUp.Add(this, &ButtonHandler::OnClickUp);
  trigger.onExit.Add(this, &ButtonHandler::OnExit);
  trigger.onCancel.Add(this, &ButtonHandler::OnExit);
  // Within a scroll view OnDrag is never subscribed here, so scrolling the list does not set
  // `dragging` or end the shrunk look.
  if (!Owner().GetInParents<ui::ScrollView>()) trigger.onDrag.Add(this, &ButtonHandler::OnDrag);
}

// Looks

void ButtonHandler::SetState(bool status) {
  AdoptImage();
  if (image && status) {
    image->color = overrideProcColors ? initialColor : buttonActiveColor;
    if (baseSprite) image->sprite = baseSprite;
  } else if (image) {
    // Shades the noted colour and not the present one, so repeated calls do not darken the image
    // further. Without `toggleDims` the colour stays as it is.
    if (toggleDims)
      image->color = overrideProcColors ? initialColor * InactiveShade : buttonInactiveColor;
    if (toggleSprite) image->sprite = toggleSprite;
  }
  state = status;
  if (toggleText) toggleText->SetState(state);
}

void ButtonHandler::SetEnable(bool status) {
  _enabled = status;
  SetColor({Vec3(buttonActiveColor), status ? 1 : DisabledAlpha});
  ui::EventTrigger::Of(Owner()).SetEnabled(status);
}

void ButtonHandler::SetColor(Color color) {
  AdoptImage();
  if (image && !overrideProcColors) image->color = color;
}

engine::Routine ButtonHandler::FadeInSprite(float duration) {
  const Vec3 shade = image->color;
  // A duration of 0 skips the loop, and with it the division, and shows the image at once. With
  // 0.5 seconds, the alpha is 0.2 after 0.1 seconds.
  for (float elapsed = 0; elapsed < duration; elapsed += Time::Delta()) {
    image->color = {shade, elapsed / duration};
    co_await engine::NextFrame();
  }
  image->color.a = 1;
}

void ButtonHandler::SetSize(float size) {
  _baseSize = size;
  OffsetSize(0);
}

void ButtonHandler::OffsetSize(float offset) {
  // Counts from the base size and not from the present one, so offsets do not add up: with a base
  // of 100, 0.1 gives 110 each time.
  Transform().SetSize(Vec2((offset + 1) * _baseSize));
}

void ButtonHandler::DoLocalize() {
  // The first text is kept as the key, because `toolTipText` is overwritten below. A later call
  // can then translate the key again, say after a change of language.
  if (_initialTag.empty()) _initialTag = toolTipText;
  if (_initialTag.empty()) return;
  toolTipText = Localizer::Localize(_initialTag);
  // Shows the key itself where the translation is empty: "mirror" becomes "##mirror".
  if (toolTipText.empty()) toolTipText = "##" + _initialTag;
}

kit::Node kit::Highlighting(Node widget, bool state) {
  widget.Object().Add<ButtonHandler>().state = state;
  return widget;
}

// The other kinds

void ButtonHandlerAnimating::Update() {
  constexpr float RadiansPerSecond = 7;
  constexpr float Growth = 0.02f;
  // The absolute value keeps the scale between 1 and 1.02 and gives a pulse about every 0.45
  // seconds, which is pi / 7.
  Owner().SetLocalScale(Vec3(1 + Growth * std::abs(std::sin(RadiansPerSecond * Time::Fixed()))));
}

void FaceButtonHandler::Start() {
  ButtonHandler::Start();
  ui::EventTrigger::Of(Owner()).onScroll.Add(this, &FaceButtonHandler::MouseScroll);
}

void FaceButtonHandler::OnClickDown(const ui::PointerEvent&) {
  if (ButtonHost* host = ButtonHost::Current()) {
    host->PlayClick();
    host->ClickDown(*this);
  }
  image->color = PressedFaceColor;
  colorOverride = true;
}

void FaceButtonHandler::OnClickUp(const ui::PointerEvent&) {
  if (ButtonHost* host = ButtonHost::Current(); host && host->Tutorial().isTutorialInProgress) {
    if (Name() != host->Tutorial().progressionControl) return;
    if (host->Tutorial().confirm) host->Tutorial().confirm();
  }
  colorOverride = false;
  image->fillCenter = false;
  // Unlike on other buttons, a drag prevents the press here, since it was meant for the photo. The
  // flag is cleared in the same step, ready for the next touch.
  if (!std::exchange(dragging, false)) onPressed(*this);
}

void FaceButtonHandler::OnDrag(const ui::PointerEvent& event) {
  onDragImage(event);
  dragging = true;
}

void DragHandler::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.onDrag.Add(this, &DragHandler::OnDrag);
  trigger.onEndDrag.Add(this, &DragHandler::EndDrag);
}

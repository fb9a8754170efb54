// The buttons of the main scene. A button does not know what it does: it reports to the
// ButtonHost, which goes by the name of its object.
//
//   Dispatched(Button("Post", "post"))           keeps the widget's look
//   Highlighting(IconButton("Mirror", "flip"))   bright or dim, as its state says
#pragma once

#include <string>

#include "app/kit/node.h"
#include "core/localize.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class FaceButtonHandler;

/// A release is a click if the press began on the button and never left it; a drag alone does not
/// prevent it. In a ui::ScrollView, drags belong to the list.
class ButtonHandler : public ui::Element {
 public:
  static constexpr Color buttonActiveColor = Theme::Ink;
  static constexpr Color buttonInactiveColor = Theme::FaintInk;

  // How it behaves

  bool isToggleButton = false;  ///< A click flips `state`.
  bool canShowTooltip = true;   ///< Holding it is a long press.
  bool scalesOnClick = true;
  float clickScale = 0.94f;
  /// A click opens the tools of this face, and is not dispatched.
  engine::Ref<FaceButtonHandler> associatedFaceButton;

  // How it looks

  engine::Ref<ui::Image> image;     ///< Its object's own, unless set.
  bool overrideProcColors = false;  ///< Keeps `initialColor` in place of the two above.
  bool toggleDims = true;           ///< Whether the inactive state is darker.
  ui::Sprite baseSprite;            ///< Of the active state; the image's own, unless set.
  ui::Sprite toggleSprite;          ///< Of the inactive state, if that has another.
  engine::Ref<Localize> toggleText;
  Color initialColor{1};
  /// Where it wakes, unless 0: x in half widths of the screen, y in its heights.
  float xScreenOffset = 0, yScreenOffset = 0;
  /// A localisation key at first, and then its text.
  std::string toolTipText;

  // For the screen that owns it

  engine::Ref<ui::Text> associatedText;
  engine::Ref<ui::Image> pip;

  // What is going on

  bool state = false;  ///< Once it has started, change it through SetState.
  bool isClickedDown = false;
  bool dragging = false;
  bool tooltipBecameActive = false;  ///< A long press has fired, so the release is no click.

  void SetState(bool status);
  void ToggleState() { SetState(!state); }
  void SetEnable(bool status);

  /// Does nothing to a button that keeps its own colours.
  void SetColor(Color color);
  void SetSprite(ui::Sprite sprite) { image->sprite = std::move(sprite); }
  const ui::Sprite& GetSprite() const { return image->sprite; }
  engine::Routine FadeInSprite(float duration);

  /// Makes it a square.
  void SetSize(float size);
  float getBaseSize() const { return _baseSize; }
  /// Makes it larger than that square by this share.
  void OffsetSize(float offset);
  ui::RectTransform& GetRectTrans() const { return Transform(); }

  void DoLocalize();

  virtual void OnExit(const ui::PointerEvent& event);
  virtual void OnClickDown(const ui::PointerEvent& event);
  virtual void OnClickUp(const ui::PointerEvent& event);
  virtual void OnDrag(const ui::PointerEvent& event);

 protected:
  void Wake() override;
  void Start() override;
  void OnDisable() override { EndPress(); }

 private:
  /// Notes how the image looks, once: a screen may set the state before the button wakes.
  void AdoptImage();
  void Click();
  void EndPress();
  void Shrink(bool shrunk);

  bool _enabled = true;
  bool _adoptedImage = false;
  bool _heldSincePress = false;
  float _downTime = 0;
  float _marginWhileShrunk = 0;
  float _baseSize = 100;
  std::string _initialTag;
};

/// A button that pulses, to be noticed.
class ButtonHandlerAnimating : public ButtonHandler {
 protected:
  void Update() override;
};

/// The marker over a face in the photo. The studio listens to it.
class FaceButtonHandler : public ButtonHandler {
 public:
  int genericIndex = -1;  ///< Of the detected face.
  Vec3 initialPosition;
  float initialSize = 0;
  bool colorOverride = false;  ///< It shows the colour of a press.

  engine::Signal<FaceButtonHandler&> onPressed;
  engine::Signal<FaceButtonHandler&> onOpenTools;
  /// These two are meant for the photo beneath it.
  engine::Signal<const ui::PointerEvent&> onDragImage, onScrollImage;

  void SendFaceButtonToInputManager() { onOpenTools(*this); }
  void MouseScroll(const ui::PointerEvent& event) { onScrollImage(event); }

  void OnClickDown(const ui::PointerEvent& event) override;
  void OnClickUp(const ui::PointerEvent& event) override;
  void OnDrag(const ui::PointerEvent& event) override;

 protected:
  void Start() override;
};

/// A surface that takes drags and is no button.
class DragHandler : public engine::Component {
 public:
  engine::Signal<const ui::PointerEvent&> onDrag, onEndDrag;

  virtual void OnDrag(const ui::PointerEvent& event) { onDrag(event); }
  virtual void EndDrag(const ui::PointerEvent& event) { onEndDrag(event); }

 protected:
  void Start() override;
};

namespace kit {

/// Makes the widget a button that is dispatched by its name. It keeps its colours, and is active.
template <std::derived_from<ButtonHandler> Handler = ButtonHandler>
Node Dispatched(Node widget) {
  auto& button = widget.Object().Add<Handler>();
  button.overrideProcColors = true;
  button.state = true;
  return widget;
}

/// The same for an icon whose colour shows the button's state.
Node Highlighting(Node widget, bool state = false);

}  // namespace kit

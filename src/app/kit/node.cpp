/*
 * Carries out the chained calls with which screens are built. A Node holds just a pointer: each
 * call changes the object at once and returns a copy of the handle for the next call. Order
 * matters where one call needs what another adds. Padding and Spacing need the stack from Row or
 * Column, Tint needs a graphic, and Localized reaches only labels that are already in the tree.
 */
#include "app/kit/node.h"

#include "core/localize.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace kit {

Node::Node(std::string name) : Node(engine::Object::Create(std::move(name))) {}

Node::Node(engine::Object& object) : _object(&object) {
  object.SetLayer(ui::Layer);
  ui::RectTransform::Of(object);
}

Node Node::In(engine::Object& parent) const {
  _object->SetParent(&parent, engine::Keep::LocalPlacement);
  return *this;
}

Node Node::Add(const Nodes& children) const {
  for (const Node& child : children) child.In(*_object);
  return *this;
}

Node Node::Hidden() const {
  _object->SetActive(false);
  return *this;
}

// Size and place

Node Node::Size(float width, float height) const {
  Transform().SetSizeDelta({width, height});
  return *this;
}

Node Node::Width(float width) const { return Size(width, Transform().SizeDelta().y); }

Node Node::Height(float height) const { return Size(Transform().SizeDelta().x, height); }

Node Node::Grow(float share) const {
  Transform().grow = share;
  return *this;
}

Node Node::Pin(Vec2 place, Vec2 offset) const {
  Transform().Pin(place, offset);
  Transform().floats = true;
  return *this;
}

// Takes the margin off both ends of the side and keeps the size across it. With the centre at
// (0.5, 0.5), side (0.5, 1) gives inwards (0, -1) and along (1, 0): the anchors run from (0, 1) to
// (1, 1), the width delta is -2 * margin, and the height stays as it was.
Node Node::Dock(Vec2 side, float margin) const {
  const Vec2 inwards = glm::sign(ui::Align::Center - side);
  const Vec2 along = 1.0f - glm::abs(inwards);
  Pin(side, inwards * margin);
  ui::RectTransform& transform = Transform();
  transform.SetAnchors(side - along / 2.0f, side + along / 2.0f);
  transform.SetSizeDelta(transform.SizeDelta() * glm::abs(inwards) - 2 * margin * along);
  return *this;
}

Node Node::Stretch(ui::Insets margin) const {
  Transform().Stretch(margin);
  Transform().floats = true;
  return *this;
}

// Rows and columns

Node Node::Padding(ui::Insets padding) const {
  _object->Require<ui::Stack>().padding = padding;
  return *this;
}

Node Node::Spacing(float spacing) const {
  _object->Require<ui::Stack>().spacing = spacing;
  return *this;
}

// A stack takes precedence over a text. Aligning it also stops it from stretching its children, so
// an aligned Column no longer makes them as wide as itself.
Node Node::Align(Vec2 alignment) const {
  if (auto* stack = _object->Get<ui::Stack>()) {
    stack->alignment = alignment;
    stack->stretchesChildren = false;
  } else {
    _object->Require<ui::Text>().style.alignment = alignment;
  }
  return *this;
}

// Look and behaviour

Node Node::Background(Color color, float cornerRadius) const {
  auto& image = ui::GetOrAdd<ui::Image>(*_object);
  image.color = color;
  image.cornerRadius = cornerRadius;
  return *this;
}

Node Node::Tint(Color color) const {
  _object->Require<ui::Graphic>().color = color;
  return *this;
}

Node Node::Rounded(float cornerRadius) const {
  _object->Require<ui::Image>().cornerRadius = cornerRadius;
  return *this;
}

Node Node::OneLine() const {
  ui::TextStyle& style = Find<ui::Text>().style;
  style.wraps = false;
  style.ellipsis = true;
  return *this;
}

Node Node::FitOneLine(float minSize) const {
  ui::TextStyle& style = Find<ui::Text>().style;
  style.bestFit = true;
  style.minSize = minSize;
  return OneLine();
}

Node Node::CatchesTouches(bool catches) const {
  _object->Require<ui::Graphic>().catchesTouches = catches;
  return *this;
}

Node Node::Localized() const {
  for (const ui::Text* label : _object->GetAllInChildren<ui::Text>(engine::Among::All)) {
    // An empty text is no key; such a label gets its message later.
    if (!label->text.empty()) ui::GetOrAdd<Localize>(label->Owner());
  }
  return *this;
}

Node Node::OnClick(std::function<void()> listener) const {
  // CatchesTouches below requires a graphic, and a clear one takes touches without being seen.
  if (!_object->Get<ui::Graphic>()) Background(Theme::Clear);
  // A second call adds its listener to the same button and replaces none.
  ui::GetOrAdd<ui::Button>(*_object).onClick.Add(std::move(listener));
  return CatchesTouches();
}

// Containers

Node Box(std::string name, const Nodes& children) { return Node(std::move(name)).Add(children); }

// The stack goes on first, since the calls after it require one. Align lets the children keep
// their own sizes; Column leaves it out, so its children stay stretched.
Node Row(Node node, const Nodes& children) {
  return node.With<ui::Stack>(ui::Direction::Row)
      .Spacing(Theme::Gap)
      .Align(ui::Align::Left)
      .Add(children);
}

Node Column(Node node, const Nodes& children) {
  return node.With<ui::Stack>(ui::Direction::Column).Spacing(Theme::Gap).Add(children);
}

Node Row(std::string name, const Nodes& children) { return Row(Node(std::move(name)), children); }

Node Column(std::string name, const Nodes& children) {
  return Column(Node(std::move(name)), children);
}

Node Spacer() { return Node("Spacer").Grow(); }

}  // namespace kit

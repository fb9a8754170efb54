// Screens are written as nested calls that read like their layout:
//
//   Card("Sound", {
//       Label("Heading", "Sound", Theme::Title),
//       Row("Voice", {Icon("Icon", "mic"), Label("Name", "Voice").Grow(), Switch("On").Bind(_on)}),
//       Button("Done", "Done").OnClick([self = Ref(this)] { self->Close(); }),
//   }).Width(600).In(canvas);
//
// Each call makes its object at once. Build inside a scene or a template, so that the components
// wake when the tree is whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/kit/theme.h"
#include "platform/ui/rect_transform.h"

namespace kit {

/// A handle on a UI object while its screen is being built.
class Node {
 public:
  /// A new, empty object.
  explicit Node(std::string name);
  /// An object that exists, such as the one that a template is given.
  explicit Node(engine::Object& object);

  engine::Object& Object() const { return *_object; }
  ui::RectTransform& Transform() const { return ui::RectTransform::Of(*_object); }

  // Tree

  Node In(engine::Object& parent) const;
  Node Add(const std::vector<Node>& children) const;
  Node Hidden() const;

  // Size. A side that is not given is as large as its content, or as its row or column makes it.

  Node Size(float width, float height) const;
  Node Size(float side) const { return Size(side, side); }
  Node Width(float width) const;
  Node Height(float height) const;
  /// Takes a share of the spare length of its row or column.
  Node Grow(float share = 1) const;

  // Place. Each of these also takes the object out of the flow of a row or column.

  /// Puts this place of the object (see ui::Align) on the same place of its parent.
  Node Pin(Vec2 place, Vec2 offset = {}) const;
  /// Spans the side of its parent that ui::Align::Top, Bottom, Left or Right names.
  Node Dock(Vec2 side, float margin = 0) const;
  Node Stretch(ui::Insets margin = {}) const;

  // Of a row or column

  Node Padding(ui::Insets padding) const;
  Node Padding(float all) const { return Padding(ui::Insets::All(all)); }
  Node Spacing(float spacing) const;
  /// Where its children go, at their own sizes. Of a label: where its lines go.
  Node Align(Vec2 alignment) const;

  // Look

  /// Fills the object with a colour. Like any graphic, also a clear one, it stops touches.
  Node Background(Color color, float cornerRadius = 0) const;
  /// The colour of its own graphic.
  Node Tint(Color color) const;
  /// Rounds the corners of its own image.
  Node Rounded(float cornerRadius) const;
  /// Keeps its label on one line, with an ellipsis if need be.
  Node OneLine() const;
  /// The same, but a long translation gets smaller, down to `minSize`, before it is cut short.
  Node FitOneLine(float minSize = Theme::Small.size) const;
  /// Lets touches through its own graphic, or makes that stop them.
  Node CatchesTouches(bool catches = true) const;

  // Behaviour

  /// Takes what the labels on and below it say as localisation keys.
  Node Localized() const;
  /// Makes it a ui::Button, if it is none, and listens.
  Node OnClick(std::function<void()> listener) const;

  /// Adds a component.
  template <class T, class... Args>
  Node With(Args&&... args) const {
    _object->Add<T>(std::forward<Args>(args)...);
    return *this;
  }

  /// The first `T` on the object or below it. Throws std::logic_error when there is none.
  template <class T>
  T& Find() const {
    T* component = _object->GetInChildren<T>(engine::Among::All);
    return component ? *component : _object->Require<T>();
  }

  /// Hands that `T` to `edit`, for whatever has no short form here.
  template <class T>
  Node Edit(const std::function<void(T&)>& edit) const {
    edit(Find<T>());
    return *this;
  }

  /// Points `reference` at that `T`, or at the object.
  template <class T>
  Node Bind(engine::Ref<T>& reference) const {
    if constexpr (std::same_as<T, engine::Object>) {
      reference = _object;
    } else {
      reference = Find<T>();
    }
    return *this;
  }

 private:
  engine::Object* _object;
};

using Nodes = std::vector<Node>;

/// Holds children that place themselves. It has the size 0 until it is given one or stretched.
Node Box(std::string name, const Nodes& children = {});
/// Side by side, centred in height, Theme::Gap apart.
Node Row(std::string name, const Nodes& children = {});
/// One below the other, as wide as the column, Theme::Gap apart.
Node Column(std::string name, const Nodes& children = {});
/// Takes the spare length of a row or column.
Node Spacer();

/// The same for an object that exists.
Node Row(Node node, const Nodes& children);
Node Column(Node node, const Nodes& children);

}  // namespace kit

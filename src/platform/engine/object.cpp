/*
 * Keeps the tree in which a parent owns its children and an object owns its components, along with
 * their activity and placement. Objects at the top hang from the hidden root of the current World,
 * which also supplies the scene of a new object. Changes flow downwards as flags: MarkActivity
 * spreads the active state before any hook runs, and MarkMoved marks the matrices that
 * LocalToWorld recomputes when asked. Destruction runs the hooks, kills the Refs and then hands
 * ownership to the World, which frees the memory later.
 */
#include "platform/engine/object.h"

#include <boost/core/demangle.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/maths.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

// An axis of zero stays zero instead of becoming infinite: (2, 0, 4) gives (0.5, 0, 0.25).
Vec3 Reciprocal(Vec3 scale) {
  for (int axis = 0; axis < 3; ++axis) scale[axis] = scale[axis] == 0 ? 0 : 1 / scale[axis];
  return scale;
}

template <class T>
auto PositionOf(std::vector<std::unique_ptr<T>>& list, const T* item) {
  return std::ranges::find(list, item, &std::unique_ptr<T>::get);
}

template <class T>
std::unique_ptr<T> Extract(std::vector<std::unique_ptr<T>>& list, const T* item) {
  // The item must be in the list. Erasing shifts the later ones down, so the others keep their
  // order.
  const auto position = PositionOf(list, item);
  std::unique_ptr<T> owned = std::move(*position);
  list.erase(position);
  return owned;
}

}  // namespace

Object& Instantiate(const Template& source, Object* parent) {
  Object& instance = Object::Create(source.name + "(Clone)", parent);
  try {
    BuildThenWake([&] { source.build(instance); });
  } catch (...) {
    // The half-built instance already hangs in the tree, so it has to be taken out before the
    // exception goes on.
    instance.DestroyNow();
    throw;
  }
  return instance;
}

void BuildThenWake(const std::function<void()>& build) { World::Current().BuildThenWake(build); }

// Lifetime

Object& Object::Create(std::string name, Object* parent) {
  World& world = World::Current();
  if (!parent) parent = &world.Root();

  Object& object = *parent->_children.emplace_back(new Object(std::move(name)));
  object._parent = parent;
  // While a scene is being built, new objects belong to it, even if another scene is the active
  // one.
  object._scene = world._buildingScene.value_or(world._activeScene);
  object._layer = parent->_layer;
  object._activeInTree = parent->_activeInTree;
  return object;
}

void Object::Destroy() { World::Current()._doomedObjects.emplace_back(this); }

void Object::DestroyNow() {
  if (std::exchange(_dying, true)) return;

  // The hooks may change the subtree, so go over it until none is left to tell.
  for (bool told = true; std::exchange(told, false);) {
    for (Component* component : GetAllInChildren<Component>(Among::All)) {
      // A pass that meets only dying components ends the loop, which relies on NotifyDestruction
      // to set _dying.
      told |= !component->_dying;
      component->NotifyDestruction();
    }
  }
  ExpireSubtree();
  World::Current()._deadObjects.push_back(Detach());
}

void Object::ExpireSubtree() {
  Expire();
  _dying = true;
  _activeSelf = _activeInTree = false;
  for (const auto& component : _components) component->Expire();
  for (const auto& child : _children) child->ExpireSubtree();
}

std::unique_ptr<Object> Object::Detach() {
  // Clears _parent and passes ownership to the caller, who must store the result or the object is
  // freed.
  return Extract(std::exchange(_parent, nullptr)->_children, this);
}

// Activity

void Object::SetActive(bool active) {
  _activeSelf = active;
  RefreshActivity();
}

void Object::RefreshActivity() {
  // All flags first: a hook must see the whole subtree in its new state.
  std::vector<Ref<Component>> changed;
  MarkActivity(changed);
  for (const Ref<Component>& component : changed) {
    if (component) component->Refresh();
  }
}

void Object::MarkActivity(std::vector<Ref<Component>>& changed) {
  const bool active = _activeSelf && _parent && _parent->_activeInTree;
  // Descendants depend on this flag alone, so an unchanged one ends the descent: a child switched
  // off by itself keeps its subtree inactive when its parent is activated.
  if (std::exchange(_activeInTree, active) == active) return;
  for (const auto& component : _components) changed.emplace_back(component.get());
  for (const auto& child : _children) child->MarkActivity(changed);
}

// Tree

Object* Object::Parent() const { return _parent == &World::Current().Root() ? nullptr : _parent; }

void Object::SetParent(Object* parent, Keep keep) {
  if (_dying || parent == Parent()) return;
  if (parent && parent->IsWithin(*this)) {
    throw std::logic_error(fmt::format("\"{}\" cannot become its own descendant", _name));
  }
  // Read before the move, because afterwards the same local values give another world placement.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = WorldScale();

  // The last assignment comes from the topmost ancestor, so an object moved to the top stays in
  // the scene of the tree it leaves.
  for (const Object* above = Parent(); above; above = above->Parent()) _scene = above->_scene;
  Object& adopter = parent ? *parent : World::Current().Root();
  adopter._children.push_back(Detach());
  _parent = &adopter;
  MarkMoved();

  if (keep == Keep::WorldPlacement) {
    SetPosition(position);
    SetRotation(rotation);
    // A world scale of 2 under an adopter of scale 4 becomes a local 0.5.
    SetLocalScale(scale * Reciprocal(adopter.WorldScale()));
  }
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Log::Guarded([&] { _components[i]->OnParentChanged(keep == Keep::WorldPlacement); });
  }
  RefreshActivity();
}

bool Object::IsWithin(const Object& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsWithin(ancestor));
}

std::string Object::FullName() const {
  return Parent() ? Parent()->FullName() + "/" + _name : _name;
}

Object* Object::Find(std::string_view name) {
  return World::Current().Root().Search(name, Among::Active);
}

Object* Object::FindDescendant(std::string_view name) const { return Search(name, Among::All); }

Object* Object::Search(std::string_view name, Among among) const {
  for (Object& child : Children()) {
    // Skipping the whole subtree loses nothing, as nothing below an inactive object is active.
    if (among == Among::Active && !child._activeInTree) continue;
    if (child._name == name) return &child;
    if (Object* found = child.Search(name, among)) return found;
  }
  return nullptr;
}

int Object::SiblingIndex() const {
  if (!_parent) return 0;
  return static_cast<int>(PositionOf(_parent->_children, this) - _parent->_children.begin());
}

void Object::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  std::unique_ptr<Object> self = Extract(siblings, this);
  // With this object taken out, ChildCount is one less and marks the end: among three siblings,
  // index 9 is clamped to 2, which is last again.
  siblings.insert(siblings.begin() + std::clamp(index, 0, _parent->ChildCount()), std::move(self));
}

// Placement

void Object::SetLocalPosition(Vec3 position) {
  _position = position;
  MarkMoved();
}

void Object::SetLocalRotation(Quat rotation) {
  _rotation = rotation;
  MarkMoved();
}

void Object::SetLocalScale(Vec3 scale) {
  _scale = scale;
  MarkMoved();
}

void Object::MarkMoved() {
  // A matrix is refreshed only after its parent's, so all below a stale one are stale already.
  if (std::exchange(_moved, true)) return;
  for (const auto& child : _children) child->MarkMoved();
}

Quat Object::Rotation() const { return _parent ? _parent->Rotation() * _rotation : _rotation; }

Vec3 Object::WorldScale() const { return _parent ? _parent->WorldScale() * _scale : _scale; }

void Object::SetPosition(Vec3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Object::SetRotation(Quat rotation) {
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

const Mat4& Object::LocalToWorld() const {
  // The parent's matrix is refreshed in the same call, which keeps the rule that lets MarkMoved
  // stop early.
  if (std::exchange(_moved, false)) {
    const Mat4 local = Trs(_position, _rotation, _scale);
    _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
  }
  return _localToWorld;
}

Mat4 Object::WorldToLocal() const {
  // Undoes position, rotation and scale in that order, reading from the right: without rotation,
  // position 2 and scale 4 turn a parent's 6 into (6 - 2) / 4 = 1.
  const Mat4 fromParent = glm::scale(Mat4(1), Reciprocal(_scale)) *
                          glm::mat4_cast(glm::inverse(_rotation)) *
                          glm::translate(Mat4(1), -_position);
  return _parent ? fromParent * _parent->WorldToLocal() : fromParent;
}

// Components

void Object::Attach(std::unique_ptr<Component> component) {
  Component& attached = *_components.emplace_back(std::move(component));
  attached._owner = this;
  Log::Guarded([&] { attached.OnAttach(); });
  attached.Refresh();
}

void Object::Remove(Component& component) {
  // The hooks run while Refs to the component still work. Its memory then outlasts this call, so a
  // component may be removed from within its own method.
  component.NotifyDestruction();
  component.Expire();
  World::Current()._deadComponents.push_back(Extract(_components, &component));
}

void Object::VisitComponents(Among among, const std::function<void(Component&)>& visit) const {
  if (among == Among::Active && !_activeInTree) return;
  for (Component& component : Components()) visit(component);
  for (const Object& child : Children()) child.VisitComponents(among, visit);
}

void Object::ThrowMissing(const std::type_info& type) const {
  throw std::logic_error(
      fmt::format("\"{}\" has no {}", FullName(), boost::core::demangle(type.name())));
}

}  // namespace engine

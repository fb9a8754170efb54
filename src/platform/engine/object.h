// The tree of objects. Main thread only.
//
// Space is left-handed: with x to the right and y up, z points away from the viewer.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/engine/component.h"

namespace engine {

/// What stays as it is when an object changes its parent.
enum class Keep { LocalPlacement, WorldPlacement };

/// Which objects a search looks at.
enum class Among { Active, All };

/// A named place in the tree, with components. Its parent owns it; all others hold a Ref.
class Object final : public Referable {
 public:
  /// A new, active object at the top of the tree, or as the last child of `parent`.
  static Object& Create(std::string name, Object* parent = nullptr);
  Object& CreateChild(std::string name) { return Create(std::move(name), this); }

  /// The first active object of this name in the world, depth first, or null.
  static Object* Find(std::string_view name);

  /// Removes the object and its subtree at the end of the frame. May be asked twice.
  void Destroy();
  /// Removes it from the tree and kills every Ref to it now; the memory stays until the end of
  /// the frame, so a component may call this on its own object.
  void DestroyNow();

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  /// The names from the top of the tree down to this object, joined by "/".
  std::string FullName() const;

  /// 0 to 31; cameras choose what they draw by it. A new object takes its parent's.
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  // Activity

  bool IsActiveSelf() const { return _activeSelf; }
  /// Whether this object and all its ancestors are active.
  bool IsActiveInTree() const { return _activeInTree; }
  void SetActive(bool active);

  /// Lets an object at the top of the tree survive the loading of other scenes.
  void KeepAcrossScenes() { _scene.clear(); }

  // Tree

  /// Null at the top of the tree.
  Object* Parent() const;
  void SetParent(Object* parent, Keep keep = Keep::WorldPlacement);
  /// Whether this is `ancestor` or lies below it.
  bool IsWithin(const Object& ancestor) const;

  /// The children in order, as Object&. Do not add, move or remove any while iterating.
  auto Children() const { return _children | std::views::transform(Dereference{}); }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Object& Child(int index) const { return *_children.at(index); }
  /// The first object of this name below this one, active or not, or null.
  Object* FindDescendant(std::string_view name) const;

  int SiblingIndex() const;
  /// An index past the end makes it the last.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

  // Placement: in the parent's space ("local") or the world's

  Vec3 LocalPosition() const { return _position; }
  Quat LocalRotation() const { return _rotation; }
  Vec3 LocalScale() const { return _scale; }
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(Quat rotation);
  void SetLocalScale(Vec3 scale);

  Vec3 Position() const { return LocalToWorld()[3]; }
  Quat Rotation() const;
  /// The product of the scales down the tree: exact unless a rotation lies under an uneven scale.
  Vec3 WorldScale() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);

  const Mat4& LocalToWorld() const;
  /// An axis of zero scale maps to zero, not to infinity.
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld() * Vec4(local, 1); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal() * Vec4(world, 1); }

  // Components

  /// On an active object the component wakes inside this call, unless a template is being built.
  template <std::derived_from<Component> T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  /// The components in order, as Component&. Do not add any while iterating.
  auto Components() const { return _components | std::views::transform(Dereference{}); }

  /// The first component that is a `T`, or null. `T` may be an interface.
  template <class T>
  T* Get() const {
    for (const auto& component : _components) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }

  /// The same, where its absence is a mistake: throws std::logic_error.
  template <class T>
  T& Require() const {
    if (T* component = Get<T>()) return *component;
    ThrowMissing(typeid(T));
  }

  /// The nearest `T` on this object or an ancestor, or null.
  template <class T>
  T* GetInParents() const {
    T* own = Get<T>();
    return own || !Parent() ? own : Parent()->GetInParents<T>();
  }

  /// Every `T` on this object and below it, depth first.
  template <class T>
  std::vector<T*> GetAllInChildren(Among among = Among::Active) const {
    std::vector<T*> found;
    VisitComponents(among, [&](Component& component) {
      if (auto* match = dynamic_cast<T*>(&component)) found.push_back(match);
    });
    return found;
  }

  /// The first of those, or null.
  template <class T>
  T* GetInChildren(Among among = Among::Active) const {
    const std::vector<T*> found = GetAllInChildren<T>(among);
    return found.empty() ? nullptr : found.front();
  }

 private:
  friend class World;

  struct Dereference {
    template <class T>
    T& operator()(const std::unique_ptr<T>& pointer) const {
      return *pointer;
    }
  };

  explicit Object(std::string name) : _name(std::move(name)) {}

  void Attach(std::unique_ptr<Component> component);
  void Remove(Component& component);
  std::unique_ptr<Object> Detach();
  Object* Search(std::string_view name, Among among) const;
  void VisitComponents(Among among, const std::function<void(Component&)>& visit) const;
  void RefreshActivity();
  void MarkActivity(std::vector<Ref<Component>>& changed);
  void MarkMoved();
  void ExpireSubtree();
  [[noreturn]] void ThrowMissing(const std::type_info& type) const;

  std::string _name;
  std::string _scene;  // Of an object at the top; empty when it survives every scene.
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInTree = true;
  bool _dying = false;

  Object* _parent = nullptr;  // Objects at the top hang from the world's hidden root.
  std::vector<std::unique_ptr<Object>> _children;
  std::vector<std::unique_ptr<Component>> _components;

  Vec3 _position{0};
  Quat _rotation{1, 0, 0, 0};
  Vec3 _scale{1};
  mutable Mat4 _localToWorld{1};
  mutable bool _moved = true;
};

/// A function that builds a subtree on the object that it is given.
struct Template {
  std::string name;
  std::function<void(Object&)> build;
};

/// Makes an object named name + "(Clone)" from the template. Its components wake inside this
/// call, after the whole subtree has been built and bound.
Object& Instantiate(const Template& source, Object* parent = nullptr);

/// Runs `build`, and only then wakes the components that it added, in the order of their adding.
void BuildThenWake(const std::function<void()>& build);

}  // namespace engine

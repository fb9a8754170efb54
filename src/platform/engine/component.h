#pragma once

#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace engine {

class Object;

/// A behaviour or a piece of data on an object, which owns it. Main thread only.
///
/// The hooks run in this order: Wake and OnEnable when the object first becomes active; Start
/// before the first of the per-frame hooks; then, in each frame in which the component is active,
/// FixedUpdate (none or several times), Update and LateUpdate. Components take their turn in the
/// order in which they woke. An exception in a hook is logged and ends only that call.
///
/// The owner is not known yet in the constructor, and the tree must be left alone in the
/// destructor: use the hooks.
class Component : public Referable {
 public:
  virtual ~Component() = default;

  Object& Owner() const { return *_owner; }
  /// The owner's name.
  const std::string& Name() const;

  /// A disabled component gets no Start and no per-frame hooks. Its routines go on.
  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Whether it is enabled, awake and on an object that is active in the tree.
  bool IsActive() const { return _active; }

  /// Runs the routine's first step now, and the others as it asks. It is stopped when the object
  /// is deactivated or this component destroyed. On an inactive object it logs an error instead.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();

  /// Removes this component at the end of the frame. May be asked twice.
  void Destroy();

 protected:
  /// Inside Object::Add, also on an inactive object: the owner is known from here on.
  virtual void OnAttach() {}
  /// Once, even when the component is disabled.
  virtual void Wake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  /// Also when an ancestor is deactivated, and before destruction.
  virtual void OnDisable() {}
  /// Only if it woke. Every Ref into the dying subtree still works.
  virtual void OnDestroy() {}

  /// The owner has a new parent. Also on an inactive object.
  virtual void OnParentChanged(bool /*keptWorldPlacement*/) {}

  /// The window was minimised or restored. These three reach awake components on active objects.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Object;
  friend class World;

  /// Calls Wake, OnEnable or OnDisable where the state of the tree now asks for them.
  void Refresh();
  void NotifyDestruction();

  Object* _owner = nullptr;
  bool _enabled = true;
  bool _awake = false;
  bool _active = false;
  bool _started = false;
  bool _dying = false;
  bool _hasRoutines = false;
};

}  // namespace engine

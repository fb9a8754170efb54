/*
 * Keeps a component's hooks in step with the state of its object. Changes go through Refresh,
 * which compares that state with the component's flags and calls the hooks that are due;
 * destruction sets a flag and takes the same path.
 */
#include "platform/engine/component.h"

#include "platform/engine/object.h"
#include "platform/engine/routine_runner.h"
#include "platform/engine/world.h"

namespace engine {

const std::string& Component::Name() const { return _owner->Name(); }

void Component::SetEnabled(bool enabled) {
  _enabled = enabled;
  Refresh();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (_dying || !_owner->IsActiveInTree()) {
    Log::Error("A routine cannot start on the inactive object \"{}\"", Name());
    return {};
  }
  // Set before Start, which runs the first step at once: if that step deactivates the object,
  // StopAllRoutines must find the flag.
  _hasRoutines = true;
  return World::Current().Routines().Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
  if (std::exchange(_hasRoutines, false)) World::Current().Routines().StopAll(*this);
}

void Component::Destroy() { World::Current()._doomedComponents.emplace_back(this); }

void Component::Refresh() {
  const auto isInPlay = [this] { return !_dying && _owner->IsActiveInTree(); };

  if (!_awake && isInPlay()) {
    World& world = World::Current();
    if (world.DeferWake(*this)) return;
    // Set before the hook, so that a Refresh from inside Wake does not wake it again. The state is
    // asked anew below, because Wake may change it.
    _awake = true;
    world.Enlist(*this);
    Log::Guarded([this] { Wake(); });
  }
  if (!isInPlay()) StopAllRoutines();

  const bool active = _awake && _enabled && isInPlay();
  if (std::exchange(_active, active) == active) return;
  Log::Guarded([&] { active ? OnEnable() : OnDisable(); });
}

void Component::NotifyDestruction() {
  if (std::exchange(_dying, true)) return;
  // With _dying set, this stops the routines and disables an active component, so OnDisable comes
  // before OnDestroy.
  Refresh();
  if (_awake) Log::Guarded([this] { OnDestroy(); });
}

}  // namespace engine

/*
 * Runs the frame and owns what it works on: the root of the tree, the services, the routines and
 * the lists of awake, unstarted, doomed and dead things. Step takes queued scene changes first,
 * then starts components, runs the fixed steps, the updates and the drawing, and carries out
 * destruction last. Hooks may wake, destroy or load at any point, so such requests go into lists
 * that are walked by index, copied or swapped out before use. Components woken during a build wait
 * until the outermost BuildThenWake has finished.
 */
#include "platform/engine/world.h"

#include <set>

#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/routine_runner.h"

namespace engine {
namespace {

World* current = nullptr;

}  // namespace

World::World() : _routines(std::make_unique<detail::RoutineRunner>()), _root(new Object("")) {
  // Thrown before current is set; as the destructor of a half-made World does not run, the
  // existing one stays current.
  if (current) throw std::logic_error("There is a world already");
  current = this;
}

World::~World() {
  while (_root->ChildCount() > 0) _root->Child(_root->ChildCount() - 1).DestroyNow();
  // Routines go while the components that their locals may point into are still in memory.
  _routines->Clear();
  CarryOutDestruction();
  // One by one, since a service may still look another up as it goes.
  while (!_services.empty()) _services.extract(_services.begin());
  current = nullptr;
}

World& World::Current() {
  if (!current) throw std::logic_error("There is no world");
  return *current;
}

bool World::Exists() { return current != nullptr; }

// The frame

void World::Step(float seconds) {
  auto& clock = Service<detail::Clock>();
  clock.BeginFrame(seconds);
  Service<Input>().BeginFrame();

  // The queue is swapped out first, so a change requested by a change waits for the next frame.
  // Running before StartComponents lets a new scene's components start in this one.
  for (const auto& change : std::exchange(_sceneChanges, {})) change();
  StartComponents();

  while (clock.NextFixedStep()) {
    RunHook(&Component::FixedUpdate);
    _routines->Resume(Wait::Kind::FixedStep);
  }
  onInput();
  RunHook(&Component::Update);
  _routines->Resume(Wait::Kind::Frame);
  RunHook(&Component::LateUpdate);

  onLayout();
  onDraw();
  _routines->Resume(Wait::Kind::EndOfFrame);
  CarryOutDestruction();
}

void World::StartComponents() {
  // By index, since a Start may wake further components; again, since it may enable earlier ones.
  for (bool startedAny = true; std::exchange(startedAny, false);) {
    for (std::size_t i = 0; i < _unstarted.size(); ++i) {
      Component* component = _unstarted[i].Get();
      if (!component || !component->_active || component->_started) continue;
      // Set before the call, so a Start that throws is not tried again.
      component->_started = startedAny = true;
      Log::Guarded([&] { component->Start(); });
    }
  }
  std::erase_if(_unstarted,
                [](const auto& component) { return !component || component->_started; });
}

void World::RunHook(void (Component::*hook)()) {
  StartComponents();
  // By index, since a hook may wake components and so grow the list. Those are not started yet and
  // are passed over until the next RunHook starts them.
  for (std::size_t i = 0; i < _awake.size(); ++i) {
    Component* component = _awake[i].Get();
    if (component && component->_active && component->_started) {
      Log::Guarded([&] { (component->*hook)(); });
    }
  }
}

void World::CarryOutDestruction() {
  // Hooks that run here may doom still more, so this repeats until both lists stay empty. An entry
  // queued twice has a dead Ref the second time and is skipped.
  while (!_doomedComponents.empty() || !_doomedObjects.empty()) {
    for (const Ref<Component>& component : std::exchange(_doomedComponents, {})) {
      if (component) component->Owner().Remove(*component);
    }
    for (const Ref<Object>& object : std::exchange(_doomedObjects, {})) {
      if (object) object->DestroyNow();
    }
  }
  if (_deadComponents.empty() && _deadObjects.empty()) return;

  // A stopped routine's locals may point into its component, so they go first.
  _routines->DropFinished();
  std::erase_if(_awake, [](const auto& component) { return !component; });
  std::exchange(_deadComponents, {});
  std::exchange(_deadObjects, {});
}

// Waking

void World::BuildThenWake(const std::function<void()>& build) {
  if (_waitingToWake) return build();  // The enclosing template wakes them.

  _waitingToWake.emplace();
  try {
    build();
  } catch (...) {
    // After a failed build nothing is woken, and the next build starts with no list left over.
    _waitingToWake.reset();
    throw;
  }
  // Waiting ends before the first Refresh, so that DeferWake answers false and the components can
  // wake.
  const std::vector<Ref<Component>> waiting = *std::exchange(_waitingToWake, std::nullopt);
  for (const Ref<Component>& component : waiting) {
    if (component) component->Refresh();
  }
}

bool World::DeferWake(Component& component) {
  if (_waitingToWake) _waitingToWake->emplace_back(component);
  return _waitingToWake.has_value();
}

void World::Enlist(Component& component) {
  _awake.emplace_back(component);
  _unstarted.emplace_back(component);
}

// Scenes

void World::DefineScene(std::string name, std::function<void()> build) {
  _scenes[std::move(name)] = std::move(build);
}

Task<> World::LoadScene(const std::string& name, LoadMode mode) {
  // Checked at the call, so an unknown name throws to the caller at once instead of during a later
  // Step.
  if (!_scenes.contains(name)) throw std::out_of_range("There is no scene named " + name);
  return ChangeScenes([this, name, mode] {
    if (mode == LoadMode::Single) {
      DestroyTopObjects([](const Object& object) { return !object._scene.empty(); });
      _activeScene = name;
    }
    // Object::Create reads this, so an additive load tags its objects with the new scene while
    // _activeScene stays as it was.
    _buildingScene = name;
    Log::Guarded([&] { BuildThenWake(_scenes.at(name)); });
    _buildingScene.reset();
  });
}

Task<> World::UnloadScene(const std::string& name) {
  return ChangeScenes([this, name] {
    DestroyTopObjects([&](const Object& object) { return object._scene == name; });
  });
}

int World::SceneCount() const {
  std::set<std::string_view> scenes;
  for (const Object& object : _root->Children()) {
    if (!object._scene.empty()) scenes.insert(object._scene);
  }
  return static_cast<int>(scenes.size());
}

Task<> World::ChangeScenes(std::function<void()> change) {
  const Promise<> done;
  _sceneChanges.emplace_back([done, change = std::move(change)] {
    change();
    done.Succeed();
  });
  return done.GetTask();
}

void World::DestroyTopObjects(const std::function<bool(const Object&)>& which) {
  for (Object& object : _root->Children()) {
    // Destroy only queues the object, which leaves the list of children unchanged during the loop.
    if (which(object)) object.Destroy();
  }
  CarryOutDestruction();
}

// The application

void World::SetFocus(bool hasFocus) {
  if (std::exchange(_hasFocus, hasFocus) == hasFocus) return;
  if (!hasFocus) Service<Input>().CancelTouches();
  Broadcast([&](Component& component) { component.OnApplicationFocus(hasFocus); });
  Broadcast([&](Component& component) { component.OnApplicationPause(!hasFocus); });
}

void World::RegainFocus() {
  if (!_hasFocus) return SetFocus(true);
  Broadcast([](Component& component) { component.OnApplicationFocus(true); });
}

void World::NotifyQuit() {
  Broadcast([](Component& component) { component.OnApplicationQuit(); });
}

void World::Broadcast(const std::function<void(Component&)>& tell) {
  for (const Ref<Component>& component : std::vector(_awake)) {
    // Goes by the owner's activity and not by the component's own _active. The copied list leaves
    // out components that wake during the broadcast.
    if (component && component->Owner().IsActiveInTree()) Log::Guarded([&] { tell(*component); });
  }
}

}  // namespace engine

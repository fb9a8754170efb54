#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/base/task.h"
#include "platform/engine/object.h"
#include "platform/engine/signal.h"

namespace engine {

enum class LoadMode {
  Single,    ///< Replaces every loaded scene.
  Additive,  ///< Joins them.
};

/// The object tree with its scenes, routines and clocks. One exists at a time, on the main
/// thread; the rest of the engine finds it through Current(). A test makes its own.
class World {
 public:
  World();
  /// Destroys every object, with the usual hooks, and then the services.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Throws std::logic_error when there is none.
  static World& Current();
  static bool Exists();

  /// Runs one frame that is `seconds` after the last: scene changes, input, starts, fixed steps,
  /// updates, routines, late updates, drawing, end of frame, destruction.
  void Step(float seconds);

  /// The places in the frame where the layers above the engine do their work.
  Signal<> onInput;   ///< After this frame's input is known, before the updates.
  Signal<> onLayout;  ///< After the late updates, also in a frame that is not drawn.
  Signal<> onDraw;

  // Scenes

  /// `build` creates the scene's objects. They wake when it returns.
  void DefineScene(std::string name, std::function<void()> build);
  /// Loads the scene at the start of the next frame. Throws std::out_of_range for an unknown name.
  Task<> LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  /// Destroys the scene's objects at the start of the next frame.
  Task<> UnloadScene(const std::string& name);
  /// The scene last loaded singly. New objects belong to it.
  const std::string& ActiveScene() const { return _activeScene; }
  /// How many scenes have objects in the world.
  int SceneCount() const;

  // The application

  void SetFocus(bool hasFocus);
  /// Counts as a gain of focus even when the app has it.
  void RegainFocus();
  bool HasFocus() const { return _hasFocus; }
  /// Asks whoever steps the world to end the app after this frame.
  void RequestQuit() { _quitRequested = true; }
  bool IsQuitRequested() const { return _quitRequested; }
  /// Tells the components that the app ends cleanly.
  void NotifyQuit();

  // Finding things

  /// The hidden parent of the objects at the top of the tree.
  Object& Root() const { return *_root; }

  /// The world's one `T`, made at first use: state that a layer keeps for each world.
  template <class T>
  T& Service() {
    std::shared_ptr<void>& service = _services[typeid(T)];
    if (!service) service = std::make_shared<T>();
    return *static_cast<T*>(service.get());
  }

  detail::RoutineRunner& Routines() { return *_routines; }

 private:
  friend class Component;
  friend class Object;
  friend void BuildThenWake(const std::function<void()>&);

  void BuildThenWake(const std::function<void()>& build);
  bool DeferWake(Component& component);
  void Enlist(Component& component);

  Task<> ChangeScenes(std::function<void()> change);
  void DestroyTopObjects(const std::function<bool(const Object&)>& which);
  void StartComponents();
  void RunHook(void (Component::*hook)());
  void Broadcast(const std::function<void(Component&)>& tell);
  void CarryOutDestruction();

  std::map<std::type_index, std::shared_ptr<void>> _services;
  std::unique_ptr<detail::RoutineRunner> _routines;
  std::unique_ptr<Object> _root;

  std::vector<Ref<Component>> _awake;                         // In the order of waking.
  std::vector<Ref<Component>> _unstarted;                     // Likewise.
  std::optional<std::vector<Ref<Component>>> _waitingToWake;  // Set while a template is built.

  std::vector<Ref<Object>> _doomedObjects;
  std::vector<Ref<Component>> _doomedComponents;
  std::vector<std::unique_ptr<Object>> _deadObjects;
  std::vector<std::unique_ptr<Component>> _deadComponents;

  std::map<std::string, std::function<void()>> _scenes;
  std::vector<std::function<void()>> _sceneChanges;
  std::string _activeScene = "Untitled";
  std::optional<std::string> _buildingScene;

  bool _hasFocus = true;
  bool _quitRequested = false;
};

/// Every `T` in the world, depth first.
template <class T>
std::vector<T*> FindAll(Among among = Among::Active) {
  return World::Current().Root().GetAllInChildren<T>(among);
}

/// The first `T` on an active object, or null.
template <class T>
T* FindFirst() {
  return World::Current().Root().GetInChildren<T>();
}

}  // namespace engine

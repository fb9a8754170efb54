// The screen controller, Script_InputManager, is the sum of facets: one for each feature, which
// owns that feature's fields, builds its part of the main scene and registers its buttons and its
// work in each frame. docs/screens.md tells how to add one. Main thread only.
#pragma once

#include <functional>

#include "core/describe.h"
#include "platform/base/faceted.h"
#include "platform/engine/component.h"

/// The screen that shows. A feature sets the state when it opens its screen.
enum class UIStates {
  Home,
  Studio,
  Registration,  ///< Correcting a face's landmarks.
  Photo,         ///< The camera.
  Pose,
  PresentHeads,  ///< A scene with its moving heads: its preview, or the editing of it.
  EditText,
  FindHead,  ///< Placing a head by hand.
  Mask,
  Delete,  ///< The home screen, while scenes are marked for deletion.
  Adding,
  AvatarCropping,
  Performance,
  MocapPlayback,  ///< Watching a recorded performance.
  PerformanceWarmup,
  Any,  ///< Stands for every state, and is never the controller's own.
};
BOOST_DESCRIBE_ENUM(UIStates, Home, Studio, Registration, Photo, Pose, PresentHeads, EditText,
                    FindHead, Mask, Delete, Adding, AvatarCropping, Performance, MocapPlayback,
                    PerformanceWarmup, Any)

/// What every facet builds on. What a facet hands to another facet or to an object of the main
/// scene may capture `this`; whatever may come later, such as a request's answer, captures a Ref.
class ScreenFacet : public virtual Faceted, public engine::Component {
 public:
  using Action = std::function<void()>;

  // How quickly shelves and panels slide
  static constexpr float ButtonMoveRate = 17;
  static constexpr float TitleMoveRate = 10;
  static constexpr float ShelfMoveRate = 15;

  /// The controller, from the moment its scene is built; otherwise null.
  static ScreenFacet* Current();

  /// The length of the last frame, but no more than 1/30 s, for easing that must not jump.
  static float GetCappedDT();

  /// The screen that shows, which ScreenFrame keeps.
  UIStates GetUIState() const;
  /// False while a hitch would spoil a recording.
  bool SafeToCheckMemory() const;

 protected:
  // A facet hides these two with its own, and the sum calls each facet's in turn.

  /// Makes the facet's objects, and registers its buttons and its work. Nothing is awake yet.
  void Build() {}
  /// Once the user is signed in, before the first frame's work.
  void Initialize() {}

  void OnAttach() final;
};

/// A facet of the controller, for those that are no facet themselves; null without a controller.
template <std::derived_from<ScreenFacet> T>
T* FindScreen() {
  return dynamic_cast<T*>(ScreenFacet::Current());
}

/// The same for a part of the main scene, which is never without one.
template <std::derived_from<ScreenFacet> T>
T& ScreenOf() {
  return engine::Ref<ScreenFacet>(ScreenFacet::Current())->Facet<T>();
}

/// The sum of the facets. They are built, and later initialised, in this order.
template <std::derived_from<ScreenFacet>... Facets>
class ScreenSum : public Facets... {
 protected:
  void BuildFacets() { (Facets::Build(), ...); }
  /// One that fails does not keep the others from starting.
  void InitializeFacets() { (InitializeFacet<Facets>(), ...); }

 private:
  template <class T>
  void InitializeFacet() {
    Log::Guarded([this] { T::Initialize(); });
  }
};

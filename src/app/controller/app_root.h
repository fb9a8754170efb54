#pragma once

#include <memory>
#include <optional>

#include "app/controller/main_base.h"
#include "cloud/session/geoloc_data.h"

class VelvaneAws;
class VelvaneFB;

inline constexpr char MainSceneName[] = "Zorvant_MenuScreen(2)";

/// What the screens know of the application root. VelvaneMain, which lies above them, is the rest.
class AppRoot : public Main {
 public:
  enum class State {
    StartingUp,    ///< The login manager runs its screens.
    LoadingScene,  ///< The user is logged in, and the main scene is on its way.
    Running,
  };

  AppRoot();
  ~AppRoot() override;

  /// These three are null while there is no root, and the last two until it has started.
  static AppRoot* Current() { return dynamic_cast<AppRoot*>(GetMain()); }
  static VelvaneAws* GetAwsObject() { return Current() ? Current()->_aws.get() : nullptr; }
  static VelvaneFB* GetFBObject() { return Current() ? Current()->_fb.get() : nullptr; }

  /// The number of this launch on this device, from 1.
  static int GetDeviceSessions() { return Current() ? Current()->_deviceSessions : 0; }
  /// Whether the first launch was today.
  static bool IsDeviceFirstDate();

  /// The object that covers the screen while AllowInputs says no.
  static void SetInputBlocker(engine::Ref<engine::Object> blocker) { _inputBlocker = blocker; }
  static void AllowInputs(bool allow);

  State GetState() const { return _state; }
  void SetState(State state) { _state = state; }
  /// The login manager's word that the main scene may start.
  virtual void LoggedIn() = 0;

  /// The answer to the latest of the two requests below, if it succeeded.
  static std::optional<QV::Geoloc::GeoData> GetGeoData();
  void GetGeolocDetailsForNewUserAsync();
  /// Also writes the answer into the user's profile.
  void GetGeolocDetailsForExistingUserAsync();

 protected:
  void CountLaunch();

  /// Shared only so that the root above, which knows the type, gives it its deleter.
  std::shared_ptr<VelvaneFB> _fb;
  std::unique_ptr<VelvaneAws> _aws;

 private:
  static inline engine::Ref<engine::Object> _inputBlocker;

  State _state = State::StartingUp;
  int _deviceSessions = 0;
  std::optional<QV::Geoloc::GeoData> _geodata;
};

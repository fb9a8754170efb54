/*
 * Describes the app to the runtime and chooses its first scene. With a photo in the settings that
 * is the viewer alone; otherwise a backend is started if no address is set, the login, onboarding
 * and main scenes are defined, and login is loaded. The state reported to the runtime is worked
 * out from the objects that exist at that moment.
 */
#include "app/main/quorvel.h"

#include "accounts/login_manager.h"
#include "app/main/input_manager.h"
#include "app/main/main_scene.h"
#include "app/main/simple_main.h"
#include "app/main/velvane_main.h"
#include "backend/server.h"
#include "platform/base/package.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "tutorials/hero.h"
#include "tutorials/onboarding.h"

namespace {

constexpr char FirstSceneName[] = "Login";
constexpr char ViewerSceneName[] = "Viewer";

/// The app's own backend, for a user who has not joined another. It lives as long as the world.
void StartEmbeddedBackend(engine::World& world, host::Settings& settings) {
  auto& server = world.Service<std::optional<backend::Server>>();
  server.emplace(host::CurrentFolders().backend, settings);
  // Done before the first scene is loaded, so that its code already finds the backend's values in
  // the settings.
  for (const auto& [key, value] : server->ClientSettings()) settings.Set(key, value);
}

void BuildFirstScene() {
  VelvaneMain::Create();
  engine::Object::Create("LoginManager").Add<Script_LoginManagerAlt>(LoginScreen::Build());
}

void Start() {
  engine::World& world = engine::World::Current();
  host::Settings& settings = host::CurrentSettings();
  // The viewer of one photo needs neither the backend nor a user.
  if (const std::string photo = settings.Text(SimpleMain::PhotoSetting); !photo.empty()) {
    // The photo is captured by value, because the string ends with the if statement and the
    // function may be called later.
    world.DefineScene(ViewerSceneName, [photo] { SimpleMain::Create(photo); });
    world.LoadScene(ViewerSceneName);
    return;
  }
  if (settings.Text("backend.url").empty()) StartEmbeddedBackend(world, settings);

  world.DefineScene(FirstSceneName, BuildFirstScene);
  world.DefineScene(OnboardingSceneName, BuildOnboardingScene);
  world.DefineScene(MainSceneName, BuildMainScene);
  world.LoadScene(FirstSceneName);
}

std::string State() {
  // The screen controller is asked first, so in the main scene the state is the name of its
  // current UI state.
  if (const Script_InputManager* screens = Script_InputManager::GetInputManager()) {
    return std::string(QV::EnumName(screens->GetUIState()));
  }
  if (engine::FindFirst<SimpleMain>()) return ViewerSceneName;
  // Onboarding is told by its video player; with none of these objects present the answer is
  // "Login".
  return engine::FindFirst<VideoPlayback>() ? "Onboarding" : "Login";
}

}  // namespace

runtime::App QuorvelApp() {
  return {.name = "Quorvel",
          .description = "Quorvel brings the faces in a photo to life.",
          .icon = AssetPath(AppIcon),
          .start = Start,
          .state = State,
          .openLink = [](const std::string& link) {
            // A link that arrives while this root does not exist, as in the viewer, is dropped.
            if (VelvaneMain* main = VelvaneMain::GetVelvaneMain()) main->OpenLink(link);
          }};
}

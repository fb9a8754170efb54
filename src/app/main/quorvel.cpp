#include "app/main/quorvel.h"

#include "app/kit/widgets.h"
#include "platform/base/package.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

namespace {

constexpr const char* FirstScene = "Title";

// TODO(#9): the application root and the login panels make the first scene.
void BuildFirstScene() {
  using namespace kit;
  render::Camera& camera = ui::CreateCamera("Main Camera");
  camera.clear = render::Clear::ColorAndDepth;
  camera.background = Theme::Ground;

  Column("Title", {Icon("Logo", "face", Theme::AccentInk).Size(2 * Theme::TouchTarget),
                   Label("Name", "Quorvel", Theme::Headline),
                   Label("Version", std::string(AppVersion()), Theme::Note)})
      .Align(ui::Align::Center)
      .Stretch()
      .In(ui::Canvas::Create("Canvas", &camera).Owner());
}

void Start() {
  engine::World& world = engine::World::Current();
  world.DefineScene(FirstScene, BuildFirstScene);
  world.LoadScene(FirstScene);
}

}  // namespace

runtime::App QuorvelApp() {
  return {.name = "Quorvel",
          .description = "Quorvel brings the faces in a photo to life.",
          .start = Start,
          .state = [] { return engine::World::Current().ActiveScene(); }};
}

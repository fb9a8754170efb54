// "widgets drive ..." takes the driver's options; "widgets ..." opens a window.

#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/widget_scene.h"
#include "tools/drive/program.h"

namespace {

/// Reports what the app is told, and logs an error whenever it is minimised.
class Witness final : public engine::Component {
  void OnApplicationFocus(bool hasFocus) override {
    // Logging an error here makes being minimised stand out from the plain messages for the other
    // events.
    hasFocus ? Log::Info("Restored") : Log::Error("Minimised");
  }
  void OnApplicationQuit() override { Log::Info("Quit"); }
};

void CoverScreen() {
  ui::Canvas& canvas = ui::Canvas::Create("Overlay");
  // Places the overlay above canvases of a lower order, so its stretched child takes the touches
  // first.
  canvas.sortingOrder = 1;
  canvas.Owner().CreateChild("Blocker").Add<ui::Text>().Transform().Stretch();
  canvas.Owner().GetInChildren<ui::Text>()->catchesTouches = true;
}

void Start() {
  // Counts before the scene is built, so the state below already includes this launch: a stored 2
  // is reported as Launch3.
  host::Prefs().SetInt("Launches", host::Prefs().GetInt("Launches") + 1);
  engine::BuildThenWake(BuildWidgetScene);
  engine::Object::Create("Witness").Add<Witness>();
  if (host::CurrentSettings().Flag("widgets.covered", false)) CoverScreen();
}

}  // namespace

int main(int argc, char** argv) {
  const runtime::App app{.name = "Widgets", .start = Start, .state = [] {
                           return fmt::format("Launch{}", host::Prefs().GetInt("Launches"));
                         }};

  if (argc > 1 && argv[1] == std::string_view("drive")) {
    // Shifts the arguments by one, so that "drive" takes the place of the program name and the
    // driver's own options start at index 1.
    return drive::RunScripted(app, argc - 1, argv + 1);
  }
  return runtime::RunInWindow(app, argc, argv);
}

// A busy screen: 200 images and 50 texts, laid out, drawn and read back.
#include "app/kit/widgets.h"
#include "bench/goal.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "tests/support/pictures.h"

namespace {

constexpr int Rows = 10;
constexpr int Columns = 5;

/// Four images, of which one is a photo with a texture of its own, and a text.
kit::Node Tile(int number) {
  using namespace kit;
  const ui::Sprite photo{std::make_shared<render::Texture>(test::Lopsided(128, 128))};
  return Box("Tile", {Photo("Photo", photo).Rounded(Theme::SmallRadius).Stretch({8, 8, 8, 44}),
                      Shape("Badge", Theme::Accent, Theme::Round).Size(32).Pin(ui::Align::TopRight),
                      Icon("Heart", "favorite").Size(28).Pin(ui::Align::BottomLeft, {8, 8}),
                      Label("Likes", fmt::format("{} likes", number), Theme::Small)
                          .Pin(ui::Align::BottomRight, {-8, 8})})
      .Background(Theme::Surface, Theme::SmallRadius)
      .Height(120)
      .Grow();
}

double MeasureUi() {
  engine::World world;
  render::Camera& camera = ui::CreateCamera("Camera");
  camera.clear = render::Clear::ColorAndDepth;
  const kit::Node grid = kit::Column("Grid").Spacing(Theme::Tight).Stretch();
  grid.In(ui::Canvas::Create("Canvas", &camera).Owner());
  for (int row = 0; row < Rows; ++row) {
    kit::Nodes tiles;
    for (int column = 0; column < Columns; ++column) tiles.push_back(Tile(row * Columns + column));
    grid.Add({kit::Row("Row", tiles).Spacing(Theme::Tight)});
  }

  Picture frame;
  const auto drawFrame = [&] {
    // It moves, as a list does while it scrolls.
    grid.Transform().SetAnchoredPosition({0, engine::Time::FrameCount() % 8});
    world.Step(1 / 60.0f);
    render::RenderCameras();
    render::ScreenTexture()->ReadPixels(frame);
  };
  return bench::Ratio(drawFrame, bench::Floor(engine::Screen::Size()));
}

const bench::Goal goal("ui", 2, MeasureUi);

}  // namespace

// Scrolling a gallery of 2,000 scenes, whose pictures load as their rows come near the screen.
#include "app/kit/widgets.h"
#include "bench/goal.h"
#include "core/core_services.h"
#include "gallery/gallery_grid.h"
#include "platform/base/files.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/media/picture_codec.h"
#include "platform/ui/canvas.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_profile.h"

namespace {

constexpr int Scenes = 2000;
constexpr float FrameTime = 1.0f / 30;
/// Canvas units a frame: a brisk scroll, which keeps rows coming and going.
constexpr float ScrollStep = 40;

QV::SceneRows Rows() {
  QV::SceneRows rows;
  for (int i = 0; i < Scenes; ++i) {
    auto row = std::make_shared<QV::SceneQueryItem>();
    row->UserId = "author";
    // Counting from 1 in 32 hexadecimal digits gives every scene an id of its own.
    row->SceneId = fmt::format("{:032x}", i + 1);
    row->Name = "Author";
    // Portraits and landscapes, so that rows hold different numbers of tiles.
    row->ThumbX = i % 3 == 0 ? 320 : 240;
    row->ThumbY = i % 3 == 0 ? 240 : 320;
    row->LifeViews = 37 * i;
    row->Likes = i % 50;
    rows.push_back(row);
  }
  return rows;
}

// Builds by hand the few nodes that the grid sits in, then times whole frames: scroll, update,
// draw and read back.
double MeasureGallery() {
  test::TempProfile profile;
  engine::World world;
  QV::CoreServices services;
  const Path thumb = profile.Root() / "thumb.jpg";
  ReplaceFile(thumb, media::EncodeJpeg(test::Lopsided(240, 320), 80));

  render::Camera& camera = ui::CreateCamera("Camera");
  camera.clear = render::Clear::ColorAndDepth;
  auto& canvas = ui::Canvas::Create("Canvas", &camera);
  const Vec2 size = ui::RectTransform::Of(canvas.Owner()).Size();
  const kit::Node home = kit::Box("Home").Stretch().In(canvas.Owner());
  const kit::Node room = kit::Box("GalleryRoom").Pin(ui::Align::Bottom).In(home.Object());
  const kit::Node panel = kit::Box("HomeGallery")
                              .Size(size.x, size.y)
                              .Pin(ui::Align::Top, {0, size.y})
                              .In(room.Object());
  panel.Object().Add<Script_Shelf>();
  auto& grid = panel.Object().Add<Script_GalleryNew>();
  // Answers at once, on the caller's thread, with the same file for every scene, so no network
  // time is counted. The path is captured by reference and must outlive the frames that ask for
  // it.
  grid.fetchThumb = [&thumb](const QV::SceneQueryItem&, CloudFiles::DownloadFileCallback done) {
    done(CloudFiles::DownloadFileResults::Success, {}, thumb);
  };
  world.Step(0);
  grid.Initialize(Rows(), {});
  Script_Shelf& shelf = grid.Panel();
  const float top = shelf.Owner().LocalPosition().y;
  // The shelf may travel its own height less two panel heights. If it were 10,000 high in a panel
  // of 960, offsets would run from 0 to 8,080.
  const float bottom = top + shelf.Transform().Height() - 2 * size.y;

  Picture frame;
  float offset = 0;
  const auto scrollOneFrame = [&] {
    // Starts again at the top when the next step would pass the end, so that any number of rounds
    // can be timed.
    offset = offset + ScrollStep > bottom - top ? 0 : offset + ScrollStep;
    shelf.SetPos({0, offset, 0});
    // The grid updates after the shelf has moved and before the frame is drawn, so the picture
    // shows this frame's position.
    grid.DoUpdate();
    world.Step(FrameTime);
    render::RenderCameras();
    render::ScreenTexture()->ReadPixels(frame);
  };
  // Halfway down, where the rows are as many as anywhere.
  for (int i = 0; i < 60; ++i) scrollOneFrame();
  // The offset carries on from the untimed frames, which have already scrolled 60 steps of 40
  // units.
  return bench::Ratio(scrollOneFrame, bench::Floor(engine::Screen::Size()));
}

const bench::Goal goal("gallery", 3, MeasureGallery);

}  // namespace

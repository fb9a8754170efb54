/*
 * Keeps each tree of UI objects fitted to the screen and turns its graphics into draw items. The
 * first canvas of a world hooks UpdateAll into the layout phase, where every active outermost
 * canvas is scaled, sized and laid out. Cameras then call Collect, which runs the graphics through
 * the canvas's painter. Nested canvases take their scale and camera from the outermost one, found
 * afresh each time, so moving a canvas in the tree needs no extra step.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"
#include "platform/ui/painter.h"

namespace ui {
namespace {

// The camera stands this far in front of the plane z = 0 and sees twice as far, which puts the
// plane in the middle of its range.
constexpr float CameraDistance = 500;

/// The world's canvases. The first one puts the toolkit into the frame.
struct Canvases {
  static Canvases& Current() { return engine::World::Current().Service<Canvases>(); }

  Canvases() {
    engine::World::Current().onLayout.Add(&Canvas::UpdateAll);
    EventSystem::Current();
  }

  std::vector<engine::Ref<Canvas>> all;
};

}  // namespace

Canvas::Canvas()
    : _scale(engine::Screen::PixelsPerPoint() / UnitsPerPoint),
      _screenHeightAtScale(engine::Screen::Height()),
      _painter(std::make_unique<Painter>()) {}

// Defined here because Painter is only declared in the header, and unique_ptr needs the whole type
// to delete it.
Canvas::~Canvas() = default;

Canvas& Canvas::Create(std::string name, render::Camera* camera) {
  auto& canvas = engine::Object::Create(std::move(name)).Add<Canvas>();
  canvas.camera = camera;
  return canvas;
}

void Canvas::OnAttach() {
  auto& all = Canvases::Current().all;
  // Drops the empty references first, so the list does not grow as canvases come and go.
  std::erase(all, engine::Ref<Canvas>());
  all.emplace_back(this);
  Owner().SetLayer(Layer);
  FitToScreen();
}

void Canvas::Collect(const render::Camera& viewer, std::vector<render::DrawItem>& items) {
  const engine::Ref<render::Camera>& ownCamera = Outermost().camera;
  if (ownCamera && ownCamera != &viewer) return;

  _painter->Begin();
  VisitGraphics(Owner(), [this](const Graphic& graphic, const Surroundings& surroundings) {
    _painter->Draw(graphic, surroundings);
  });
  _painter->Finish(sortingOrder, items);
}

std::vector<Canvas*> Canvas::AllActive() {
  std::vector<Canvas*> active;
  for (const engine::Ref<Canvas>& canvas : Canvases::Current().all) {
    if (canvas && canvas->IsActive()) active.push_back(canvas.Get());
  }
  // The sort is stable: canvases with equal depth and order stay in the order in which they were
  // attached.
  std::ranges::stable_sort(active, {}, [](const Canvas* canvas) {
    const engine::Ref<render::Camera>& camera = canvas->Outermost().camera;
    return std::pair(camera ? camera->depth : 0, canvas->sortingOrder);
  });
  return active;
}

void Canvas::UpdateAll() {
  for (Canvas* canvas : AllActive()) {
    // Laying out the outermost canvas covers its subtree. The size must be set before that, since
    // the layout starts from it.
    if (&canvas->Outermost() != canvas) continue;
    canvas->FitToScreen();
    LayOut(canvas->Owner());
  }
}

// A scale of 1 set at a height of 1280 becomes 1.5 at 1920, so a 1080 x 1920 screen still measures
// 720 x 1280 units.
float Canvas::ScaleFactor() const {
  const Canvas& outermost = Outermost();
  const float growth =
      static_cast<float>(engine::Screen::Height()) / outermost._screenHeightAtScale;
  return outermost._scale * growth;
}

void Canvas::SetScaleFactor(float scale) {
  // Written this way round so that NaN is refused too.
  if (!(scale > 0)) throw std::invalid_argument("The scale of a canvas must be above zero");
  _scale = scale;
  _screenHeightAtScale = engine::Screen::Height();
  FitToScreen();
}

const Canvas& Canvas::Outermost() const {
  // The search starts at the parent, or the canvas could find itself and never end.
  const Canvas* outer = Owner().Parent() ? Owner().Parent()->GetInParents<Canvas>() : nullptr;
  return outer ? outer->Outermost() : *this;
}

void Canvas::FitToScreen() {
  if (&Outermost() != this) return;
  const Vec2 screen = engine::Screen::Size();
  const float scale = ScaleFactor();
  if (Owner().LocalScale() != Vec3(scale)) Owner().SetLocalScale(Vec3(scale));
  Transform().SetSizeDelta(screen / scale);
  // The orthographic size is half the visible height, so this makes one world unit one pixel.
  if (camera) camera->orthographicSize = screen.y / 2;
}

render::Camera& CreateCamera(std::string name) {
  engine::Object& object = engine::Object::Create(std::move(name));
  object.SetLocalPosition({0, 0, -CameraDistance});
  auto& camera = object.Add<render::Camera>();
  camera.orthographicSize = engine::Screen::Height() / 2.0f;
  camera.farClip = 2 * CameraDistance;
  camera.cullingMask = render::LayerBit(Layer);
  camera.clear = render::Clear::Nothing;
  return camera;
}

}  // namespace ui

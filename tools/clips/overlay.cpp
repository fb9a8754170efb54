/*
 * Composes a frame as a user interface: the picture fills a canvas, marks become its children in
 * drawing order, and a camera renders it all to the screen texture, which is read back. Begin must
 * precede the marks, and Finish follows them.
 */
#include "tools/clips/overlay.h"

#include "app/kit/widgets.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"

Overlay::Overlay(IVec2 frameSize)
    : _size(Vec2(frameSize) * Width / static_cast<float>(frameSize.x)) {
  engine::Screen::SetResolution(frameSize);
  _camera = ui::CreateCamera("OverlayCamera");
  ui::Canvas& canvas = ui::Canvas::Create("Overlay", _camera.Get());
  // A frame 1080 pixels wide gets a factor of 1.5, so marks keep their proportions at any
  // resolution.
  canvas.SetScaleFactor(static_cast<float>(frameSize.x) / Width);
  _canvas = canvas.Owner();
}

Overlay::~Overlay() {
  _canvas->DestroyNow();
  _camera->Owner().DestroyNow();
}

// The old children have to go at once, since the loop waits for their count to reach zero.
void Overlay::Begin(render::TexturePtr picture) {
  while (_canvas->ChildCount() > 0) _canvas->Child(0).DestroyNow();
  kit::Photo("Picture", {.texture = std::move(picture)}).Stretch().In(*_canvas);
}

Picture Overlay::Finish() {
  // Brings the canvases up to date with the new marks before the camera renders them.
  ui::Canvas::UpdateAll();
  _camera->Render();
  return render::ScreenTexture()->ReadPixels();
}

ui::Image& Overlay::Shape(Vec2 centre, Vec2 size, Color color, float cornerRadius) {
  return kit::Shape("Mark", color, cornerRadius)
      .Size(size.x, size.y)
      .In(*_canvas)
      .Pin(ui::Align::Center, centre)
      .Find<ui::Image>();
}

void Overlay::Outline(Vec2 centre, Vec2 size, Color color, float width, float cornerRadius) {
  Shape(centre, size, color, cornerRadius).strokeWidth = width;
}

void Overlay::Symbol(Vec2 centre, float size, ui::Sprite sprite, Color color) {
  Shape(centre, Vec2(size), color, 0).sprite = std::move(sprite);
}

#pragma once

#include "app/kit/node.h"
#include "platform/base/picture.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"

/// Draws shapes and symbols over the frames of a clip, with the app's own toolkit. A frame is 720
/// units wide, like a screen, with the origin at its centre and y up.
class Overlay {
 public:
  static constexpr float Width = 720;

  /// Makes the screen as large as a frame, in pixels.
  explicit Overlay(IVec2 frameSize);
  ~Overlay();

  Vec2 Size() const { return _size; }

  /// Starts a frame on this picture.
  void Begin(render::TexturePtr picture);
  Picture Finish();

  ui::Image& Shape(Vec2 centre, Vec2 size, Color color, float cornerRadius = Theme::Round);
  void Disc(Vec2 centre, float diameter, Color color) { Shape(centre, Vec2(diameter), color); }
  void Outline(Vec2 centre, Vec2 size, Color color, float width, float cornerRadius = Theme::Round);
  void Symbol(Vec2 centre, float size, ui::Sprite sprite, Color color);

 private:
  Vec2 _size;
  engine::Ref<render::Camera> _camera;
  engine::Ref<engine::Object> _canvas;
};

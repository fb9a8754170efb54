#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/ui/rect_transform.h"

namespace ui {

class Painter;

/// The layer of the UI's objects.
inline constexpr int Layer = 5;

/// Canvas units are half points, so a canvas is 720 x 1280 units at any resolution.
inline constexpr float UnitsPerPoint = 2;

/// The top of a tree of UI objects. It covers the screen, also after a change of resolution, and
/// draws the graphics below it: a parent before its children, siblings in order.
///
/// A canvas inside another only gives its subtree a sorting order of its own, and frees it from
/// the masks and groups above.
class Canvas final : public render::Drawable {
 public:
  /// For those who derive the scale from a device: the units that span 768 x 1024 points, and
  /// how much the height counts against the width.
  static constexpr Vec2 ReferenceResolution{768 * UnitsPerPoint, 1024 * UnitsPerPoint};
  static constexpr float MatchWidthOrHeight = 0.5f;

  /// A new canvas at the top of the tree.
  static Canvas& Create(std::string name, render::Camera* camera = nullptr);

  /// The active canvases, from back to front: by their camera's depth, then by sorting order.
  static std::vector<Canvas*> AllActive();

  Canvas();
  ~Canvas() override;

  /// The one camera that draws it, and is kept at one unit a pixel. Without one, every camera
  /// that sees its layer draws it.
  engine::Ref<render::Camera> camera;
  int sortingOrder = 0;

  /// Pixels a canvas unit; also the scale of the canvas's object.
  float ScaleFactor() const;
  /// Sets it for the present resolution. It follows later changes in proportion.
  void SetScaleFactor(float scale);

  RectTransform& Transform() const { return RectTransform::Of(Owner()); }

  /// Fits the active canvases to the screen and lays them out. Each frame does this by itself.
  static void UpdateAll();

  void Collect(const render::Camera& viewer, std::vector<render::DrawItem>& items) override;

 protected:
  void OnAttach() override;

 private:
  const Canvas& Outermost() const;
  void FitToScreen();

  float _scale;
  int _screenHeightAtScale;
  std::unique_ptr<Painter> _painter;
};

/// A new camera at the top of the tree that shows the UI's layer over what lesser depths drew.
/// It sees from z = -500 to 500.
render::Camera& CreateCamera(std::string name);

}  // namespace ui

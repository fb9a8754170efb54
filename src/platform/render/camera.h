#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/signal.h"
#include "platform/render/material.h"

namespace render {

enum class Clear { ColorAndDepth, Depth, Nothing };

constexpr std::uint32_t LayerBit(int layer) { return 1u << layer; }

/// An orthographic camera that looks along its object's z axis, with the object's x axis to the
/// right and its y axis up. The object's scale does not matter. Active cameras draw once a frame,
/// in the order of their depth.
class Camera : public engine::Component {
 public:
  float orthographicSize = 1;  ///< Half the visible height, in world units.
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  std::uint32_t cullingMask = ~0u;
  Clear clear = Clear::ColorAndDepth;
  Color background{0, 0, 0, 1};
  RenderTexturePtr target;  ///< Null for the screen.
  /// Where in the target to clear and draw, in its pixels with y up, asked for at each drawing;
  /// the rest keeps what it held. Unset, or giving nothing, means all of it.
  std::function<std::optional<Rect>()> area;

  /// After the target is cleared, before anything is drawn into it.
  engine::Signal<> onPreRender;

  /// Draws now, whether active or not.
  void Render();

  /// The size of the target in pixels.
  IVec2 PixelSize() const;
  float Aspect() const;

  Mat4 View() const;
  Mat4 Projection() const;

  /// Pixels of the target, y up; z is the distance in front of the camera.
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;
};

/// Overwrites the colour of `destination` with that of `source`, pixel for pixel. Throws
/// std::invalid_argument unless the two have the same size.
void Copy(const RenderTexturePtr& source, const RenderTexturePtr& destination);

/// Draws one frame: clears the screen and lets every active camera draw.
void RenderCameras();

/// What cameras without a target draw into. It has the size of engine::Screen.
const RenderTexturePtr& ScreenTexture();

/// Covers `destination` (null for the screen) with `source`, as the main texture of `material`
/// or as a plain copy. The material is left as it is; of its drawing state only the blend counts.
void Blit(const SampledPtr& source, const RenderTexturePtr& destination,
          const MaterialPtr& material = nullptr);

}  // namespace render

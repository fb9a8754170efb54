#pragma once

#include <cstdint>

#include "head/shroud.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"

/// The quad that shows a scene's photo behind the heads: 2 high, centred on its object, and facing
/// cameras that look down the z axis.
class BGImage : public engine::Component {
 public:
  /// Its own, which nothing else is on, so that a camera can leave it out.
  static constexpr int Layer = 1;

  /// All that decides what it draws but the camera: while this stays the same, so do its pixels.
  struct Look {
    render::Material material;
    std::uint64_t revision;  ///< Of the photo.
    render::MeshPtr mesh;
    Mat4 toWorld;
    bool shown;

    bool operator==(const Look&) const = default;
  };

  /// An object with this component and its renderer, on its layer.
  static const engine::Template& Template();

  void SetTexture(render::TexturePtr tex) { _tex = std::move(tex); }
  /// Shapes the quad for the texture, and shows that.
  void Apply();
  void WriteMaterialParams(render::Material& mat) const { mat.SetMainTexture(_tex); }

  /// Whether it paints over every pixel of the camera's target, hiding what is there.
  bool Covers(const render::Camera& camera) const;
  Look CurrentLook() const;

  /// Hides while the heads are wireframes, and fades in from black at the end of the line blend.
  void SetWireframe(bool wireframe, float lineBlend);

  /// Exchanges the photo for its smaller copy, or back.
  void SwapTexture(const TextureSwap& swap);
  void DestroyResources();

 protected:
  void Wake() override;

 private:
  void WriteGeometry();
  render::Material& OwnMaterial() const { return *_renderer->materials.front(); }

  render::TexturePtr _tex;
  engine::Ref<render::MeshRenderer> _renderer;
};

#pragma once

#include <optional>

#include "platform/render/drawable.h"
#include "platform/render/shader_source.h"

namespace render::detail {

/// A run of drawing into one target, from one point of view. It tells the device only what changes
/// from item to item, so nothing else may draw, and no material or mesh change, while it is in use.
class Pass {
 public:
  explicit Pass(const RenderTexture& target, const Mat4& view = Mat4(1),
                const Mat4& projection = Mat4(1));

  /// Leaves the target outside `area`, in pixels, as it is from now on; nothing restricts none.
  void Restrict(const std::optional<Rect>& area) { _area = area; }
  /// Clears the depth, and the colour too if one is given.
  void Clear(std::optional<Color> color);
  void Draw(const DrawItem& item);
  /// Draws the first sub-mesh over whatever is there, with neither depth nor culling.
  void Cover(const Mesh& mesh, const Material& material);
  /// Overwrites the colour of the whole target with that of `source`, which has its size.
  void CopyFrom(const RenderTexture& source);
  /// Scales the target into `viewport` of the window, with black around it.
  void CopyToWindow(const Rect& viewport);

 private:
  /// One part of the item's sub-mesh, or all of it for a count of -1.
  void DrawPart(const DrawItem& item, const Shader& shader, int first, int count);
  bool UseMaterial(const Material& material, const Shader& shader);
  bool UseMaterial(const Material& material) {
    return UseMaterial(material, *material.GetShader());
  }
  bool UseProgram(Program& program);
  void SetState(const DrawState& state);
  void SetClip(const std::optional<Rect>& clip);
  void DrawMesh(const Mesh& mesh, int subMesh, const Mat4& localToWorld, int first = 0,
                int count = -1);

  const RenderTexture& _target;
  Mat4 _view;
  Mat4 _viewProjection;

  // What the device has at present.
  Program* _program = nullptr;
  const Material* _material = nullptr;
  const Mesh* _mesh = nullptr;
  std::optional<DrawState> _state;
  std::optional<Rect> _clip;
  std::optional<Rect> _area;
};

}  // namespace render::detail

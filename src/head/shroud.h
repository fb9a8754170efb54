#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/drawable.h"
#include "platform/zqplugins/skinning.h"

class Character;

/// Exchanges a texture for its smaller copy, or back.
using TextureSwap = std::function<void(render::TexturePtr&)>;

/// The sheet of photo around a head, which joins it to the still picture: each vertex follows the
/// head as much as its weight says. Its object has a MeshRenderer with one material.
class Shroud : public engine::Component {
 public:
  /// Shows the photo `tex` around the character's head.
  void Init(Character& character, render::TexturePtr tex);

  /// Follows a new fit.
  void UpdateFromChar();
  /// Follows a pose: the head's vertices before the head bone turns them.
  void UpdateVertPositions(std::span<const Vec3> headPositions);

  /// The same in three steps, so that heads posed together follow on the work threads. The
  /// first and last run on the main thread; Follow touches only the shroud's own vertices and reads
  /// only the head's, which must hold the pose by then. None while it has no shape.
  struct Following {
    zq::ShroudSkinning skinning;
    std::span<Vec3> positions;
  };
  std::optional<Following> PrepareToFollow(std::span<const Vec3> headPositions);
  static void Follow(const Following& following);
  void ShowFollowed();

  /// Hides while the head is a wireframe, and fades in at the end of the line blend.
  void SetWireframe(bool wireframe, float lineBlend);

  /// For the small copy of the photo while a thumbnail is drawn, and back.
  void SwapTexture(const TextureSwap& swap);
  void DestroyResources();

 protected:
  void Wake() override;

 private:
  bool HasShape() const;
  void SetupGeometry();
  Vec2 PhotoUV(int vert, float weight) const;
  void WriteMaterialParams();

  engine::Ref<Character> _char;
  engine::Ref<render::MeshRenderer> _renderer;
  render::TexturePtr _tex;
  float _aspectXY = 1;
  std::vector<Vec3> _positions;
};

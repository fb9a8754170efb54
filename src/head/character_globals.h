// What all characters share. Private to the sources of Character.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "head/face_fit.h"
#include "head/facetrack.h"
#include "head/head_meshes.h"
#include "platform/render/drawable.h"

/// The vertices of the head that is being posed. Heads take turns, so one set serves them all.
struct PoseBuffers {
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> tangents, uv1s, uv2s;

  explicit PoseBuffers(int count)
      : positions(count), normals(count), tangents(count), uv1s(count), uv2s(count) {}

  zq::HeadChannels Channels() { return {positions, normals, tangents, uv1s, uv2s}; }
};

struct CharacterGlobals {
  explicit CharacterGlobals(const HeadSet& headset);

  /// Throws std::logic_error outside Character::GlobalInit and GlobalShutdown.
  static CharacterGlobals& Get();

  FaceFitter fitter;
  render::Mesh regionMesh;
  HeadCorners corners;
  PoseBuffers pose;
  /// Where heads that are posed together are worked out, before each takes its turn in `pose`.
  std::vector<PoseBuffers> posedTogether;
  std::optional<QV::Facetrack> facetrack;  ///< From the first search on.
  int reduceShapes = 21;                   ///< Character::ReduceShapes.
};

/// None when the renderer is gone, as the blend renderers of a preview head are.
inline std::span<const render::MaterialPtr> MaterialsOf(
    const engine::Ref<render::MeshRenderer>& renderer) {
  if (!renderer) return {};
  return renderer->materials;
}

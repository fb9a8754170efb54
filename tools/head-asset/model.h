// The head while it is being built.
#pragma once

#include "platform/zqplugins/vertex_light.h"
#include "tools/head-asset/anatomy.h"
#include "tools/head-asset/delaunay.h"

namespace sculpt {

enum class Part {
  Skin,
  Fringe,  ///< Hangs from the edge of a lid or a lip, moves with it, and fades out.
  Eyeball,
  UpperTeeth,
  LowerTeeth,
  Tongue,
  Cavity,
};

/// The values of zq::VertexLight::precedence.
inline constexpr float FacePrecedence = 30;
inline constexpr float EyeballPrecedence = 26;
inline constexpr float MouthPrecedence = 14;

/// How far an eyeball reaches above and below the middle of the eye, behind the lids.
inline constexpr float EyeballReach = 1.05f;

struct Vertex {
  Part part = Part::Skin;
  /// Its place in the front view, which decides how it moves; for a fringe, that of its edge. On
  /// the tongue: from -1 to 1 across, and from 0 at the root to 1 at the tip.
  Vec2 at;
  Vec3 position;
  Vec3 normal{0, 0, 1};
  Vec2 uv;
  zq::VertexLight light;
  /// On the fringe of a lip, the shadow that the lip casts on it once the lips part.
  float shadowWhenOpen = 0;

  bool MovesAsSkin() const {
    return part == Part::Skin || part == Part::Fringe || part == Part::Cavity;
  }
  bool IsInsideMouth() const {
    return part != Part::Skin && part != Part::Fringe && part != Part::Eyeball;
  }
};

using Strip = std::vector<int>;

/// Triangles are drawn in their order, so what is translucent comes after what it covers.
struct Surface {
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;

  int Add(const Vertex& vertex);
  /// With its front towards the camera.
  void AddTriangle(Triangle corners);
  /// Quads between two rows of as many vertices.
  void Bridge(const Strip& from, const Strip& to, bool closed);
  /// A grid of `vertexAt(column, row)`.
  void AddGrid(int columns, int rows, const auto& vertexAt) {
    Strip previous;
    for (int row = 0; row < rows; ++row) {
      Strip strip;
      for (int column = 0; column < columns; ++column) strip.push_back(Add(vertexAt(column, row)));
      if (row > 0) Bridge(previous, strip, false);
      previous = strip;
    }
  }
};

/// The face's textures cover a square of the front view.
Vec2 FaceUv(Vec2 at);
Vec2 FromFaceUv(Vec2 uv);

/// The vertices of the face come first, and the first 153 stand for the landmarks.
struct Head {
  std::vector<Vertex> vertices;
  std::vector<Triangle> faceTriangles, mouthTriangles;
  std::vector<Triangle> tongueTriangles;  ///< Drawn once more, where the tongue is over the lips.
  Strip rim;                              ///< The outer edge, which the shroud shares.
  int teethCentre = 0;  ///< The vertex by which a fit holds the inside of the mouth.
};

Head BuildHead();

}  // namespace sculpt

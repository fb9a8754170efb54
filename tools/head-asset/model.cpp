/*
 * Joins the face and the mouth into one Head and gives the vertices their final numbers. BuildHead
 * first reorders the face so that vertex i stands for landmark i, carries its triangles and rim
 * over to the new numbers, then appends the mouth with its indices shifted. The Surface methods
 * are what the parts are built with: they add vertices and join them into triangles that face the
 * camera.
 */
#include "tools/head-asset/model.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "head/landmarks/face_layout.h"
#include "tools/head-asset/face_mesh.h"
#include "tools/head-asset/mouth_mesh.h"

namespace sculpt {
namespace {

// The square runs from -10 to 10 across and from -12.5 to 7.5 upwards, which FaceUv maps to 0 to
// 1.
constexpr Vec2 TextureCentre(0, -2.5f);
constexpr float TextureSpan = 20;

/// The vertices of the face in their new order: for each landmark the nearest skin, then the rest.
std::vector<int> LandmarksFirst(const Surface& face) {
  std::vector<int> points(Landmarks().size());
  std::iota(points.begin(), points.end(), 0);
  // Ignored landmarks choose last, so they can't take a vertex that another landmark is nearest
  // to.
  std::ranges::stable_partition(points, [](int point) {
    return std::ranges::count(QV::FaceLayout::IgnoreVerts, point) == 0;
  });

  std::vector<int> rest(face.vertices.size()), order(points.size());
  std::iota(rest.begin(), rest.end(), 0);
  for (const int point : points) {
    const auto nearest = std::ranges::min_element(rest, {}, [&](int index) {
      const Vertex& vertex = face.vertices[index];
      // False sorts before true, so skin at any distance beats a vertex that is not skin.
      return std::pair(vertex.part != Part::Skin, glm::distance(vertex.at, Landmarks()[point]));
    });
    order[point] = *nearest;
    // No vertex may stand for two landmarks. The face must therefore have at least as many
    // vertices as there are landmarks.
    rest.erase(nearest);
  }
  order.insert(order.end(), rest.begin(), rest.end());
  return order;
}

/// The loader finds a vertex by the sum of its u and v.
void MakeUvSumsUnique(std::vector<Vertex>& vertices) {
  // Well above the spacing of floats near 1, about 1e-7, so each nudge does change the sum. Of two
  // vertices with the sum 0.8, the second ends near 0.80001.
  constexpr float Nudge = 1e-5f;
  std::set<float> sums;
  for (Vertex& vertex : vertices) {
    while (!sums.insert(vertex.uv.x + vertex.uv.y).second) vertex.uv.x += Nudge;
  }
}

}  // namespace

Head BuildHead() {
  const FaceMesh face = BuildFace();
  const MouthMesh mouth = BuildMouth();
  Head head;

  // From a vertex's old number to its new one.
  std::vector<int> renumbered(face.vertices.size());
  for (const int index : LandmarksFirst(face)) {
    renumbered[index] = static_cast<int>(head.vertices.size());
    head.vertices.push_back(face.vertices[index]);
  }
  for (const auto& [a, b, c] : face.triangles) {
    head.faceTriangles.push_back({renumbered[a], renumbered[b], renumbered[c]});
  }
  for (const int index : face.rim) head.rim.push_back(renumbered[index]);

  const int first = static_cast<int>(head.vertices.size());
  head.vertices.insert(head.vertices.end(), mouth.vertices.begin(), mouth.vertices.end());
  for (const auto& [a, b, c] : mouth.triangles) {
    head.mouthTriangles.push_back({first + a, first + b, first + c});
    if (mouth.vertices[a].part == Part::Tongue) {
      head.tongueTriangles.push_back(head.mouthTriangles.back());
    }
  }
  head.teethCentre = first + mouth.centre;

  // Waits until both parts are in, as the sums must differ across the whole head.
  MakeUvSumsUnique(head.vertices);
  return head;
}

int Surface::Add(const Vertex& vertex) {
  vertices.push_back(vertex);
  return static_cast<int>(vertices.size()) - 1;
}

void Surface::AddTriangle(Triangle corners) {
  const auto at = [&](int corner) { return Vec2(vertices[corners[corner]].position); };
  // A negative cross product means that the corners run clockwise in the front view; swapping two
  // turns them round. The corners' vertices must have been added already.
  if (zq::Cross(at(1) - at(0), at(2) - at(0)) < 0) std::swap(corners[1], corners[2]);
  triangles.push_back(corners);
}

void Surface::Bridge(const Strip& from, const Strip& to, bool closed) {
  const auto span = [&](int a, int b) {
    return glm::distance(vertices[a].position, vertices[b].position);
  };
  // Four vertices give three quads when open, and four when closed, the last one leading back to
  // the start.
  for (std::size_t i = 0; i + (closed ? 0 : 1) < from.size(); ++i) {
    const std::size_t next = (i + 1) % from.size();
    std::array quad{from[i], from[next], to[next], to[i]};
    // Cuts the quad along its shorter diagonal. The triangles below share the one from 0 to 2, so
    // turning the corners by one place selects the other.
    if (span(quad[1], quad[3]) < span(quad[0], quad[2]))
      std::ranges::rotate(quad, quad.begin() + 1);
    AddTriangle({quad[0], quad[1], quad[2]});
    AddTriangle({quad[0], quad[2], quad[3]});
  }
}

Vec2 FaceUv(Vec2 at) { return (at - TextureCentre) / TextureSpan + 0.5f; }
Vec2 FromFaceUv(Vec2 uv) { return (uv - 0.5f) * TextureSpan + TextureCentre; }

}  // namespace sculpt

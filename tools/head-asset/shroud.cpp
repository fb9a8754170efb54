#include "tools/head-asset/shroud.h"

#include <map>
#include <set>

namespace sculpt {
namespace {

struct Ring {
  float distance, headWeight, opacity;
};

/// It fades only where it has all but stopped, or it would show a double of the still photo.
constexpr Ring Rings[] = {{1.6f, 0.88f, 1}, {4.6f, 0.42f, 1}, {7.4f, 0.06f, 1}, {9, 0, 0}};

/// The shroud lies under all of the head that is this far off the face, and fading.
constexpr float Underlap = 0.4f;

/// The loader finds a vertex by the sum of its coordinates.
void MakeSumsUnique(std::vector<Vertex>& vertices) {
  constexpr float Nudge = 1e-5f;
  std::set<float> sums;
  for (Vertex& vertex : vertices) {
    Vec3& position = vertex.position;
    while (!sums.insert(position.x + position.y + position.z).second) position.z += Nudge;
  }
}

int AddFollower(Vertex vertex, const Ring& ring, Shroud& shroud) {
  vertex.light.opacity = ring.opacity;
  shroud.headWeights.push_back(ring.headWeight);
  return shroud.Add(vertex);
}

/// Copies the outskirts of the head, and returns the copy of its rim.
Strip AddUnderlap(const Head& head, Shroud& shroud) {
  std::map<int, int> copies;
  const auto copyOf = [&](int index) {
    if (!copies.contains(index))
      copies[index] = AddFollower(head.vertices[index], {0, 1, 1}, shroud);
    return copies[index];
  };
  const auto isOutskirts = [&](int index) { return OffFace(head.vertices[index].at) > Underlap; };
  for (const Triangle& corners : head.faceTriangles) {
    if (!std::ranges::all_of(corners, isOutskirts)) continue;
    shroud.AddTriangle({copyOf(corners[0]), copyOf(corners[1]), copyOf(corners[2])});
  }
  Strip rim;
  std::ranges::transform(head.rim, std::back_inserter(rim), copyOf);
  return rim;
}

Strip AddRing(const Head& head, const Ring& ring, Shroud& shroud) {
  Line rim;
  for (const int index : head.rim) rim.push_back(head.vertices[index].position);
  const Line loop = Widened(rim, ring.distance);

  Strip strip;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    Vertex vertex = head.vertices[head.rim[i]];
    vertex.position = {loop[i], vertex.position.z};
    strip.push_back(AddFollower(vertex, ring, shroud));
  }
  return strip;
}

}  // namespace

Shroud BuildShroud(const Head& head) {
  Shroud shroud;
  Strip inner = AddUnderlap(head, shroud);
  for (const Ring& ring : Rings) {
    const Strip outer = AddRing(head, ring, shroud);
    shroud.Bridge(inner, outer, true);
    inner = outer;
  }
  // It has no depth, so where it folds the part nearer the head must be drawn last.
  std::ranges::reverse(shroud.triangles);
  MakeSumsUnique(shroud.vertices);
  return shroud;
}

}  // namespace sculpt

#include "tools/head-asset/shroud.h"

#include <set>

namespace sculpt {
namespace {

struct Ring {
  float distance, headWeight, opacity;
};

/// It fades only where it has all but stopped, or it would show a double of the still photo.
constexpr Ring Rings[] = {
    {0, 1, 1}, {1.6f, 0.85f, 1}, {4.2f, 0.35f, 1}, {6.2f, 0.04f, 1}, {7, 0, 0}};

/// The loader finds a vertex by the sum of its coordinates.
void MakeSumsUnique(std::vector<Vertex>& vertices) {
  constexpr float Nudge = 1e-5f;
  std::set<float> sums;
  for (Vertex& vertex : vertices) {
    Vec3& position = vertex.position;
    while (!sums.insert(position.x + position.y + position.z).second) position.z += Nudge;
  }
}

}  // namespace

Shroud BuildShroud(const Head& head) {
  Line rim;
  for (const int index : head.rim) rim.push_back(head.vertices[index].position);

  Shroud shroud;
  Strip previous;
  for (const Ring& ring : Rings) {
    const Line loop = Widened(rim, ring.distance);
    Strip strip;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      Vertex vertex = head.vertices[head.rim[i]];
      vertex.position = {loop[i], vertex.position.z};
      vertex.light.opacity = ring.opacity;
      strip.push_back(shroud.Add(vertex));
      shroud.headWeights.push_back(ring.headWeight);
    }
    if (!previous.empty()) shroud.Bridge(previous, strip, true);
    previous = strip;
  }
  MakeSumsUnique(shroud.vertices);
  return shroud;
}

}  // namespace sculpt

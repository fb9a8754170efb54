#include "head/face_parts.h"

namespace {

// A draw of its own costs about as much as the work it saves on this many triangles.
constexpr int ShortestPart = 16;

enum LeftOut : unsigned { NoHiddenLayer = 1, LipsShut = 2 };

/// What the shader may leave out at this corner. The tests are those of face.glsl's vertex stage,
/// made wider rather than narrower: a value that is exactly zero at all three corners is zero all
/// over the triangle.
unsigned LeftOutAt(int vert, const zq::HeadChannels& channels) {
  const Vec4 light = channels.uv1s[vert];  // Relight, shadow, reveal, eyeball.
  const float gape = channels.tangents[vert].w;
  unsigned leftOut = 0;
  if (light.z == 0 && light.w == 0) leftOut |= NoHiddenLayer;
  if (gape <= 0) leftOut |= LipsShut;
  return leftOut;
}

std::string Defines(unsigned leftOut) {
  std::string defines;
  if (leftOut & NoHiddenLayer) defines += "NO_HIDDEN_LAYER";
  if (leftOut & LipsShut) defines += defines.empty() ? "LIPS_SHUT" : " LIPS_SHUT";
  return defines;
}

}  // namespace

std::vector<render::Mesh::Part> FaceParts(std::span<const int> triangles,
                                          const zq::HeadChannels& channels) {
  struct Run {
    int triangles;
    unsigned leftOut;
  };
  std::vector<Run> runs;
  for (std::size_t first = 0; first + 3 <= triangles.size(); first += 3) {
    unsigned leftOut = NoHiddenLayer | LipsShut;
    for (const int vert : triangles.subspan(first, 3)) leftOut &= LeftOutAt(vert, channels);
    Run* last = runs.empty() ? nullptr : &runs.back();
    const bool joins = last && (last->leftOut == leftOut || last->triangles < ShortestPart);
    if (joins) {
      last->leftOut &= leftOut;
      ++last->triangles;
    } else {
      runs.push_back({1, leftOut});
    }
  }
  // A short run at the end goes with the one before, too.
  if (runs.size() > 1 && runs.back().triangles < ShortestPart) {
    const Run end = runs.back();
    runs.pop_back();
    runs.back().triangles += end.triangles;
    runs.back().leftOut &= end.leftOut;
  }

  std::vector<render::Mesh::Part> parts;
  for (const Run& run : runs) {
    if (!parts.empty() && Defines(run.leftOut) == parts.back().defines) {
      parts.back().triangles += run.triangles;
    } else {
      parts.push_back({run.triangles, Defines(run.leftOut)});
    }
  }
  return parts;
}

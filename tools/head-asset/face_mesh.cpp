#include "tools/head-asset/face_mesh.h"

#include <algorithm>

#include "tools/head-asset/relief.h"

namespace sculpt {
namespace {

// The loops of skin around each feature, by their distance from it.
constexpr float LidLoops[] = {0, 0.12f, 0.33f, 0.62f};
constexpr float LipLoops[] = {0.12f, 0.45f};
constexpr float CraniumLoop = 0.6f, HairLoop = 1.5f, RimLoop = 2.7f;

/// The neck reaches further, to leave room for the open jaw.
constexpr float NeckReach = 1.7f;

constexpr float SkinSpacing = 0.75f;
constexpr float ForeheadSpacing = 1.3f;
constexpr float ForeheadStart = 4.2f;

constexpr float LidFringeWidth = 0.11f;

/// One row of the fringe that hangs from a lip into the mouth.
struct LipFringeRow {
  float reach, opacity, shadow;
  /// Seen only where a blurred photo spreads the lip over the mouth, as the shaders fade it in: it
  /// reaches no further at the corners than the row before it.
  bool blurredOnly = false;
};

/// The wet lining, which also closes a narrow gap, then the shadow that the lip casts, then the
/// reach of a blurred lip.
constexpr LipFringeRow UpperLipFringe[] = {
    {0.04f, 1, 0.18f}, {0.12f, 0.42f, 0.55f}, {0.38f, 0, 0.75f}, {0.55f, 0, 0.75f, true}};
constexpr LipFringeRow LowerLipFringe[] = {
    {0.04f, 1, 0.05f}, {0.11f, 0.25f, 0.25f}, {0.18f, 0, 0.45f}, {0.45f, 0, 0.45f, true}};

/// How far the mouth may show through the edge of the lips, along them: not at all close to the
/// corners, where the lips stay shut however wide the mouth opens.
float ThroughLips(Vec2 at) {
  constexpr float Full = 0.88f, None = 1.05f;
  return Ramp(None, Full, std::abs(at.x) / Mouth().HalfWidth());
}

/// How far from the lips' parting the skin lies, as the shaders read it: beyond this, no photo's
/// blur reaches.
float FromParting(Vec2 at) {
  constexpr float Beyond = 3;
  return std::min(SignedDistance(at, Mouth().Loop()), Beyond);
}

Vertex SkinVertex(Vec2 at) {
  const float offFace = OffFace(at);
  return {.at = at,
          .position = OnSurface(at),
          .normal = SurfaceNormal(at),
          .uv = FaceUv(at),
          .light = {.relight = Ramp(0.5f, -1.5f, offFace),
                    .opacity = InverseLerp(RimLoop - 0.15f, CraniumLoop, offFace),
                    .precedence = FacePrecedence * InverseLerp(HairLoop, CraniumLoop, offFace),
                    .gloss = ThroughLips(at),
                    .flesh = FromParting(at)}};
}

Strip AddSkin(const Line& line, Surface& face) {
  Strip strip;
  for (const Vec2& at : line) strip.push_back(face.Add(SkinVertex(at)));
  return strip;
}

Vertex FringeVertex(const Vertex& edge, Vec2 at, float behind) {
  Vertex fringe = edge;
  fringe.part = Part::Fringe;
  fringe.position = Lift(at, edge.position.z);
  fringe.uv = FaceUv(at);
  fringe.light.precedence -= behind;
  return fringe;
}

/// Loops of quads around an opening.
struct Surround {
  Strip edge, outermost;
};

Surround AddLoops(const std::vector<Line>& loops, Surface& face) {
  Surround surround;
  for (const Line& loop : loops) {
    const Strip strip = AddSkin(loop, face);
    if (surround.edge.empty()) {
      surround.edge = strip;
    } else {
      face.Bridge(surround.outermost, strip, true);
    }
    surround.outermost = strip;
  }
  return surround;
}

Surround AddLids(const Line& opening, Surface& face) {
  std::vector<Line> loops;
  for (const float distance : LidLoops) loops.push_back(Widened(opening, distance));
  return AddLoops(loops, face);
}

/// The loop of an opening with a point between each two of its own, so that a mouth opened wide
/// keeps a round outline however far its corners turn.
Line FineLoop(const Opening& opening) {
  return Opening(Refined(opening.UpperEdge(), false), Refined(opening.LowerEdge(), false)).Loop();
}

Surround AddLips(Surface& face) {
  const Line inner = FineLoop(Mouth());
  const Line outer = Widened(FineLoop(Lips()), LipLoops[0]);
  Line between;
  for (std::size_t i = 0; i < inner.size(); ++i) between.push_back(Lerp(inner[i], outer[i], 0.4f));
  // Widened that far, the fine loop would fold at the corners: the outermost is the coarse one's,
  // refined as the others are.
  const Line outermost = Refined(Widened(Widened(Lips().Loop(), LipLoops[0]), LipLoops[1]), true);
  return AddLoops({inner, between, outer, outermost}, face);
}

Line AroundFace(const Line& outline, float distance) {
  Line loop = Widened(outline, distance);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    loop[i] =
        LerpUnclamped(outline[i], loop[i], Lerp(1.0f, NeckReach, Ramp(-5, -11, outline[i].y)));
  }
  return loop;
}

/// Even rows of points over the face, clear of its outline and of the features.
Line SkinPoints(const std::vector<Line>& features) {
  const auto isClear = [&](Vec2 at, float spacing) {
    return OffFace(at) < -0.6f * spacing && std::ranges::all_of(features, [&](const Line& loop) {
             return SignedDistance(at, loop) > 0.5f * spacing;
           });
  };
  Line points;
  bool staggered = false;
  for (float y = -11; y < 10; staggered = !staggered) {
    const float spacing = y < ForeheadStart ? SkinSpacing : ForeheadSpacing;
    for (int column = -10; column <= 10; ++column) {
      const Vec2 at((column + (staggered ? 0.5f : 0)) * spacing, y);
      if (isClear(at, spacing)) points.push_back(at);
    }
    y += spacing * std::sqrt(0.75f);
  }
  return points;
}

Line PlacesOf(const Strip& strip, const Surface& face) {
  Line line;
  for (const int index : strip) line.push_back(face.vertices[index].at);
  return line;
}

/// Fills all between the features and the rim, and returns the rim.
Strip AddOpenSkin(std::span<const Surround> surrounds, Surface& face) {
  Strip used;
  const auto use = [&](const Strip& strip) { used.insert(used.end(), strip.begin(), strip.end()); };
  std::vector<Line> features;
  for (const Surround& surround : surrounds) {
    use(surround.outermost);
    features.push_back(PlacesOf(surround.outermost, face));
  }
  const Line fineOutline = Refined(FaceOutline(), true);
  use(AddSkin(SkinPoints(features), face));
  use(AddSkin(fineOutline, face));
  use(AddSkin(AroundFace(fineOutline, CraniumLoop), face));
  use(AddSkin(AroundFace(FaceOutline(), HairLoop), face));
  Strip rim = AddSkin(AroundFace(FaceOutline(), RimLoop), face);
  use(rim);

  const Line points = PlacesOf(used, face);
  for (const auto& [a, b, c] : Delaunay(points)) {
    const Vec2 centre = (points[a] + points[b] + points[c]) / 3.0f;
    const auto covers = [&](const Line& feature) { return zq::IsInside(centre, feature); };
    if (std::ranges::none_of(features, covers)) face.AddTriangle({used[a], used[b], used[c]});
  }
  return rim;
}

void AddEyeball(float side, Surface& face) {
  // Fine enough for the white to stretch evenly between the iris and the edges.
  constexpr int Columns = 15, Rows = 9;
  constexpr float Inset = 0.06f;
  const Vec2 reach(Eye().HalfWidth() + 0.35f, EyeballReach);
  const Vec2 centre(Eye().Centre().x, Eye().Middle(Eye().Centre().x));
  face.AddGrid(Columns, Rows, [&](int column, int row) {
    const Vec2 across = Vec2(column, row) / Vec2(Columns - 1, Rows - 1) * 2.0f - 1.0f;
    Vertex vertex = SkinVertex((centre + across * reach) * Vec2(side, 1));
    vertex.part = Part::Eyeball;
    vertex.position = Lift(vertex.at, Depth(vertex.at) - Inset);
    vertex.light.eyeball = 1;
    vertex.light.precedence = EyeballPrecedence;
    return vertex;
  });
}

/// Softens the edge of the lids.
void AddLidFringe(const Strip& edge, Surface& face) {
  const Line inside = Widened(PlacesOf(edge, face), -LidFringeWidth);
  Strip fringe;
  for (std::size_t i = 0; i < edge.size(); ++i) {
    Vertex vertex = FringeVertex(face.vertices[edge[i]], inside[i], 0);
    vertex.light.opacity = 0;
    fringe.push_back(face.Add(vertex));
  }
  face.Bridge(edge, fringe, true);
}

/// `direction` is 1 for a fringe that stands up and -1 for one that hangs down.
void AddLipFringe(const Strip& edge, const LipFringeRow& row, float direction, Strip& previous,
                  Surface& face) {
  constexpr float BehindLips = 1.5f, PerCentimetre = 4, CornerShadow = 1.2f;
  Strip strip;
  for (std::size_t i = 0; i < edge.size(); ++i) {
    const Vertex lip = face.vertices[edge[i]];
    // The corners of a mouth lie deep, and in their shadow.
    const float deepened = row.shadow * Ramp(0.45f, 1, std::abs(lip.at.x) / Mouth().HalfWidth());
    const float before = -face.vertices[previous[i]].light.flesh;
    const float reach = row.blurredOnly ? std::max(row.reach, before + 0.05f)
                                        : row.reach * (1 + CornerShadow * deepened);
    Vertex vertex = FringeVertex(lip, lip.at + Vec2(0, direction * reach),
                                 BehindLips + PerCentimetre * row.reach);
    vertex.light.opacity = std::min(1.0f, row.opacity * (1 + deepened));
    vertex.light.flesh = -reach;
    // Shut lips cast no shadow between them: a dark seam would outline them.
    vertex.light.shadow = 0;
    vertex.shadowWhenOpen = Lerp(row.shadow, 0.75f, deepened);
    strip.push_back(face.Add(vertex));
  }
  face.Bridge(previous, strip, false);
  previous = strip;
}

void AddLipFringes(const Strip& edge, Surface& face) {
  const auto corner = edge.begin() + edge.size() / 2;
  const Strip upperEdge(edge.begin(), corner + 1);
  Strip lowerEdge(corner, edge.end());
  lowerEdge.push_back(edge.front());

  Strip upper = upperEdge, lower = lowerEdge;
  for (std::size_t row = 0; row < std::size(UpperLipFringe); ++row) {
    AddLipFringe(upperEdge, UpperLipFringe[row], -1, upper, face);
    AddLipFringe(lowerEdge, LowerLipFringe[row], 1, lower, face);
  }
}

}  // namespace

FaceMesh BuildFace() {
  FaceMesh face;
  AddEyeball(1, face);
  AddEyeball(-1, face);

  const std::array surrounds{AddLids(Eye().Loop(), face), AddLids(Mirrored(Eye().Loop()), face),
                             AddLips(face)};
  face.rim = AddOpenSkin(surrounds, face);

  const auto& [rightLids, leftLids, lips] = surrounds;
  AddLidFringe(rightLids.edge, face);
  AddLidFringe(leftLids.edge, face);
  AddLipFringes(lips.edge, face);
  return face;
}

}  // namespace sculpt

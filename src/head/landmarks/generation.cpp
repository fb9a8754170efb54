// From the finder's 68 points to all 153.
#include <algorithm>
#include <stdexcept>

#include "head/landmarks/face_layout.h"
#include "platform/base/maths.h"

namespace QV {
namespace {

using Face = std::span<Vec2, FaceLayout::DlibLandmarkCount>;
template <std::size_t Count>
using Indices = std::array<int, Count>;

// clang-format off
constexpr std::array<Vec2, FaceLayout::DlibOriginalLandmarkCount> DlibAvgMaleCoords{{
    // Jaw
    {61, 188}, {63, 214}, {67, 241}, {73, 268}, {82, 293}, {98, 314}, {118, 331}, {139, 345},
    {164, 349}, {188, 342}, {208, 327}, {225, 309}, {239, 288}, {247, 263}, {251, 237}, {255, 211},
    {255, 186},
    // Brows
    {74, 173}, {86, 160}, {105, 156}, {124, 158}, {143, 164},
    {175, 163}, {194, 156}, {213, 154}, {231, 158}, {243, 171},
    // Nose
    {160, 182}, {160, 200}, {161, 217}, {162, 235},
    {141, 248}, {151, 251}, {161, 254}, {171, 251}, {180, 248},
    // Eyes
    {96, 187}, {108, 179}, {122, 179}, {134, 188}, {122, 191}, {107, 192},
    {185, 187}, {197, 177}, {211, 177}, {222, 185}, {212, 190}, {199, 190},
    // Outer and inner lips
    {125, 283}, {139, 278}, {152, 274}, {161, 277}, {172, 274}, {185, 277},
    {198, 281}, {185, 290}, {173, 296}, {162, 298}, {152, 297}, {139, 292},
    {131, 284}, {152, 283}, {162, 284}, {172, 283}, {192, 282}, {172, 283}, {162, 285},
    {152, 283}}};

/// A point that is carried over from the reference face by a weighted set of triangles.
struct MappedPoint {
  struct Term {
    float weight = 0;
    Indices<3> triangle{};
  };

  int index;
  // In the pixels of DlibAvgMaleCoords, whatever frame the face itself is in.
  Vec2 reference;
  // Entries left out keep weight 0, which ends the list for Place.
  Term terms[4];
};

// The weights are relative: those of 68 add up to 20, those of 71 to 5. The -1 for 75 and 76
// pushes the point away from where the opposite nostril would put it. The triangles use finder's
// points only, so the rows can be placed in any order.
constexpr MappedPoint DlibGenByRefs[] = {
    {68, {61, 135},  {{3, {36, 45, 33}}, {1, {36, 27, 33}}, {1, {45, 27, 33}}, {15, {33, 39, 0}}}},
    {69, {72, 85},   {{6, {36, 45, 33}}, {2, {36, 27, 33}}, {2, {45, 27, 33}}, {10, {33, 39, 0}}}},
    {70, {106, 50},  {{9, {36, 45, 33}}, {3, {36, 27, 33}}, {3, {45, 27, 33}}, {5, {33, 39, 0}}}},
    {71, {157, 42},  {{3, {36, 45, 33}}, {1, {36, 27, 33}}, {1, {45, 27, 33}}}},
    {72, {209, 50},  {{9, {36, 45, 33}}, {3, {36, 27, 33}}, {3, {45, 27, 33}}, {5, {33, 42, 16}}}},
    {73, {243, 85},  {{6, {36, 45, 33}}, {2, {36, 27, 33}}, {2, {45, 27, 33}}, {10, {33, 42, 16}}}},
    {74, {254, 135}, {{3, {36, 45, 33}}, {1, {36, 27, 33}}, {1, {45, 27, 33}}, {15, {33, 42, 16}}}},
    {75, {133, 238}, {{4, {33, 29, 31}}, {-1, {33, 29, 35}}}},
    {76, {187, 238}, {{4, {33, 29, 35}}, {-1, {33, 29, 31}}}},
    {77, {143, 217}, {{1, {31, 39, 29}}}},
    {78, {177, 217}, {{1, {35, 42, 29}}}}};

/// Every run of points goes from the nose outwards.
struct Eye {
  Indices<4> upperLid, lowerLid, brow;
  Indices<3> upperBetween, lowerBetween;
  // Alternates between points above the lid's own and points above `upperBetween`, hence 4 + 3.
  Indices<7> midbrow;
  int centre;
  Indices<4> aroundCentre;
};

constexpr Eye Eyes[] = {
    {.upperLid = {39, 38, 37, 36}, .lowerLid = {39, 40, 41, 36}, .brow = {21, 20, 19, 18},
     .upperBetween = {87, 86, 85}, .lowerBetween = {81, 80, 79},
     .midbrow = {98, 97, 96, 95, 94, 93, 92},
     .centre = 107, .aroundCentre = {37, 38, 40, 41}},
    {.upperLid = {42, 43, 44, 45}, .lowerLid = {42, 47, 46, 45}, .brow = {22, 23, 24, 25},
     .upperBetween = {88, 89, 90}, .lowerBetween = {82, 83, 84},
     .midbrow = {99, 100, 101, 102, 103, 104, 105},
     .centre = 108, .aroundCentre = {43, 44, 46, 47}}};
// clang-format on

/// How a run of points is taken to go on beyond its end.
enum class End { Curved, Straight };

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - b.x * a.y; }

Face FaceAt(std::span<Vec2> landmarks, int startOffset) {
  // The signed size lets the difference go below zero instead of wrapping round. With 160 points
  // and an offset of 10, 150 remain, which is too few for 153.
  if (startOffset < 0 || std::ssize(landmarks) - startOffset < FaceLayout::DlibLandmarkCount) {
    throw std::out_of_range("The landmark array is too short for a whole face");
  }
  return landmarks.subspan(startOffset).first<FaceLayout::DlibLandmarkCount>();
}

/// The point of the face that lies to the triangle as `reference` does in the reference face.
Vec2 MapFromReference(Face face, Vec2 reference, Indices<3> triangle) {
  const auto [a, b, c] = triangle;
  const Vec2 toB = DlibAvgMaleCoords[b] - DlibAvgMaleCoords[a];
  const Vec2 toC = DlibAvgMaleCoords[c] - DlibAvgMaleCoords[a];
  const Vec2 offset = reference - DlibAvgMaleCoords[a];
  // Solves offset = x * toB + y * toC by Cramer's rule. For point 77 the offset from 31 is (2,
  // -31), which gives x = 558 / 1417 = 0.394 and y = 337 / 1417 = 0.238. These shares don't depend
  // on the frame, so they hold for a face with y up as well. A flat reference triangle would
  // divide by zero.
  const Vec2 along = Vec2(Cross(offset, toC), Cross(toB, offset)) / Cross(toB, toC);
  return face[a] + along.x * (face[b] - face[a]) + along.y * (face[c] - face[a]);
}

Vec2 Place(const MappedPoint& point, Face face) {
  Vec2 sum;
  float weights = 0;
  for (const auto& [weight, triangle] : point.terms) {
    if (weight == 0) break;
    sum += weight * MapFromReference(face, point.reference, triangle);
    weights += weight;
  }
  return sum / weights;
}

/// The point midway between `b` and `c` on a smooth curve through all four.
Vec2 FourPointMidpoint(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  // The factors add up to 1, so the result moves and scales with the points. Evenly spaced values
  // 0, 1, 2, 3 give 1.5; the arch 0, 1, 1, 0 gives 1.125, bulging past its middle points.
  return 0.5625f * (b + c) - 0.0625f * (a + d);
}

/// The neighbour that `last` would have; a curved run keeps turning as it did.
Vec2 PointBeyond(Vec2 last, Vec2 second, Vec2 third, End end) {
  if (end == End::Straight) return 2.0f * last - second;
  const Vec2 outwards = last - second;
  const Vec2 inwards = third - second;
  const float squared = glm::dot(outwards, outwards);
  // Mirrors `third` across the perpendicular bisector of the last segment: (-1, -1), (0, 0), (1,
  // 0) goes on to (2, -1). When the last two points coincide, the zero avoids a division by zero
  // and the result is `third`.
  const float reflection = squared == 0 ? 0 : 2 / squared * glm::dot(outwards, inwards);
  return last + inwards - reflection * outwards;
}

// Pads the run with one invented point at each end, so that its outer segments have four points
// too. Entry i of the result lies between run[i] and run[i + 1]. The run needs at least three
// points, as PointBeyond reads that many.
template <std::size_t Count>
std::array<Vec2, Count - 1> Midpoints(Face face, const Indices<Count>& run, End first, End last) {
  std::array<Vec2, Count + 2> curve;
  std::ranges::transform(run, curve.begin() + 1, [&](int point) { return face[point]; });
  curve.front() = PointBeyond(curve[1], curve[2], curve[3], first);
  curve.back() = PointBeyond(curve[Count], curve[Count - 1], curve[Count - 2], last);

  std::array<Vec2, Count - 1> midpoints;
  for (std::size_t i = 0; i < midpoints.size(); ++i) {
    midpoints[i] = FourPointMidpoint(curve[i], curve[i + 1], curve[i + 2], curve[i + 3]);
  }
  return midpoints;
}

// The types tie `between` to one point fewer than the run. A braced list can't supply Count, so
// such calls name it. All midpoints are worked out before the first is written.
template <std::size_t Count>
void Subdivide(Face face, const Indices<Count>& run, const Indices<Count - 1>& between,
               End first = End::Curved, End last = End::Curved) {
  const auto midpoints = Midpoints(face, run, first, last);
  for (std::size_t i = 0; i < between.size(); ++i) face[between[i]] = midpoints[i];
}

// For a segment with real neighbours on both sides, so no end has to be invented.
void SubdivideInsert(Face face, Indices<4> run, int between) {
  face[between] = FourPointMidpoint(face[run[0]], face[run[1]], face[run[2]], face[run[3]]);
}

Vec2 Center4(Face face, Indices<4> points) {
  return 0.25f * (face[points[0]] + face[points[1]] + face[points[2]] + face[points[3]]);
}

Vec2 Center2(Face face, int a, int b) { return 0.5f * (face[a] + face[b]); }

/// Where the line c-d crosses the edge a-b, kept clear of the edge's ends.
Vec2 IntersectEdges(Face face, int a, int b, int c, int d) {
  constexpr float Margin = 0.05f;
  const Vec2 edge = face[b] - face[a];
  const Vec2 line = face[d] - face[c];
  const float turn = Cross(edge, line);
  // Parallel lines, or an edge of no length, have no single crossing, so the mean of the four
  // points stands in.
  if (turn == 0) return Center4(face, {a, b, c, d});
  // Only the position along a-b is limited, to 0.05-0.95; c-d counts as an endless line. For point
  // 109 of the reference face it is 196 / 378 = 0.52 of the way from 48 to 61, which gives (139,
  // 283).
  return face[a] + std::clamp(Cross(line, face[a] - face[c]) / turn, Margin, 1 - Margin) * edge;
}

void SubdivideEye(Face face, const Eye& eye) {
  Subdivide(face, eye.upperLid, eye.upperBetween);
  // The run starts at the nose, so it is the inner corner of the lower lid that is taken to go on
  // straight.
  Subdivide(face, eye.lowerLid, eye.lowerBetween, End::Straight, End::Curved);

  // The layout has no points between those of the brow, so these midpoints serve the loop below
  // and are not stored.
  const auto browBetween = Midpoints(face, eye.brow, End::Curved, End::Curved);
  for (std::size_t i = 0; i < eye.midbrow.size(); ++i) {
    const bool isBetween = i % 2 == 1;
    const Vec2 lid = face[isBetween ? eye.upperBetween[i / 2] : eye.upperLid[i / 2]];
    const Vec2 brow = isBetween ? browBetween[i / 2] : face[eye.brow[i / 2]];
    // Needs the upper lid's midpoints, which are written above. For i = 0 in the left eye of the
    // reference face, lid 39 at (134, 188) and brow 21 at (143, 164) put point 98 at (137.6,
    // 178.4).
    face[eye.midbrow[i]] = Lerp(lid, brow, FaceLayout::MidBrowPos);
  }
}

void SubdivideLips(Face face) {
  // The upper lip is two runs that meet at 51, so the curve of one side doesn't carry on into the
  // other and the dip there can stay sharp.
  Subdivide<4>(face, {48, 49, 50, 51}, {113, 114, 115});
  Subdivide<4>(face, {51, 52, 53, 54}, {116, 117, 118});
  Subdivide<7>(face, {48, 109, 61, 62, 63, 111, 54}, {119, 120, 121, 122, 123, 124});
  Subdivide<7>(face, {48, 110, 67, 66, 65, 112, 54}, {125, 126, 127, 128, 129, 130});
  Subdivide<7>(face, {48, 59, 58, 57, 56, 55, 54}, {131, 132, 133, 134, 135, 136});
}

void SubdivideChinAndCheeks(Face face) {
  // Each new point lies between the middle two of four jaw points: 137 between 5 and 6, and so on
  // to 142 between 10 and 11.
  for (int i = 0; i < 6; ++i) SubdivideInsert(face, {4 + i, 5 + i, 6 + i, 7 + i}, 137 + i);
  face[143] = Center2(face, 2, 75);
  face[144] = Center2(face, 76, 14);
}

void SubdivideNostrils(Face face) {
  // The first pass puts one point in each gap: 145, 147, 150 and 152. The four inserts then halve
  // the gaps from 31 to 35 and read those points, so they must come second.
  Subdivide<5>(face, {75, 31, 33, 35, 76}, {145, 147, 150, 152}, End::Straight, End::Straight);
  SubdivideInsert(face, {145, 31, 147, 33}, 146);
  SubdivideInsert(face, {31, 147, 33, 150}, 148);
  SubdivideInsert(face, {147, 33, 150, 35}, 149);
  SubdivideInsert(face, {33, 150, 35, 152}, 151);
}

}  // namespace

void FaceLayout::GenerateProceduralLandmarks(std::span<Vec2> landmarksOut, int startOffset,
                                             bool includingEditable) {
  const Face face = FaceAt(landmarksOut, startOffset);
  for (const MappedPoint& point : DlibGenByRefs) {
    // Without `includingEditable` this keeps 68 to 76 but still recomputes 77 and 78, which the
    // user can't move.
    if (includingEditable || !IsUserEditableLandmark(point.index)) {
      face[point.index] = Place(point, face);
    }
  }
  for (const Eye& eye : Eyes) {
    if (includingEditable) face[eye.centre] = Center4(face, eye.aroundCentre);
    SubdivideEye(face, eye);
  }
  // The inner corners must be in place before SubdivideLips, whose runs pass through 109 to 112.
  // Likewise the cheeks and nostrils need 75 and 76 from the first loop.
  GenerateProceduralMouthLandmarks(face, 0, includingEditable);
  SubdivideLips(face);
  SubdivideChinAndCheeks(face);
  SubdivideNostrils(face);
}

void FaceLayout::GenerateProceduralMouthLandmarks(std::span<Vec2> landmarksOut, int startOffset,
                                                  bool includingEditable) {
  if (!includingEditable) return;
  const Face face = FaceAt(landmarksOut, startOffset);
  face[LeftMouthTopGen] = IntersectEdges(face, 48, 61, 49, 59);
  face[LeftMouthBottomGen] = IntersectEdges(face, 48, 67, 49, 59);
  face[RightMouthTopGen] = IntersectEdges(face, 54, 63, 53, 55);
  face[RightMouthBottomGen] = IntersectEdges(face, 54, 65, 53, 55);
}

std::vector<Vec2> FaceLayout::FromStoredLandmarks(std::span<const Vec2> stored) {
  constexpr std::array StoredCounts{DlibLandmarkCountMinusMouthVerts,
                                    DlibLandmarkCountMinusMouthChinInterpVerts,
                                    DlibLandmarkCountMinusNoseInterpVerts, DlibLandmarkCount};
  if (std::ranges::count(StoredCounts, std::ssize(stored)) == 0) return {};

  std::vector<Vec2> face(stored.begin(), stored.end());
  face.resize(DlibLandmarkCount);
  // A face of 109 points ends just before the inner corners, so they are generated here. Longer
  // prefixes hold them, perhaps moved by the user, and they are kept.
  GenerateProceduralMouthLandmarks(face, 0, stored.size() == DlibLandmarkCountMinusMouthVerts);
  // With false, stored points that can be edited survive, while the others are recomputed even if
  // they were stored.
  GenerateProceduralLandmarks(face, 0, false);
  return face;
}

std::vector<Vec2> FaceLayout::ReferenceFace() {
  std::vector<Vec2> face(DlibAvgMaleCoords.begin(), DlibAvgMaleCoords.end());
  face.resize(DlibLandmarkCount);
  GenerateProceduralLandmarks(face, 0, true);
  return face;
}

}  // namespace QV

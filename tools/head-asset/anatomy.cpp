/*
 * Turns the reference landmarks of FaceLayout into a symmetrical face in centimetres, and measures
 * places against it. The landmarks are made on the first call of Landmarks() and kept. The eye,
 * the mouth, the lips and the outline are then picked from them by index, each also built once on
 * first use. Refined and Widened derive smoother and larger lines from these, while Falloff and
 * Patch give the weights by which an action fades with distance.
 */
#include "tools/head-asset/anatomy.h"

#include "head/landmarks/face_layout.h"

namespace sculpt {
namespace {

using QV::FaceLayout;

constexpr float EyeSpan = 9;  ///< Between the outer corners.
constexpr float LipGap = 0.16f;

/// Landmark 91 marks nothing on a face. Its vertex is the throat, where a handle needs one.
constexpr int ThroatLandmark = 91;
constexpr Vec2 Throat(0, -14.5f);

Line MakeLandmarks() {
  const Line reference = FaceLayout::ReferenceFace();
  const Vec2& left = reference[FaceLayout::LeftEyeOutside];
  const Vec2& right = reference[FaceLayout::RightEyeOutside];
  const float scale = EyeSpan / (right.x - left.x);

  Line face(reference.size());
  for (int i = 0; i < FaceLayout::DlibOriginalLandmarkCount; ++i) {
    const Vec2 &own = reference[i], &partner = reference[FaceLayout::GetMirrorLandmark(i)];
    // Averages a landmark with its mirrored partner, turns both axes round and puts the origin
    // midway between the outer eye corners. The left one lands at x = 4.5 and y = 0, and a
    // landmark that is its own partner at x = 0.
    face[i] = Vec2(partner.x - own.x, left.y + right.y - own.y - partner.y) * scale / 2.0f;
  }
  for (const auto& [upper, lower] : {std::pair{61, 67}, {62, 66}, {63, 65}}) {
    const float middle = (face[upper].y + face[lower].y) / 2;
    face[upper].y = middle + LipGap / 2;
    face[lower].y = middle - LipGap / 2;
  }

  FaceLayout::GenerateProceduralLandmarks(face, 0, true);
  // Averaging reads from a copy; otherwise the second of a pair would be averaged with a partner
  // already changed, and the two would no longer mirror each other.
  const Line generated = face;
  for (int i = FaceLayout::DlibOriginalLandmarkCount; i < std::ssize(face); ++i) {
    face[i] = (generated[i] + generated[FaceLayout::GetMirrorLandmark(i)] * Vec2(-1, 1)) / 2.0f;
  }
  // Comes last, because the loop above would overwrite it.
  face[ThroatLandmark] = Throat;
  return face;
}

Line Through(std::initializer_list<int> landmarks) {
  Line line;
  for (const int landmark : landmarks) line.push_back(Landmarks()[landmark]);
  return line;
}

float HeightAt(const Line& edge, float x) {
  // The search leaves out both end points, so there is a point on either side of the result even
  // when x lies beyond a corner. The edge must run towards greater x.
  const auto after = std::ranges::upper_bound(edge.begin() + 1, edge.end() - 1, x, {},
                                              [](const Vec2& point) { return point.x; });
  return Lerp(after[-1].y, after->y, InverseLerp(after[-1].x, after->x, x));
}

}  // namespace

const Line& Landmarks() {
  static const Line landmarks = MakeLandmarks();
  return landmarks;
}

Line Refined(const Line& line, bool closed) {
  const int count = static_cast<int>(line.size());
  const auto at = [&](int i) -> Vec2 {
    if (closed) return line[(i + count) % count];
    if (i < 0) return 2.0f * line[0] - line[1];
    return i < count ? line[i] : 2.0f * line[count - 1] - line[count - 2];
  };
  Line refined;
  for (int i = 0; i < count; ++i) {
    refined.push_back(line[i]);
    if (closed || i + 1 < count) {
      // An open line of heights 0, 1, 4 is extended to -1 and 7 at its ends and becomes 0, 0.375,
      // 1, 2.375, 4.
      refined.push_back((9.0f * (at(i) + at(i + 1)) - at(i - 1) - at(i + 2)) / 16.0f);
    }
  }
  return refined;
}

Line Widened(const Line& loop, float distance) {
  const std::size_t count = loop.size();
  // Twice the signed area. Its sign tells which way the loop runs, so that a positive distance
  // leads outwards for mirrored loops too, and a negative one inwards.
  float area = 0;
  for (std::size_t i = 0; i < count; ++i) area += zq::Cross(loop[i], loop[(i + 1) % count]);

  Line widened;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2 along = Normalized(Normalized(loop[(i + 1) % count] - loop[i]) +
                                  Normalized(loop[i] - loop[(i + count - 1) % count]));
    widened.push_back(loop[i] + Vec2(along.y, -along.x) * distance * glm::sign(area));
  }
  return widened;
}

Line Mirrored(const Line& line) {
  Line mirrored;
  for (const Vec2& point : line) mirrored.emplace_back(-point.x, point.y);
  return mirrored;
}

float Falloff(float distance, float radius) {
  // Without the lower limit, the even power would make the weight rise again beyond twice the
  // radius. At the radius itself it is 0.75 to the fourth, about 0.32.
  const float inside = std::max(0.0f, 1 - std::pow(distance / (2 * radius), 2.0f));
  return std::pow(inside, 4.0f);
}

float Patch(Vec2 at, Vec2 centre, Vec2 radii) {
  const auto around = [&](Vec2 middle) { return Falloff(glm::length((at - middle) / radii), 1); };
  return centre.x == 0 ? around(centre) : around(centre) + around({-centre.x, centre.y});
}

float Outwards(Vec2 at, float blend) { return 2 * Ramp(-blend, blend, at.x) - 1; }

Line Opening::Loop() const {
  Line loop = _upper;
  // The lower edge goes in without its corners, which the upper one already has. Two edges of 13
  // points give 24, with the corners at 0 and 12, where AddLipFringes splits the loop.
  loop.insert(loop.end(), _lower.rbegin() + 1, _lower.rend() - 1);
  return loop;
}

float Opening::Top(float x) const { return HeightAt(_upper, x); }
float Opening::Bottom(float x) const { return HeightAt(_lower, x); }

const Opening& Eye() {
  static const Opening eye(Refined(Through({39, 87, 38, 86, 37, 85, 36}), false),
                           Refined(Through({39, 81, 40, 80, 41, 79, 36}), false));
  return eye;
}

const Opening& Mouth() {
  // Has as many points as Lips(), in the same order, because AddLips blends the two loops point by
  // point.
  static const Opening mouth(Through({54, 124, 111, 123, 63, 122, 62, 121, 61, 120, 109, 119, 48}),
                             Through({54, 130, 112, 129, 65, 128, 66, 127, 67, 126, 110, 125, 48}));
  return mouth;
}

const Opening& Lips() {
  static const Opening lips(Through({54, 118, 53, 117, 52, 116, 51, 115, 50, 114, 49, 113, 48}),
                            Through({54, 136, 55, 135, 56, 134, 57, 133, 58, 132, 59, 131, 48}));
  return lips;
}

const Line& FaceOutline() {
  static const Line outline = Through(
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 74, 73, 72, 71, 70, 69, 68});
  return outline;
}

float OffFace(Vec2 at) {
  static const Line smooth = Refined(FaceOutline(), true);
  return SignedDistance(at, smooth);
}

}  // namespace sculpt

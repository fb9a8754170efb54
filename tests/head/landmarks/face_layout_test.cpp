/*
 * Checks how further landmarks are derived from the first 68 points of a face and how all of them
 * are joined into triangles. The tests start from the reference face, from a copy with open lips,
 * or from a face collapsed to one point. They cover exact places, mirror symmetry, the entries
 * that may be written, the completion of shorter stored layouts and the shape of the mesh.
 */
#include "head/landmarks/face_layout.h"

#include <set>

#include "tests/support/matchers.h"

namespace QV {
namespace {

using test::IsNear;
using Layout = FaceLayout;
constexpr int Count = Layout::DlibLandmarkCount;

// Generation leaves these two entries as it finds them, even when editable points are included.
bool IsUnused(int point) { return point == 91 || point == 106; }

/// The reference face with its lips apart, so that no triangle is flat.
std::vector<Vec2> OpenMouthedFace() {
  std::vector<Vec2> face = Layout::ReferenceFace();
  for (const int point : {55, 56, 57, 58, 59, 65, 66, 67}) face[point].y += 8;
  // The derived points have to follow the moved lips, or the mesh would mix places from two
  // different faces.
  Layout::GenerateProceduralLandmarks(face, 0, true);
  return face;
}

TEST(FaceLayout, PlacesPointsByTheirRules) {
  const std::vector<Vec2> face = Layout::ReferenceFace();
  const std::pair<int, Vec2> expected[] = {
      {71, {157, 42}},               // Carried over from the reference face
      {75, {133, 238}},              // The same, with a negative weight
      {107, {114.75f, 185.25f}},     // Average
      {86, {115, 177.9375f}},        // Midpoint between real neighbours
      {81, {128.1875f, 189.625f}},   // Midpoint at a straight end
      {85, {101.4615f, 182.1923f}},  // Midpoint at a curved end
      {98, {137.6f, 178.4f}},        // Between eye and brow
      {109, {139, 283}},             // Intersection
      {139, {151.3125f, 348.3125f}},
      {143, {100, 239.5f}}};
  // The tolerance covers expected places that are rounded to four decimals, such as 101.4615.
  for (const auto& [point, place] : expected)
    EXPECT_THAT(face[point], IsNear(place, 0.01f)) << point;
}

TEST(FaceLayout, AMirroredFaceGivesMirroredPoints) {
  const std::vector<Vec2> face = OpenMouthedFace();
  std::vector<Vec2> mirrored(Count);
  // Negating x alone would leave left-hand points under left-hand indices, so each point also
  // moves to the index of its counterpart.
  for (int i = 0; i < Count; ++i) mirrored[Layout::GetMirrorLandmark(i)] = face[i] * Vec2(-1, 1);
  std::vector<Vec2> generated = mirrored;
  // With false, the editable points stay as mirrored above, and the comparison below tests the
  // points that are computed again.
  Layout::GenerateProceduralLandmarks(generated, 0, false);
  // The two points beside the nose follow the reference face, which is a little lopsided.
  for (int i = 0; i < Count; ++i) {
    EXPECT_THAT(generated[i], IsNear(mirrored[i], i == 77 || i == 78 ? 2 : 0.001f)) << i;
  }
}

TEST(FaceLayout, WritesOnlyItsOwnFaceAndKeepsEditedPointsOnRequest) {
  const Vec2 marker(-7, -7);
  for (const bool includingEditable : {true, false}) {
    // Three faces lie in a row and only the middle one is generated, so a write outside its range
    // would replace a marker in a neighbour.
    std::vector<Vec2> faces(3 * Count, marker);
    std::copy_n(Layout::ReferenceFace().begin(), 68, faces.begin() + Count);
    Layout::GenerateProceduralLandmarks(faces, Count, includingEditable);
    for (int i = 0; i < 3 * Count; ++i) {
      // Negative for the first face and at least Count for the third, so both count as kept.
      const int point = i - Count;
      const bool kept =
          point < 0 || point >= Count || IsUnused(point) ||
          (!includingEditable && point >= 68 && Layout::IsUserEditableLandmark(point));
      EXPECT_EQ(faces[i] == marker, kept) << point;
    }
  }
  std::vector<Vec2> one(Count);
  // Count entries starting at offset 1 need Count + 1, one more than there are.
  EXPECT_THROW(Layout::GenerateProceduralLandmarks(one, 1, true), std::out_of_range);
}

TEST(FaceLayout, ACollapsedFaceStaysFinite) {
  // With all points in one place, distances and directions are zero, and a rule that divided by
  // them would give NaN.
  std::vector<Vec2> face(Count, Vec2(3, 4));
  Layout::GenerateProceduralLandmarks(face, 0, true);
  EXPECT_THAT(face, testing::Each(IsNear(Vec2(3, 4))));
}

TEST(FaceLayout, CompletesEarlierLayoutsAndRefusesOthers) {
  const std::vector<Vec2> face = OpenMouthedFace();
  for (const int count : {109, 113, 145, 153}) {
    EXPECT_EQ(Layout::FromStoredLandmarks(std::span(face).first(count)), face) << count;
  }
  // A length that matches no known layout gives an empty result, not a guess at the missing
  // points.
  EXPECT_TRUE(Layout::FromStoredLandmarks(std::span(face).first(110)).empty());
}

TEST(FaceLayout, TheMeshIsOneUnfoldedSheetOverAllPointsInUse) {
  const std::vector<Vec2> face = OpenMouthedFace();
  const std::vector<int> indices = Layout::LandmarkTriangles();
  std::set<std::pair<int, int>> edges;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A positive determinant means that the corners turn the same way in every triangle and that
    // none is flat.
    EXPECT_GT(glm::determinant(glm::mat2(face[b] - face[a], face[c] - face[a])), 0)
        << a << " " << b << " " << c;
    for (const auto& edge : {std::pair(a, b), {b, c}, {c, a}}) {
      // Neighbours with the same turn run along their common edge in opposite directions. A
      // directed edge that appears twice therefore means overlapping or folded triangles.
      EXPECT_TRUE(edges.insert(edge).second) << edge.first << " " << edge.second;
    }
  }
  const auto isBorder = [&](auto edge) { return !edges.contains({edge.second, edge.first}); };
  // An edge without its reverse lies on the outline. A closed outline has as many edges as points,
  // hence 30.
  EXPECT_EQ(std::ranges::count_if(edges, isBorder), 17 + 6 + 7);  // Jaw, chin and skull points
  EXPECT_EQ(std::set(indices.begin(), indices.end()).size(), Count - Layout::IgnoreVerts.size());
}

}  // namespace
}  // namespace QV

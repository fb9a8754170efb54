#include "head/face_parts.h"

#include "tests/support/matchers.h"

using testing::ElementsAre;

namespace {

TEST(FaceParts, RunsLeaveOutWhatNoneOfTheirCornersNeedsAndShortOnesJoinTheirNeighbour) {
  // Vertices 0 to 2 are plain skin, 3 to 5 an eyeball, 6 to 8 lips that part, 9 to 11 skin whose
  // hidden layer shows.
  std::vector<Vec3> normals(12);
  std::vector<Vec4> tangents(12), uv1s(12), uv2s(12);
  for (int vert = 3; vert < 6; ++vert) uv1s[vert].w = 1;
  for (int vert = 6; vert < 9; ++vert) tangents[vert].w = 0.3f;
  for (int vert = 9; vert < 12; ++vert) uv1s[vert].z = 0.5f;
  const zq::HeadChannels channels{{}, normals, tangents, uv1s, uv2s};

  std::vector<int> triangles;
  const auto add = [&](int count, std::array<int, 3> corners) {
    for (int i = 0; i < count; ++i)
      triangles.insert(triangles.end(), corners.begin(), corners.end());
  };
  add(20, {0, 1, 2});
  add(20, {3, 4, 5});
  add(3, {0, 1, 2});  // Too few for a draw: they and the lips after them leave out what both can.
  add(20, {6, 7, 8});
  add(17, {0, 1, 11});
  add(2, {0, 1, 2});
  EXPECT_THAT(
      FaceParts(triangles, channels),
      ElementsAre(render::Mesh::Part{20, "NO_HIDDEN_LAYER LIPS_SHUT"},
                  render::Mesh::Part{20, "LIPS_SHUT"}, render::Mesh::Part{23, "NO_HIDDEN_LAYER"},
                  render::Mesh::Part{19, "LIPS_SHUT"}));
}

}  // namespace

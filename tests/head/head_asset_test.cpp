/*
 * Builds small binary asset files in memory and checks how they are read into the vertex order of
 * a mesh. Put and FileOf write the fields, and the readers match file vertices to mesh vertices by
 * UV for the head and by position for the shroud. ReadHeadShapes comes first, since
 * ReadHeadWeights needs the vertex map it returns. The last test reads wrinkle settings from a
 * table of strings instead.
 */
#include "head/head_asset.h"

#include <numeric>

#include "head/wrinkle_masks.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Whatever has a size(), strings included, is written as an int count followed by its elements.
// Everything else, such as a Vec3, is copied as raw bytes, so the type of an argument decides how
// many bytes it takes: 0 is an int, std::int8_t(0) a single byte.
template <class T>
void Put(Bytes& file, const T& value) {
  if constexpr (requires { value.size(); }) {
    Put(file, static_cast<int>(value.size()));
    for (const auto& element : value) Put(file, element);
  } else {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
    std::copy_n(first, sizeof(T), std::back_inserter(file));
  }
}

template <class... Fields>
Bytes FileOf(const Fields&... fields) {
  Bytes file;
  (Put(file, fields), ...);
  return file;
}

template <class T>
std::vector<T> Counting(int count, T first = 0) {
  std::vector<T> values(count);
  std::iota(values.begin(), values.end(), first);
  return values;
}

/// One shape over two original vertices, of which a seam splits the second. All UVs have one sum.
Bytes ShapesFile(const std::vector<int>& baseToOriginal = {0, 1, 1},
                 const std::vector<float>& uvs = {0.f, 1.f, .5f, .5f, 1.f, 0.f}) {
  // Positions (6 numbers) and the last block (72) are held per original vertex, while the two
  // blocks of 9 are held per base vertex, of which the seam makes three. The counting values let a
  // test read off where each number came from.
  return FileOf(7, 1, 2, uvs, baseToOriginal, 1.f, 1.f, 1.f, std::string("neutral"),
                Counting<std::int16_t>(6), Counting<std::int8_t>(9), Counting<std::int8_t>(9, 20),
                Counting<std::int16_t>(72), 0);
}

const std::vector<Vec2> MeshUVs{{1, 0}, {0, 1}, {.5f, .5f}};

TEST(HeadAsset, RepacksShapesInTheOrderOfTheMesh) {
  const test::LogCapture log;
  const QV::HeadShapes head = QV::ReadHeadShapes(ShapesFile(), MeshUVs, 4);
  // Mesh vertex 0 has UV (1, 0), which is base vertex 2 and so original vertex 1. Its position is
  // therefore 3, 4, 5, and its normals start at 6 and 26.
  EXPECT_THAT(head.vertexMap.engineToOriginalVert, ElementsAre(1, 0, 1));
  EXPECT_THAT(head.vertexMap.originalToEngineVerts[1], ElementsAre(0, 2));
  EXPECT_THAT(head.shapeValsPos, ElementsAre(3, 4, 5, 0, 1, 2, 3, 4, 5));
  EXPECT_THAT(std::span(head.shapeValsNrm).first(6), ElementsAre(6, 7, 8, 26, 27, 28));
  EXPECT_THAT(log.All(), IsEmpty());

  const auto reduced = QV::ReadHeadShapes(ShapesFile(), MeshUVs, 2).shapeValsSh;
  ASSERT_EQ(reduced.size(), 3 * 18);
  // Each original vertex has 36 of these numbers, in four runs of nine. Asking for two keeps the
  // second and the fourth, and mesh vertex 0 is original vertex 1, whose numbers start at 36.
  EXPECT_EQ(reduced[0], 36 + 9);
  EXPECT_EQ(reduced[9], 36 + 27);
}

TEST(HeadAsset, TakesTheNearestVertexForAMissAndSaysSo) {
  const test::LogCapture log;
  // (0, 0.75) matches no UV. The nearest is (0, 1) of base vertex 0, at a distance of 0.25.
  const QV::HeadShapes head = QV::ReadHeadShapes(ShapesFile(), std::array{Vec2(0, .75f)}, 4);
  EXPECT_THAT(head.vertexMap.engineToOriginalVert, ElementsAre(0));
  EXPECT_THAT(log.All(), ElementsAre("miss- Engine vert: 0 Blend base vert: 0 UV dist: 0.25",
                                     "Head UV hash misses 1"));
}

TEST(HeadAsset, RefusesFilesThatAreCutOrDisagree) {
  const Bytes whole = ShapesFile();
  // Cuts the file at every possible length, from empty to one byte short.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_THROW(QV::ReadHeadShapes(ByteSpan(whole).first(length), MeshUVs, 4), std::runtime_error);
  }
  // Names original vertex 2, though the file declares only two.
  EXPECT_THROW(QV::ReadHeadShapes(ShapesFile({0, 1, 2}), MeshUVs, 4), std::runtime_error);
  // Three UVs and a stray number, which would shift them all.
  EXPECT_THROW(
      QV::ReadHeadShapes(ShapesFile({0, 1, 1}, {0.f, 1.f, .5f, .5f, 1.f, 0.f, 0.f}), MeshUVs, 4),
      std::runtime_error);

  const QV::VertexMap vertexMap = QV::ReadHeadShapes(whole, MeshUVs, 4).vertexMap;
  // One weight for one region, while the vertex map has two original vertices.
  const Bytes oneRow = FileOf(1, std::vector{1.f}, std::string("Jaw"), Vec3(), 0, 0, 0);
  EXPECT_THROW(QV::ReadHeadWeights(oneRow, vertexMap), std::runtime_error);

  // A count too small leaves bytes over, which must not pass for a whole file.
  Bytes longer = whole;
  longer.push_back(0);
  EXPECT_THROW(QV::ReadHeadShapes(longer, MeshUVs, 4), std::runtime_error);
  const Bytes twoRows =
      FileOf(1, std::vector{1.f, 0.f}, std::string("Jaw"), Vec3(), 0, 0, 0, std::int8_t(0));
  // The same bytes without the last are accepted, so the stray byte alone causes the refusal
  // below.
  EXPECT_NO_THROW(QV::ReadHeadWeights(ByteSpan(twoRows).first(twoRows.size() - 1), vertexMap));
  EXPECT_THROW(QV::ReadHeadWeights(twoRows, vertexMap), std::runtime_error);
}

TEST(HeadAsset, WeightsFollowTheMeshes) {
  const Bytes regions = FileOf(2, std::vector{0.f, .001f, 1.f, 0.f}, std::string("A"), Vec3(),
                               std::string("B"), Vec3(), 0, 0, 0);
  const QV::HeadWeight head =
      QV::ReadHeadWeights(regions, QV::ReadHeadShapes(ShapesFile(), MeshUVs, 4).vertexMap);
  // One row of region weights for each mesh vertex, copied from its original vertex: 1, 0, 1.
  EXPECT_THAT(head.weights, ElementsAre(1, 0, 0, .001f, 1, 0));
  // First and last vertex for each region. B's only weight, .001, is too small to count, and its
  // empty range is written as 3 to -1, so that a loop over it does not run.
  EXPECT_THAT(QV::CalcBoneNonzeroRanges(head), ElementsAre(0, 2, 3, -1));

  const std::vector<Vec3> positions{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  const Bytes file = FileOf(1, std::vector{.1f, .2f, .3f}, std::string("A"), Vec3(), 1, positions,
                            1, MeshUVs, 1, std::vector{1, 2, 0});
  const QV::HeadWeight shroud =
      QV::ReadShroudWeights(file, std::array{positions[2], positions[0], positions[1]});
  EXPECT_THAT(shroud.weights, ElementsAre(.3f, .1f, .2f));
  // The file's last list tells which position each UV belongs to. UV 1 belongs to position 2, the
  // first in the mesh, so shroud vertex 0 maps to head vertex 1.
  EXPECT_THAT(QV::MapShroudToHead(shroud.uvs, MeshUVs), ElementsAre(1, 2, 0));
}

TEST(WrinkleMasks, SkipsAndLogsWhatTheAssetLacks) {
  const test::LogCapture log;
  QV::HeadShapes shapes;
  shapes.shapes = {{"neutral", {}}, {"smile", {}}};
  QV::HeadWeight regions;
  regions.bones = {{"Brow", {}}, {"Mouth", {}}};
  // The columns are shape, light scale and then one for each region named in the header. The row
  // starting with # is skipped silently, while an unknown region, an unknown shape and an
  // unreadable number are each logged.
  const WrinkleMasks masks = ReadWrinkleMasks({{"", "", "Tail", "Mouth", "Brow"},
                                               {"# neutral", "9"},
                                               {"wag", "9", "9", "9", "9"},
                                               {"neutral", "much"},
                                               {"smile", "0.5", "9", "0.25", ""}},
                                              shapes, regions);
  EXPECT_THAT(masks.lightScales, ElementsAre(1, 0.5f));
  // Two weights per shape, in the asset's order of Brow and Mouth, not the table's. Missing or
  // empty cells count as 1, so only smile's Mouth differs.
  EXPECT_THAT(masks.texRegionWeights, ElementsAre(1, 1, 1, 0.25f));
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("Tail"), HasSubstr("wag"), HasSubstr("much")));
}

}  // namespace

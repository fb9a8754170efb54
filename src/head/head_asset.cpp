/*
 * Decodes the head's binary tables and renumbers them from the vertices of the file to those of
 * the loaded meshes. PointMatcher pairs vertices by UV or position, and the row numbers it yields
 * let PickRows and AppendRow copy table rows in mesh order. ReadHeadShapes must come before
 * ReadHeadWeights, which needs the VertexMap that it builds; the shroud's table is matched by
 * position and needs no map. Table sizes and stored indices are checked before rows are copied by
 * them.
 */
#include "head/head_asset.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "head/byte_reader.h"
#include "platform/base/log.h"
#include "platform/base/maths.h"

namespace QV {
namespace {

constexpr float NoticeableWeight = 0.001f;
constexpr float NoticeableUVDistance = 1e-6f;

void Require(bool condition, const char* problem) {
  if (!condition) throw std::runtime_error(problem);
}

/// More bytes than the counts account for mean that a count is wrong.
void RequireEnd(const ByteReader& reader) {
  Require(reader.Remaining() == 0, "the data goes on after its end");
}

bool AreAllBelow(std::span<const int> indices, std::size_t end) {
  return std::ranges::all_of(indices, [end](int i) { return i >= 0 && std::cmp_less(i, end); });
}

/// Finds the points of one mesh in another: by the sum of their coordinates where the two agree
/// exactly, and otherwise, as a miss, by a search for the nearest.
template <class Point>
class PointMatcher {
 public:
  // Keeps only a view, so the points must outlive the matcher. An empty set is refused because the
  // search for the nearest would have nothing to return.
  explicit PointMatcher(std::span<const Point> points) : _points(points) {
    Require(!points.empty(), "a mesh has no vertices");
    for (int i = 0; i < std::ssize(points); ++i) _bySum.emplace(Sum(points[i]), i);
  }

  int Find(Point point) {
    const auto [first, last] = _bySum.equal_range(Sum(point));
    // Different points can have the same sum: (0.25, 0.5) and (0.5, 0.25) both give 0.75. So each
    // candidate is compared in full.
    for (auto entry = first; entry != last; ++entry) {
      if (NearlyEqual(_points[entry->second], point)) return entry->second;
    }
    // A rounding difference in the last bit of the sum is enough to get here, even for a point
    // that is practically equal. The result is still the nearest point, but it costs a pass over
    // all of them.
    ++_misses;
    const auto distance = [point](Point other) { return glm::distance(point, other); };
    return static_cast<int>(std::ranges::min_element(_points, {}, distance) - _points.begin());
  }

  void LogMisses(std::string_view what) const {
    if (_misses > 0) Log::Info("{} {}", what, _misses);
  }

 private:
  static float Sum(Vec2 point) { return point.x + point.y; }
  static float Sum(Vec3 point) { return point.x + point.y + point.z; }

  std::span<const Point> _points;
  std::unordered_multimap<float, int> _bySum;
  int _misses = 0;
};

/// Adds to `target` the row of `table` that has this number.
template <class T>
void AppendRow(std::vector<T>& target, const std::vector<T>& table, std::size_t row,
               std::size_t width) {
  // With a width of 3, row 5 is the values 15 to 17. The row is not checked here, so callers must
  // have shown that it lies in the table. `target` must be another vector than `table`, as the
  // insertion may move its storage.
  const auto first = table.begin() + row * width;
  target.insert(target.end(), first, first + width);
}

// The result has one row for each entry of `rows`, in that order, and a row may be picked
// repeatedly. With a width of 1 it chains two index maps: table {7, 8, 9} and rows {2, 0} give {9,
// 7}.
template <class T>
std::vector<T> PickRows(const std::vector<T>& table, std::span<const int> rows, std::size_t width) {
  std::vector<T> picked;
  picked.reserve(rows.size() * width);
  for (const int row : rows) AppendRow(picked, table, row, width);
  return picked;
}

// Blend shapes. The file has positions and lighting for each original vertex, and normals and
// tangents for each "blend-base" vertex: an original vertex with one of its UVs.

std::vector<int> MapEngineToBlendBase(std::span<const Vec2> engineUVs,
                                      std::span<const Vec2> baseUVs) {
  PointMatcher<Vec2> matcher(baseUVs);
  std::vector<int> engineToBase;
  for (const Vec2& uv : engineUVs) {
    const int base = matcher.Find(uv);
    // The nearest vertex is used however far away it is; a distance above the threshold is only
    // logged. The size of engineToBase is the number of the current engine vertex, since its entry
    // is added below.
    if (const float distance = glm::distance(uv, baseUVs[base]); distance > NoticeableUVDistance) {
      Log::Info("miss- Engine vert: {} Blend base vert: {} UV dist: {}", engineToBase.size(), base,
                distance);
    }
    engineToBase.push_back(base);
  }
  matcher.LogMisses("Head UV hash misses");
  return engineToBase;
}

// Inverts the map: {0, 1, 0} with two originals gives the lists {0, 2} and {1}. Walking the engine
// vertices upwards is what keeps each list ascending. An original that no engine vertex uses gets
// an empty list. The entries must lie below `originalCount`.
VertexMap MakeVertexMap(std::vector<int> engineToOriginal, int originalCount) {
  VertexMap map{std::move(engineToOriginal), std::vector<std::vector<int>>(originalCount)};
  for (int vert = 0; vert < std::ssize(map.engineToOriginalVert); ++vert) {
    map.originalToEngineVerts[map.engineToOriginalVert[vert]].push_back(vert);
  }
  return map;
}

std::vector<Vec2> ReadUVs(ByteReader& reader) {
  const auto floats = reader.ReadArray<float>();
  Require(floats.size() % 2 == 0, "the blend shapes' UVs do not come in pairs");
  std::vector<Vec2> uvs;
  for (std::size_t i = 0; i + 1 < floats.size(); i += 2) uvs.emplace_back(floats[i], floats[i + 1]);
  return uvs;
}

std::vector<HeadTransform> ReadTransforms(ByteReader& reader) {
  std::vector<HeadTransform> transforms(reader.ReadCount(sizeof(Vec3)));
  for (HeadTransform& transform : transforms) {
    // Initialisers in braces are evaluated from left to right, so their order here is the order of
    // the fields in the file.
    transform = {.name = reader.ReadString(),
                 .vTrans = reader.ReadVector3(),
                 .vScale = reader.ReadVector3(),
                 .qRot = reader.ReadQuaternion(),
                 .boxMin = reader.ReadVector3(),
                 .boxMax = reader.ReadVector3()};
  }
  return transforms;
}

/// One shape's values as the file has them.
struct StoredShape {
  std::vector<std::int16_t> positions, lighting;
  std::vector<std::int8_t> normals, tangents;

  void Read(ByteReader& reader, std::size_t originalCount, std::size_t baseCount) {
    // These four reads follow the order in the file, which is not the order of the members.
    reader.ReadArray(positions);
    reader.ReadArray(normals);
    reader.ReadArray(tangents);
    reader.ReadArray(lighting);
    // AppendShape copies rows without a check of its own and relies on this one. Positions and
    // lighting are counted by original vertices, with 3 and 36 values each, but normals and
    // tangents by blend-base vertices.
    Require(positions.size() == HeadShapes::PosVals * originalCount &&
                normals.size() == 3 * baseCount && tangents.size() == 3 * baseCount &&
                lighting.size() == HeadShapes::InputShVals * originalCount,
            "a blend shape has the wrong number of values");
  }
};

// Adds one shape, expanded to the engine vertices. Position and lighting come from the original
// vertex, normal and tangent from the blend-base vertex, so that the two sides of a UV seam can
// differ in them. The head's vertexMap and lightSteps must be set by now.
void AppendShape(HeadShapes& head, const StoredShape& stored, std::span<const int> engineToBase) {
  constexpr int Steps = HeadShapes::InputLightSteps;
  // `lightSteps` must divide the 4 stored steps. Keeping 4 gives a stride of 1 and the steps 0 to
  // 3; keeping 2 gives a stride of 2 and the steps 1 and 3. The last stored step is thus kept in
  // both cases.
  const int stride = Steps / head.lightSteps;
  for (std::size_t vert = 0; vert < engineToBase.size(); ++vert) {
    const int original = head.vertexMap.engineToOriginalVert[vert];
    AppendRow(head.shapeValsPos, stored.positions, original, HeadShapes::PosVals);
    AppendRow(head.shapeValsNrm, stored.normals, engineToBase[vert], 3);
    AppendRow(head.shapeValsNrm, stored.tangents, engineToBase[vert], 3);
    for (int step = stride - 1; step < Steps; step += stride) {
      // The lighting table has a row of 9 values for each step of each vertex: original vertex 5
      // at step 3 is row 23, the values 207 to 215.
      AppendRow(head.shapeValsSh, stored.lighting, original * Steps + step, HeadShapes::LightVals);
    }
  }
}

// Weight tables

template <class T>
std::vector<T> ReadOptionalArray(ByteReader& reader) {
  // A number stands before the array. Zero means that no array follows, not even a count.
  return reader.ReadInt() != 0 ? reader.ReadArray<T>() : std::vector<T>();
}

// The number of bones comes first, but their names and pivots only after the weights. The size of
// the weights is left to the callers, as each knows a different vertex count.
HeadWeight ReadWeightTable(ByteSpan bytes) {
  ByteReader reader(bytes);
  HeadWeight table;
  table.bones.resize(reader.ReadCount(sizeof(Vec3)));
  // CalcBoneNonzeroRanges divides by the number of bones.
  Require(!table.bones.empty(), "a weight table has no bones");
  reader.ReadArray(table.weights);
  for (HeadBone& bone : table.bones) bone = {reader.ReadString(), reader.ReadVector3()};
  table.positions = ReadOptionalArray<Vec3>(reader);
  table.uvs = ReadOptionalArray<Vec2>(reader);
  table.tris = ReadOptionalArray<int>(reader);
  RequireEnd(reader);
  return table;
}

/// The file gives a UV for each corner of a triangle. The last corner of a vertex counts.
std::vector<Vec2> CornerToVertexUVs(const HeadWeight& table) {
  // One UV for each corner, and each corner within the positions: the loop below indexes both
  // without further checks.
  Require(table.uvs.size() == table.tris.size() && AreAllBelow(table.tris, table.positions.size()),
          "the shroud's triangles do not suit its vertices");
  std::vector<Vec2> uvs(table.positions.size());
  for (std::size_t corner = 0; corner < table.tris.size(); ++corner) {
    uvs[table.tris[corner]] = table.uvs[corner];
  }
  return uvs;
}

// Entry i of the result is the index in `among` that suits wanted[i]. An empty `among` throws,
// even when nothing is wanted.
template <class Point>
std::vector<int> MatchAll(std::span<const Point> wanted, std::span<const Point> among,
                          std::string_view missMessage) {
  PointMatcher<Point> matcher(among);
  std::vector<int> matches;
  for (const Point& point : wanted) matches.push_back(matcher.Find(point));
  matcher.LogMisses(missMessage);
  return matches;
}

}  // namespace

HeadShapes ReadHeadShapes(ByteSpan bytes, std::span<const Vec2> engineUVs, int lightSteps) {
  ByteReader reader(bytes);
  HeadShapes head;
  head.version = reader.ReadInt();
  head.lightSteps = lightSteps;
  head.shapes.resize(reader.ReadCount(1));
  Require(!head.shapes.empty(), "there are no blend shapes");
  const int originalCount = reader.ReadCount(head.shapes.size());
  const std::vector<Vec2> baseUVs = ReadUVs(reader);
  const auto baseToOriginal = reader.ReadArray<int>();
  // These numbers become rows of the original tables and indices into the lists of MakeVertexMap,
  // so one out of range has to stop the reading here.
  Require(baseToOriginal.size() == baseUVs.size() && AreAllBelow(baseToOriginal, originalCount),
          "the blend shapes' UVs do not suit their vertices");
  head.posScale = reader.ReadFloat();
  head.nrmScale = reader.ReadFloat();
  head.shScale = reader.ReadFloat();

  // Two steps lead from an engine vertex to its original: the UV finds the blend-base vertex, and
  // the file's own list names the original of that. AppendShape needs both results.
  const std::vector<int> engineToBase = MapEngineToBlendBase(engineUVs, baseUVs);
  head.vertexMap = MakeVertexMap(PickRows(baseToOriginal, engineToBase, 1), originalCount);

  const std::size_t rows = head.shapes.size() * engineUVs.size();
  head.shapeValsPos.reserve(rows * HeadShapes::PosVals);
  head.shapeValsNrm.reserve(rows * HeadShapes::NrmVals);
  head.shapeValsSh.reserve(rows * HeadShapes::LightVals * lightSteps);
  // One buffer serves all shapes. AppendShape has copied what it needs before the next shape is
  // read into it.
  StoredShape stored;
  for (HeadShape& shape : head.shapes) {
    shape.name = reader.ReadString();
    stored.Read(reader, originalCount, baseUVs.size());
    AppendShape(head, stored, engineToBase);
    shape.transforms = ReadTransforms(reader);
  }
  RequireEnd(reader);
  return head;
}

HeadWeight ReadHeadWeights(ByteSpan bytes, const VertexMap& vertexMap) {
  HeadWeight table = ReadWeightTable(bytes);
  // The file has one row for each original vertex. This also catches a table that was made for
  // another head than the vertex map.
  Require(table.weights.size() == vertexMap.originalToEngineVerts.size() * table.bones.size(),
          "a weight table does not suit the head's vertices");
  // Only the weights are renumbered; positions, UVs and triangles stay as the file has them.
  table.weights = PickRows(table.weights, vertexMap.engineToOriginalVert, table.bones.size());
  return table;
}

HeadWeight ReadShroudWeights(ByteSpan bytes, std::span<const Vec3> meshVertices) {
  const HeadWeight table = ReadWeightTable(bytes);
  // Positions are optional in the file but needed here. A table without them fails this check if
  // it has weights, and otherwise fails in PointMatcher.
  Require(table.weights.size() == table.positions.size() * table.bones.size(),
          "the shroud's weights do not suit its vertices");
  const std::vector<int> rows =
      MatchAll<Vec3>(meshVertices, table.positions, "Shroud pos hash misses");
  // The positions are taken from the mesh itself, so they are exact even where the match was only
  // the nearest. The triangles are dropped because they number the file's vertices.
  return {.bones = table.bones,
          .weights = PickRows(table.weights, rows, table.bones.size()),
          .positions = {meshVertices.begin(), meshVertices.end()},
          .uvs = PickRows(CornerToVertexUVs(table), rows, 1),
          .tris = {}};
}

std::vector<int> MapShroudToHead(std::span<const Vec2> shroudUVs, std::span<const Vec2> headUVs) {
  return MatchAll(shroudUVs, headUVs, "Shroud UV map hash misses");
}

// Bone b has its pair at 2b and 2b + 1. For the weights 0, 0.2, 0, 0.5, 0 the pair is 1 and 3, so
// vertices inside a range may still have no weight. For a bone without weights, a loop from first
// to last does not run.
std::vector<int> CalcBoneNonzeroRanges(const HeadWeight& table) {
  const int vertCount = static_cast<int>(table.weights.size()) / table.BoneCount();
  std::vector<int> ranges;
  for (int bone = 0; bone < table.BoneCount(); ++bone) {
    int first = vertCount, last = -1;
    for (int vert = 0; vert < vertCount; ++vert) {
      if (table.Weight(vert, bone) <= NoticeableWeight) continue;
      first = std::min(first, vert);
      last = vert;
    }
    ranges.insert(ranges.end(), {first, last});
  }
  return ranges;
}

int HeadShapes::FindShape(std::string_view name) const {
  const auto shape = std::ranges::find(shapes.rbegin(), shapes.rend(), name, &HeadShape::name);
  // The search runs backwards. With three shapes, a match on the last is 3 from rend() and gives
  // 2; no match is 0 from it and gives -1.
  return static_cast<int>(shapes.rend() - shape) - 1;
}

int HeadWeight::FindBone(std::string_view name) const {
  const auto bone = std::ranges::find(bones, name, &HeadBone::Name);
  return bone == bones.end() ? -1 : static_cast<int>(bone - bones.begin());
}

}  // namespace QV

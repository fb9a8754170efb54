/*
 * Turns the current handle values into a weight for each blend shape slot and region, by
 * interpolating in every table's grid and adding up the results. Loading replaces the handles,
 * their dictionary, the tables and the shape list together, and sizes the weight buffer to match.
 * Evaluate then reuses that buffer on each call.
 */
#include "head/table_controls.h"

#include <algorithm>
#include <stdexcept>

#include "core/package_data.h"
#include "core/report.h"
#include "head/control_table_file.h"
#include "head/head_set.h"
#include "platform/base/maths.h"
#include "platform/host/profile.h"

namespace {

constexpr const char* TableFile = "ControlTable.csv";
constexpr const char* TableBucket = "velvane-login";

/// Two neighbouring grid values, and how far a value lies from the first towards the second.
struct Interval {
  int from = 0, to = 0;
  float along = 0;
};

/// `vals` run in the direction of `precedes`. Beyond their ends the outer interval goes on.
Interval Locate(std::span<const float> vals, float value, auto precedes) {
  // A side with a single value puts all the weight on its first point.
  if (vals.size() < 2) return {};
  // The search leaves out both end values, so there is always a neighbour on each side. For 0,
  // 0.5, 1 the value 0.75 gives the last interval and 0.5 along; 1.5 gives the same interval and 2
  // along. Neighbouring values must differ, as their difference is the divisor.
  const auto next = std::lower_bound(vals.begin() + 1, vals.end() - 1, value, precedes);
  const int to = static_cast<int>(next - vals.begin());
  return {to - 1, to, (value - next[-1]) / (next[0] - next[-1])};
}

}  // namespace

TableControls::Weights TableControls::Evaluate() {
  // The tables only add, so the last evaluation must be cleared first.
  std::ranges::fill(_blendShapeRegionWeights, 0);
  for (const Table& table : _tables) AddTable(table);
  return {_blendShapeIndices, _blendShapeRegionWeights};
}

void TableControls::AddTable(const Table& table) {
  float strength = 1;
  for (const CrossBlend& cross : table.crossBlends) {
    // Cross blends multiply: two that are each half in leave a quarter of the table.
    strength *= InverseLerp(cross.val0, cross.val1, ValueOf(cross.handle, cross.axis));
  }
  const Interval x = Locate(table.x.vals, ValueOf(table.x.handle, table.x.axis), std::less{});
  const Interval y = Locate(table.y.vals, ValueOf(table.y.handle, table.y.axis), std::greater{});
  // The four weights add up to strength. With x 0.25 along, y 0.5 along and full strength they are
  // 0.375, 0.125, 0.375 and 0.125.
  AddGridPoint(table, x.from, y.from, strength * (1 - x.along) * (1 - y.along));
  AddGridPoint(table, x.to, y.from, strength * x.along * (1 - y.along));
  AddGridPoint(table, x.from, y.to, strength * (1 - x.along) * y.along);
  AddGridPoint(table, x.to, y.to, strength * x.along * y.along);
}

void TableControls::AddGridPoint(const Table& table, int column, int row, float weight) {
  // Skips only an exact zero, since weights beyond the grid can be negative and still count.
  if (weight == 0) return;
  for (const IndexWeight& shape : table.shapeWeights[row][column]) {
    for (const IndexWeight& region : table.regionWeights) {
      // shape.i is a slot in _blendShapeIndices, not a blend shape's own number. With 10 regions,
      // slot 3 and region 2 meet at 32.
      _blendShapeRegionWeights[shape.i * _rig.regionCount + region.i] +=
          shape.w * weight * region.w;
    }
  }
}

float TableControls::ValueOf(int handle, int axis) const {
  return handle == NoHandle ? 0 : ControlHandles[handle].vPos[axis];
}

int TableControls::GetControlHandleIndex(std::string_view name) const {
  const auto found = _controlDic.find(name);
  return found == _controlDic.end() ? NoHandle : found->second;
}

TableControls::TableControls(const HeadSet& hs)
    : TableControls(
          Rig{.regionCount = hs.GetRegionCount(),
              .findBlendShape = std::bind_front(&HeadSet::FindBlendShape, &hs),
              .findMeshRegion = std::bind_front(&HeadSet::FindMeshRegion, &hs),
              .originalToEngineVert = std::bind_front(&HeadSet::OriginalToEngineVert, &hs)}) {
  // The other constructor has stored _rig by now, which parsing needs.
  LoadTables();
}

void TableControls::LoadTables() { LoadTables(QV::Storage::GetStreamingAsset(TableFile)); }

void TableControls::LoadTables(const Path& path) {
  auto rows = QV::Storage::ReadCSV(path);
  if (!rows) throw std::runtime_error("Cannot read the control table " + path.string());
  ControlTableFile file = ParseControlTable(std::move(*rows), _rig);

  // No member changes before this point, so a file that fails to load leaves the old table whole.
  // References into the old ControlHandles end here.
  ControlHandles = std::move(file.handles);
  _controlDic = std::move(file.dictionary);
  _tables = std::move(file.tables);
  _blendShapeIndices = std::move(file.blendShapeIndices);
  _blendShapeRegionWeights.assign(_blendShapeIndices.size() * _rig.regionCount, 0);
}

bool TableControls::ReloadTables() { return ReloadTables(QV::Storage::GetStreamingAsset(TableFile)); }

bool TableControls::ReloadTables(const Path& path) {
  // Only std::runtime_error is turned into a report; other exceptions pass through.
  try {
    LoadTables(path);
    return true;
  } catch (const std::runtime_error& error) {
    QV::Report::Error(fmt::format("The control table is kept: {}", error.what()), "BadControlTable");
    return false;
  }
}

void TableControls::LoadTablesFromS3(const DownloadFile& downloadFile) {
  const Path localPath = host::CurrentFolders().cache / TableFile;
  // The callback keeps its own path and a Ref that it tests, because it may run after this method
  // has returned. A failed download changes nothing.
  downloadFile(TableBucket, TableFile, localPath,
               [self = engine::Ref(this), localPath](bool arrived) {
                 if (arrived && self) self->ReloadTables(localPath);
               });
}

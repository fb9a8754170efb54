// Reading the face-capture tables; docs/face-capture.md describes them.
#include <algorithm>

#include "animation/playback/mocap_controls.h"
#include "core/csv.h"
#include "core/package_data.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"

namespace {

constexpr const char* ControlsTable = "MocapControls.csv";
constexpr const char* NavTableName = "MocapNavControls.csv";  // What the messages call both.
constexpr const char* TableBucket = "velvane-login";
// A row opens with six label cells, so its inputs start at column 6. Cell 0 is the name and cell 1
// the switch that turns the row off at "0".
constexpr int NavLabelCells = 6;
constexpr int NavLimitCell = 2, NavScaleOutCell = 3, NavExcludeCell = 4;

using QV::Storage::CsvRow;
using QV::Storage::CsvTable;

/// "x,y", either side empty for 0.
std::optional<Vec2> ParseOffset(std::string_view cell) {
  const std::size_t comma = cell.find(',');
  // A cell without a comma is no offset, not even a bare "0"; callers use IsZero to tell that
  // harmless filler from bad data. "0.5," gives (0.5, 0), and a side that does not parse spoils
  // the whole cell.
  if (comma == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view text) {
    text = Trim(text);
    return text.empty() ? std::optional(0.0f) : ParseNumber<float>(text);
  };
  const auto x = side(cell.substr(0, comma)), y = side(cell.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Vec2(*x, *y);
}

bool IsZero(std::string_view cell) {
  const auto number = ParseNumber<float>(Trim(cell));
  return number && *number == 0;
}

std::string_view TrimUnderscores(std::string_view name) {
  // The result is a view into the caller's text and must not outlive it. A name of underscores
  // alone ends up empty.
  name = Trim(name);
  while (name.starts_with('_')) name.remove_prefix(1);
  while (name.ends_with('_')) name.remove_suffix(1);
  return name;
}

std::string_view CellAt(const CsvRow& row, int cell) {
  // Rows may be shorter than the header; their missing cells read as empty. The column must not be
  // negative.
  return cell < std::ssize(row) ? std::string_view(row[cell]) : std::string_view();
}

/// The spreadsheet's name of a cell, as the messages give it: the letter's character code, and the
/// row counted from 1.
std::string CellName(int column, int row) { return fmt::format("{},{}", 65 + column, row + 1); }

std::optional<CsvTable> ReadTable(const Path& path, std::string_view name) {
  std::optional<CsvTable> rows = QV::Storage::ReadCSV(path);
  if (!rows) Log::Error("{} is missing: {}", name, path.string());
  return rows;
}

}  // namespace

MocapControls::TablePaths MocapControls::PackageTables() {
  using QV::Storage::GetStreamingAsset;
  // The order of the two navigator tables counts: the first becomes set 0, the one that scales
  // down linear values. It matches _navTables, whose entries name the sets in the log.
  return {
      GetStreamingAsset(ControlsTable),
      {GetStreamingAsset("MocapNavControls.csv"), GetStreamingAsset("MocapNavControlsEyes.csv")}};
}

void MocapControls::LoadTables(const TablePaths& tables) {
  LoadMocapTable(tables.controls);
  for (std::size_t i = 0; i < _navSets.size(); ++i)
    _navSets[i].LoadMocapNavTable(*this, tables.nav[i]);
}

void MocapControls::LoadMocapTable(const Path& path) {
  _vs.assign(_tc.ControlHandles.size(), Vec2(0));
  const std::optional<CsvTable> rows = ReadTable(path, ControlsTable);
  // Without a usable table the mappings loaded before stay in force, though _vs has been cleared
  // already.
  if (!rows || rows->empty()) return;

  const CsvRow& header = rows->front();
  // Column 0 holds the shape names, so handle column c is kept at c - 1. The max keeps an empty
  // header from wrapping the unsigned size around.
  _controlMap.assign(std::max<std::size_t>(header.size(), 1) - 1, TableControls::NoHandle);
  for (std::size_t c = 1; c < header.size(); ++c) {
    // An unknown handle still takes its place in the map, or the cells to its right would move the
    // wrong handles.
    _controlMap[c - 1] = _tc.GetControlHandleIndex(header[c]);
    if (_controlMap[c - 1] == TableControls::NoHandle) {
      Log::Error("Couldn't find control {}", header[c]);
    }
  }

  for (int r = 1; r < std::ssize(*rows); ++r) {
    const CsvRow& row = (*rows)[r];
    if (row.empty() || row[0].empty() || row[0].starts_with('#')) continue;
    const int shape = FindAppleShape(row[0]);
    if (shape < 0) {
      Log::Error("{} names no face shape at row {}: {}", ControlsTable, r + 1, row[0]);
      continue;
    }
    // Extra cells are reported only; the loop below stops at the shorter of row and header.
    if (row.size() > header.size()) {
      Log::Error("{} has cells beyond its last column at row {}", ControlsTable, r + 1);
    }

    BlendShape mapping;
    for (int c = 1; c < std::min(std::ssize(row), std::ssize(header)); ++c) {
      const std::string_view cell = Trim(row[c]);
      if (cell.empty()) continue;
      // Only real offsets are stored. Empty cells and plain zeros leave no entry, which keeps
      // BlendShapeEvaluate's loop short.
      if (const auto offset = ParseOffset(cell)) {
        mapping.controls.push_back(_controlMap[c - 1]);
        mapping.vs.push_back(*offset);
      } else if (!IsZero(cell)) {
        Log::Error("MocapControls.csv has invalid data at {}", CellName(c, r));
      }
    }
    // A later row for the same shape replaces the earlier one as a whole, while a row without
    // offsets leaves the present mapping alone.
    if (!mapping.controls.empty()) _shapes[shape] = std::move(mapping);
  }
}

void MocapControls::LoadMocapTablesFromS3(const TableControls::DownloadFile& downloadFile) {
  std::vector<std::string> names{ControlsTable};
  names.insert(names.end(), _navTables.begin(), _navTables.end());
  for (int table = 0; table < std::ssize(names); ++table) {
    const Path localPath = host::CurrentFolders().cache / names[table];
    downloadFile(TableBucket, names[table], localPath,
                 [self = engine::Ref(this), table, localPath](bool arrived) {
                   if (!arrived || !self) return;
                   if (table == 0) {
                     self->LoadMocapTable(localPath);
                   } else {
                     self->_navSets[table - 1].LoadMocapNavTable(*self, localPath);
                   }
                 });
  }
}

// Navigator tables

void MocapControls::NavSet::LoadMocapNavTable(const MocapControls& mc, const Path& path) {
  const std::optional<CsvTable> read = ReadTable(path, NavTableName);
  if (!read) return;
  const CsvTable& rows = *read;
  // Both checks come before any member is touched, so a refused table leaves the working set
  // whole. The second row must exist because it carries the input weights.
  if (rows.size() < 2 || rows[0].size() < NavLabelCells) {
    Log::Error("{} lacks its header or its weights: {}", NavTableName, path.string());
    return;
  }

  // The header: inputs up to "OUT->", then outputs up to an empty cell.
  const CsvRow& header = rows[0];
  // Without the marker, all columns after the labels are inputs and there are no outputs.
  int outputsFrom = static_cast<int>(header.size());
  for (int c = NavLabelCells; c < std::ssize(header); ++c) {
    if (ToLowerAscii(Trim(header[c])) == "out->") {
      outputsFrom = c;
      break;
    }
  }
  // With the marker in column 10, the inputs are columns 6 to 9, four in all, and the outputs
  // start at column 11.
  const int nIn = outputsFrom - NavLabelCells;
  // An unknown column keeps its place, so that the columns after it line up, and weighs nothing.
  _navBlendShapesIn.assign(nIn, -1);
  for (int i = 0; i < nIn; ++i) {
    const std::string_view name = TrimUnderscores(header[NavLabelCells + i]);
    const int shape = mc.FindAppleShape(name);
    if (shape < 0) {
      Log::Error("Unknown nav blend shape: {}", name);
    } else {
      _navBlendShapesIn[i] = TrackerSlots + shape;
    }
  }

  const CsvRow& weights = rows[1];
  // In the weights row, the limit column holds this single weight for the whole table; in the rows
  // after it, the same column holds that row's own limit.
  _navLimit1Weight = ParseNumber<float>(Trim(CellAt(weights, NavLimitCell))).value_or(0);
  // A weight that is empty or does not parse counts as 1, though only an empty one is logged.
  _navWeights.assign(nIn, 1);
  for (int i = 0; i < nIn; ++i) {
    const std::string_view cell = Trim(CellAt(weights, NavLabelCells + i));
    if (cell.empty()) {
      Log::Error("MocapNavControls.csv has invalid weight in column {}", NavLabelCells + i);
    } else {
      _navWeights[i] = ParseNumber<float>(cell).value_or(1);
    }
    // Comes last so that it overrides whatever the cell said.
    if (_navBlendShapesIn[i] < 0) _navWeights[i] = 0;
  }

  _navControlIndicesOut.clear();
  for (int c = outputsFrom + 1; c < std::ssize(header) && !Trim(header[c]).empty(); ++c) {
    const std::string_view name = TrimUnderscores(header[c]);
    const int handle = mc.GetTableControls().GetControlHandleIndex(name);
    if (handle == TableControls::NoHandle) {
      Log::Error("MocapNavControls.csv has unknown nav control handle: {}", name);
    }
    // Pushed even when unknown, so that output l stays in column outputsFrom + 1 + l, where the
    // rows are read.
    _navControlIndicesOut.push_back(handle);
  }
  const int nOut = static_cast<int>(_navControlIndicesOut.size());

  // The rows: the base, and the nav shapes.
  _navShapes.clear();
  _shapeLimits.clear();
  _shapeScaleOuts.clear();
  _blendShapeVals.clear();
  _baseVals.assign(nIn, 0);
  std::map<std::string, int, std::less<>> shapeIndex;
  // Kept as text until all rows are read, because a row may exclude one that stands further down.
  std::vector<std::string> excludeTexts;
  for (int r = 2; r < std::ssize(rows); ++r) {
    const CsvRow& row = rows[r];
    const std::string_view name = Trim(CellAt(row, 0));
    // A row switched off gets no index, so an exclusion that names it is later logged as invalid.
    if (name.empty() || CellAt(row, 1) == "0") continue;
    // The base row fills _baseVals and is no shape: it takes no index and may stand anywhere below
    // the weights.
    if (ToLowerAscii(name) == "base") {
      for (int i = 0; i < nIn; ++i) {
        const std::string_view cell = Trim(CellAt(row, NavLabelCells + i));
        if (!cell.empty()) _baseVals[i] = ParseNumber<float>(cell).value_or(0);
      }
      continue;
    }

    // The index is taken before the row is pushed. Limits, scale-outs, exclusion texts and shapes
    // each gain one entry per row, so this number fits them all. If a name occurs twice,
    // exclusions mean the first.
    shapeIndex.emplace(name, static_cast<int>(_navShapes.size()));
    const std::string_view limit = Trim(CellAt(row, NavLimitCell));
    _shapeLimits.push_back(limit.empty() ? 1 : ParseNumber<float>(limit).value_or(1));
    const std::string_view scaleOut = Trim(CellAt(row, NavScaleOutCell));
    _shapeScaleOuts.push_back(scaleOut.empty() ? 1 : ParseNumber<float>(scaleOut).value_or(1));
    excludeTexts.emplace_back(CellAt(row, NavExcludeCell));
    for (int i = 0; i < nIn; ++i) {
      // The goals lie row after row in one array: input i of row r is at r * nIn + i, so with four
      // inputs row 2 starts at 8. Each row must add exactly nIn values.
      _blendShapeVals.push_back(
          ParseNumber<float>(Trim(CellAt(row, NavLabelCells + i))).value_or(0));
    }

    NavShape shape;
    for (int l = 0; l < nOut; ++l) {
      const std::string_view cell = Trim(CellAt(row, outputsFrom + 1 + l));
      if (cell.empty()) continue;
      const std::optional<Vec2> offset = ParseOffset(cell);
      if (!offset && !IsZero(cell)) {
        Log::Error("MocapNavControls.csv has invalid data at {}", CellName(outputsFrom + 1 + l, r));
      }
      shape.controlIndicesOut.push_back(_navControlIndicesOut[l]);
      // A cell that cannot be read is stored as a zero offset, as is a plain 0, and moves nothing.
      shape.controlValsOut.push_back(offset.value_or(Vec2(0)));
    }
    // A row may end before the outputs do; the min keeps the iterator from passing its end.
    const auto beyond =
        row.begin() + std::min<std::ptrdiff_t>(std::ssize(row), outputsFrom + 1 + nOut);
    if (std::any_of(beyond, row.end(),
                    [](const std::string& cell) { return !Trim(cell).empty(); })) {
      Log::Error("{} has cells beyond its last column at row {}", NavTableName, r + 1);
    }
    _navShapes.push_back(std::move(shape));
  }

  const int nRows = static_cast<int>(_navShapes.size());
  _excludeStarts.assign(nRows, 0);
  _excludeEnds.assign(nRows, 0);
  _allExcludes.clear();
  for (int r = 0; r < nRows; ++r) {
    // Exclusions are flattened into one list, with a half-open range for each row. If row 0
    // excludes two shapes, row 1 none and row 2 one, the starts are 0, 2, 2 and the ends 2, 2, 3.
    _excludeStarts[r] = static_cast<int>(_allExcludes.size());
    for (std::string_view item : Split(excludeTexts[r], ',')) {
      item = Trim(item);
      if (item.empty()) continue;
      const auto found = shapeIndex.find(item);
      if (found == shapeIndex.end()) {
        Log::Error("MocapNavControls.csv has invalid exclude shape {}", item);
      } else {
        _allExcludes.push_back(found->second);
      }
    }
    _excludeEnds[r] = static_cast<int>(_allExcludes.size());
  }

  _nNavBlendShapeInVals = nIn;
  _nNavControlOutVals = nOut;
  _nNavControlRows = nRows;
  // At most 32 combinations can be chosen at once, fewer in a small table; the two output buffers
  // are sized to match.
  _nNavMaxShapesOut = std::min(nRows, NavMaxShapes);
  _navBsOut.assign(_nNavMaxShapesOut, 0);
  _navBsWeightsOut.assign(_nNavMaxShapesOut, 0);
  // Chosen and ChosenWeights cut their spans by this count, so an old one could reach past the
  // resized buffers.
  _chosenCount = 0;
  _navGoalVals.assign(nIn, 0);
  // Must stay last: it hands over the counts and arrays filled above.
  InitNav(_baseVals);
}

void MocapControls::NavSet::InitNav(std::span<const float> baseVals) {
  // The native set is built for fixed counts, so the old one is freed before another is made.
  _set.Destroy();
  _set.Init(_nNavBlendShapeInVals, _nNavControlRows, _nNavMaxShapesOut, _excludeStarts,
            _excludeEnds, _allExcludes, baseVals, _blendShapeVals, _shapeLimits);
}

void MocapControls::NavSet::NavEvaluate(std::span<const float> coeffs, std::span<Vec2> vs,
                                        int tableNumber, const TableControls& tc) {
  for (int j = 0; j < _nNavBlendShapeInVals; ++j) {
    const int slot = _navBlendShapesIn[j];
    // An unknown input, or one beyond the span, aims at 0.
    _navGoalVals[j] = slot >= 0 && slot < std::ssize(coeffs) ? coeffs[slot] : 0;
  }
  _chosenCount = _set.ComputeWeights(_navGoalVals, _navWeights, _navLimit1Weight, NavEpsilon,
                                     _navBsOut, _navBsWeightsOut);

  if (tableNumber == 0) {
    float explained = 0;
    for (int i = 0; i < _chosenCount; ++i) {
      // The power of 2.1 lets faint matches take little away: at a scale-out of 1, a weight of 0.5
      // explains about 0.23 and leaves 0.77 of the linear value, while a weight of 1 leaves none.
      explained +=
          _shapeScaleOuts[_navBsOut[i]] * std::pow(_navBsWeightsOut[i], ScaleOutTablePower);
    }
    // Several combinations together can explain more than 1, which would turn the linear values
    // round without the clamp.
    const float keep = std::clamp(1 - explained, 0.0f, 1.0f);
    for (std::size_t j = 0; j < vs.size() && j < tc.ControlHandles.size(); ++j) {
      // This has to precede the loop below, or the combinations' own offsets would shrink as well.
      if (tc.ControlHandles[j].navBlendsOut) vs[j] *= keep;
    }
  }

  for (int i = 0; i < _chosenCount; ++i) {
    const NavShape& shape = _navShapes[_navBsOut[i]];
    for (std::size_t e = 0; e < shape.controlIndicesOut.size(); ++e) {
      const int handle = shape.controlIndicesOut[e];
      // Unknown handles were kept to hold the columns in line, and are dropped here.
      if (handle >= 0 && handle < std::ssize(vs)) {
        vs[handle] += _navBsWeightsOut[i] * shape.controlValsOut[e];
      }
    }
  }
}

std::string MocapControls::NavSet::GetNavInputs(std::span<const float> coeffs) const {
  std::string line = "<inputs>,1,,";
  for (int slot : _navBlendShapesIn) {
    line += fmt::format(",{}", slot >= 0 && slot < std::ssize(coeffs) ? coeffs[slot] : 0.0f);
  }
  // One empty cell for the marker column and one for each output.
  return line + std::string(_nNavControlOutVals + 1, ',');
}

std::string MocapControls::NavSet::GetNavOutputs(const TableControls& tc) const {
  // The empty cells cover the inputs and the marker column, so the values land in the output
  // columns.
  std::string line = "<outputs>,1,," + std::string(_nNavBlendShapeInVals + 1, ',');
  for (int handle : _navControlIndicesOut) {
    line += ',';
    // An unknown handle leaves its cell empty but still gets its comma, as does a handle at zero.
    if (handle < 0 || handle >= std::ssize(tc.ControlHandles)) continue;
    const Vec2 value = tc.ControlHandles[handle].vPos;
    if (value == Vec2(0)) continue;
    // The quotes keep the comma inside one cell. A zero side is left blank, as ParseOffset reads
    // it: (0, 0.5) is written as ",0.5" in quotes.
    line += '"';
    if (value.x != 0) line += fmt::format("{}", value.x);
    line += ',';
    if (value.y != 0) line += fmt::format("{}", value.y);
    line += '"';
  }
  return line;
}

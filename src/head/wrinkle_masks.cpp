/*
 * Turns a CSV table into one light scale per shape and a flat shape-by-region grid of weights. The
 * header is resolved to region indices once; the rows below it then overwrite a result that starts
 * out as all ones. An unknown name or a bad number costs only its own row, column or cell.
 */
#include "head/wrinkle_masks.h"

#include "platform/base/log.h"
#include "platform/base/text.h"

namespace {

using QV::Storage::CsvRow;

constexpr std::size_t LightScaleColumn = 1;
constexpr std::size_t FirstRegionColumn = 2;

std::vector<int> RegionsOfColumns(const CsvRow& header, const QV::HeadWeight& regions) {
  std::vector<int> found;
  for (std::size_t column = FirstRegionColumn; column < header.size(); ++column) {
    // An unknown region keeps its negative entry, so that entry i still belongs to column i + 2 of
    // each row.
    found.push_back(regions.FindBone(header[column]));
    if (found.back() < 0) Log::Error("Wrinkle masks: there is no region {}", header[column]);
  }
  return found;
}

void ReadCell(const CsvRow& row, std::size_t column, float& value) {
  // A row may be shorter than the header. A missing or empty cell leaves the 1 that is already
  // there.
  if (column >= row.size() || row[column].empty()) return;
  if (const auto number = ParseNumber<float>(Trim(row[column]))) {
    value = *number;
  } else {
    Log::Error("Wrinkle masks: \"{}\" in the row of {} is not a number", row[column], row[0]);
  }
}

}  // namespace

WrinkleMasks ReadWrinkleMasks(const QV::Storage::CsvTable& rows, const QV::HeadShapes& shapes,
                              const QV::HeadWeight& regions) {
  const std::size_t shapeCount = shapes.shapes.size();
  WrinkleMasks masks{.lightScales = std::vector(shapeCount, 1.0f),
                     .texRegionWeights = std::vector(shapeCount * regions.BoneCount(), 1.0f)};
  // Without a header there is no front() to read and nothing for subspan(1) to skip.
  if (rows.empty()) return masks;

  const std::vector<int> columnRegions = RegionsOfColumns(rows.front(), regions);
  for (const CsvRow& row : std::span(rows).subspan(1)) {
    if (row.empty() || row[0].empty() || row[0].starts_with('#')) continue;
    const int shape = shapes.FindShape(row[0]);
    if (shape < 0) {
      Log::Error("Wrinkle masks: there is no blend shape {}", row[0]);
      continue;
    }
    ReadCell(row, LightScaleColumn, masks.lightScales[shape]);
    for (std::size_t i = 0; i < columnRegions.size(); ++i) {
      if (columnRegions[i] < 0) continue;
      // With 50 regions, shape 2 and region 3 meet at 2 * 50 + 3 = 103.
      ReadCell(row, FirstRegionColumn + i,
               masks.texRegionWeights[shape * regions.BoneCount() + columnRegions[i]]);
    }
  }
  return masks;
}

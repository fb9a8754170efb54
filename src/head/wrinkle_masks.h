#pragma once

#include <span>
#include <vector>

#include "core/csv.h"
#include "head/head_asset.h"

/// How strongly each blend shape shows its shadows and its wrinkle maps.
struct WrinkleMasks {
  std::vector<float> lightScales;       ///< One a shape.
  std::vector<float> texRegionWeights;  ///< Shape after shape, one a region.
};

/// The header names the regions from its third cell on. Each later row has a shape's name, its
/// light scale and its weight in those regions; a row whose name starts with "#" is a comment.
/// What the table leaves out is 1. Unknown names and bad numbers are logged and passed over.
WrinkleMasks ReadWrinkleMasks(const QV::Storage::CsvTable& rows, const QV::HeadShapes& shapes,
                              const QV::HeadWeight& regions);

// Reads "ControlTable.csv", whose format docs/control-table.md describes.
#pragma once

#include "core/csv.h"
#include "head/table_controls.h"

struct ControlTableFile {
  std::vector<TableControls::NControlHandle> handles;
  TableControls::Dictionary dictionary;
  std::vector<TableControls::Table> tables;
  std::vector<int> blendShapeIndices;  ///< The blend shape of each slot.
};

/// An unknown mirror, relaxed handle, region or shape is logged and left out. Anything else that
/// is wrong throws std::runtime_error, naming the line.
ControlTableFile ParseControlTable(QV::Storage::CsvTable rows, const TableControls::Rig& rig);

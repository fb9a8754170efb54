/*
 * Turns the rows of a control table into handles, tables and a list of blend shapes, in one pass
 * from top to bottom. ParseControlTable blanks the comment cells, then Parser reads the controls
 * and after them one table after another until the rows run out. The controls have to come first,
 * since tables name them and mark which of their axes are used. Tables refer to shapes by slot, a
 * place in the list that grows as new shapes turn up. The reading methods share the current row,
 * _line, which only moves forward.
 */
#include "head/control_table_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/log.h"
#include "platform/base/text.h"

namespace {

using Handle = TableControls::NControlHandle;
using Table = TableControls::Table;
using Relaxer = TableControls::Relaxer;
using IndexWeight = TableControls::IndexWeight;

// Cells of a control's row. XCurveCells and YCurveCells each start a run of six: the minimum, its
// scale and ease-out, then the maximum with its own. A row needs all 17 cells, even if they are
// empty, because Cell fails on a missing one.
enum ControlCell : std::size_t {
  NameCell = 0,
  VertexCell = 1,
  XCurveCells = 2,
  YCurveCells = 8,
  MirrorCell = 14,
  HiddenCell = 15,
  NavBlendsOutCell = 16,
};

constexpr float NoLimit = 9999;

bool IsSet(std::string_view flag) {
  return !flag.empty() && flag != "0" && ToLowerAscii(flag) != "false";
}

/// The entries of a list such as "smile:0.5, squint", each split at its colons.
std::vector<std::vector<std::string_view>> SplitEntries(std::string_view list) {
  std::vector<std::vector<std::string_view>> entries;
  for (const std::string_view entry : Split(list, ',')) {
    if (Trim(entry).empty()) continue;
    auto& parts = entries.emplace_back(Split(entry, ':'));
    std::ranges::transform(parts, parts.begin(), Trim);
  }
  return entries;
}

/// Removes the last character of `text` if it is one of `these`, and answers it; 0 otherwise.
char TakeLast(std::string_view& text, std::string_view these) {
  if (text.empty() || these.find(text.back()) == std::string_view::npos) return 0;
  const char last = text.back();
  text.remove_suffix(1);
  return last;
}

/// Walks down the rows once.
class Parser {
 public:
  Parser(const QV::Storage::CsvTable& rows, const TableControls::Rig& rig)
      : _rows(rows), _rig(rig) {}

  ControlTableFile Parse() && {
    if (!EnterSection("controls")) Fail("there are no controls");
    ReadControls();
    // EnterSection stops at an empty row as well as at "inputs", so either can open a table. An
    // "inputs" row that follows an empty one is then read as a header row and ignored, and a
    // second empty row opens nothing.
    while (EnterSection("inputs")) {
      if (!AtGap()) _file.tables.push_back(ReadTable());
    }
    return std::move(_file);
  }

 private:
  void ReadControls() {
    std::vector<std::string_view> mirrors;
    for (; !AtBlank(); ++_line) {
      const Handle& handle = _file.handles.emplace_back(ReadHandle());
      _file.dictionary[handle.name] = handle.index;
      mirrors.push_back(Cell(MirrorCell));
    }
    // Mirrors wait until all handles are in the dictionary, as a control may name one further
    // down.
    for (Handle& handle : _file.handles) {
      const std::string_view mirror = mirrors[handle.index];
      handle.mirror = FindHandle(mirror);
      if (!mirror.empty() && handle.mirror == TableControls::NoHandle) {
        Log::Error("Could not find mirror {} for control {}", mirror, handle.name);
      }
    }
  }

  Handle ReadHandle() const {
    const int index = static_cast<int>(_file.handles.size());
    // Each handle owns two neighbouring dimensions: handle 3 has 6 for x and 7 for y.
    Handle handle{.name = Cell(NameCell), .index = index, .xdim = 2 * index, .ydim = 2 * index + 1};

    const auto vertex = ParseNumber<int>(Trim(Cell(VertexCell)));
    if (!vertex) Fail("the control has no vertex");
    handle.mayaVert = *vertex;
    handle.vert = _rig.originalToEngineVert(*vertex);

    for (const int axis : {0, 1}) {
      std::size_t cell = axis == 0 ? XCurveCells : YCurveCells;
      handle.vMin[axis] = Number(Cell(cell++), -NoLimit);
      handle.vMinusScale[axis] = Number(Cell(cell++), 1);
      handle.vMinusEaseOut[axis] = Number(Cell(cell++), 0);
      handle.vMax[axis] = Number(Cell(cell++), NoLimit);
      handle.vPlusScale[axis] = Number(Cell(cell++), 1);
      handle.vPlusEaseOut[axis] = Number(Cell(cell++), 0);
    }
    handle.hidden = IsSet(Cell(HiddenCell));
    handle.navBlendsOut = IsSet(Cell(NavBlendsOutCell));
    return handle;
  }

  Table ReadTable() {
    Table table;
    // The header ends at a row whose first cell is empty. SkipTo passes such a row but not one
    // without cells, so an entirely empty row before the relax row makes the table fail.
    for (; !AtBlank(); ++_line) ReadHeaderRow(table);

    SkipTo("regions");
    table.regionWeights = ReadWeights(Cell(1), &Parser::FindRegion);

    SkipTo("blendshapes");
    for (std::size_t i = 1; !OptionalCell(i).empty() && ToLowerAscii(Cell(i)) != "relax"; ++i) {
      table.x.vals.push_back(Number(Cell(i)));
    }
    const std::size_t columns = table.x.vals.size();
    for (++_line; !AtBlank() && Keyword() != "relax"; ++_line) ReadDataRow(table);

    // Whatever row the loop stopped at, unless it has no cells, is taken as the relax row, be it
    // by its name or with an empty first cell.
    if (AtGap()) Fail("the table has no relax row");
    for (std::size_t i = 1; i <= columns; ++i) table.x.relaxers.push_back(ReadRelaxers(Cell(i)));
    CheckGrid(table);
    ++_line;
    return table;
  }

  // Has to run before the values are read: an x or y row replaces the whole axis, values included.
  // Only those rows mark the control's axis as used; a cross row doesn't.
  void ReadHeaderRow(Table& table) {
    const std::string keyword = Keyword();
    if (keyword != "x" && keyword != "y" && keyword != "cross") return;

    const int handle = FindHandle(Cell(1));
    if (handle == TableControls::NoHandle) Fail("there is no control " + Cell(1));
    const int axis = ToLowerAscii(Cell(2)) == "x" ? 0 : 1;
    if (keyword == "cross") {
      table.crossBlends.push_back({handle, axis, Number(Cell(3)), Number(Cell(4))});
    } else {
      (keyword == "x" ? table.x : table.y) = {.handle = handle, .axis = axis};
      (axis == 0 ? _file.handles[handle].xUsed : _file.handles[handle].yUsed) = true;
    }
  }

  // y.vals, shapeWeights and y.relaxers grow by one entry together, so one index finds a row in
  // all three.
  void ReadDataRow(Table& table) {
    const std::size_t columns = table.x.vals.size();
    table.y.vals.push_back(Number(Cell(0)));
    auto& row = table.shapeWeights.emplace_back();
    for (std::size_t i = 1; i <= columns; ++i)
      row.push_back(ReadWeights(Cell(i), &Parser::FindSlot));
    table.y.relaxers.push_back(ReadRelaxers(OptionalCell(columns + 1)));
  }

  /// Interpolation divides by the distances between the values.
  void CheckGrid(const Table& table) const {
    const auto &xs = table.x.vals, &ys = table.y.vals;
    if (xs.empty() || ys.empty()) Fail("the table has no values");
    // greater_equal also catches equal neighbours: 0, 0.5, 0.5 fails, since the last distance
    // would be 0.
    if (std::ranges::adjacent_find(xs, std::greater_equal{}) != xs.end()) Fail("x does not ascend");
    if (std::ranges::adjacent_find(ys, std::less_equal{}) != ys.end()) Fail("y does not descend");
  }

  std::vector<IndexWeight> ReadWeights(std::string_view list,
                                       int (Parser::*find)(std::string_view)) {
    std::vector<IndexWeight> weights;
    for (auto& parts : SplitEntries(list)) {
      // A missing weight becomes an empty part and counts as 1, so "smile" equals "smile:1".
      parts.resize(2);
      const IndexWeight weight{(this->*find)(parts[0]), Number(parts[1], 1)};
      if (weight.i >= 0) weights.push_back(weight);
    }
    return weights;
  }

  std::vector<Relaxer> ReadRelaxers(std::string_view list) const {
    std::vector<Relaxer> relaxers;
    for (auto& parts : SplitEntries(list)) {
      parts.resize(4);
      Relaxer relaxer{.handle = FindHandle(parts[0])};
      if (relaxer.handle == TableControls::NoHandle) {
        Log::Error("Couldn't find control name: {}", parts[0]);
        continue;
      }
      ReadRelaxerSpec(parts[1], relaxer);
      relaxer.scale = Number(parts[2], relaxer.scale);
      relaxer.targetValue = Number(parts[3], relaxer.targetValue);
      relaxers.push_back(relaxer);
    }
    return relaxers;
  }

  /// An exponent, an axis and a sign, as in "3x-".
  void ReadRelaxerSpec(std::string_view spec, Relaxer& relaxer) const {
    // Read from the end: "3x-" gives up '-', then 'x', and leaves "3" for the exponent.
    const char sign = TakeLast(spec, "+-");
    const char axis = TakeLast(spec, "xXyY");
    if (sign && !axis) Fail("a relaxer has a sign but no axis");
    if (sign) relaxer.axisSign = sign;
    if (axis) relaxer.axis = axis == 'x' || axis == 'X' ? 0 : 1;
    relaxer.exponent = Number(spec, relaxer.exponent);
  }

  // Names

  int FindHandle(std::string_view name) const {
    const auto found = _file.dictionary.find(name);
    return found == _file.dictionary.end() ? TableControls::NoHandle : found->second;
  }

  int FindRegion(std::string_view name) {
    const int region = _rig.findMeshRegion(name);
    if (region < 0) Log::Error("Couldn't find region: {}", name);
    return region;
  }

  int FindSlot(std::string_view name) {
    const int shape = _rig.findBlendShape(name);
    if (shape < 0) {
      Log::Error("Couldn't find blendshape: {}", name);
      return -1;
    }
    // Shapes 7, 3 and 7 get slots 0, 1 and 0, so a shape used twice has one slot.
    std::vector<int>& slots = _file.blendShapeIndices;
    const auto slot = std::ranges::find(slots, shape) - slots.begin();
    if (slot == std::ssize(slots)) slots.push_back(shape);
    return static_cast<int>(slot);
  }

  // Rows and cells

  bool AtEnd() const { return _line >= _rows.size(); }
  // A gap has no cells at all; a blank row may have some, but its first is empty. These checks
  // come before Cell, which doesn't compare _line with the end.
  bool AtGap() const { return AtEnd() || _rows[_line].empty(); }
  bool AtBlank() const { return AtGap() || Cell(0).empty(); }
  std::string Keyword() const { return ToLowerAscii(Cell(0)); }

  /// Moves past the next empty line or row with this keyword; false when there is none.
  bool EnterSection(std::string_view keyword) {
    while (!AtGap() && Keyword() != keyword) ++_line;
    if (AtEnd()) return false;
    ++_line;
    return true;
  }

  void SkipTo(std::string_view keyword) {
    while (!AtGap() && Keyword() != keyword) ++_line;
    if (AtGap()) Fail(fmt::format("the table has no {} row", keyword));
  }

  const std::string& Cell(std::size_t index) const {
    if (index >= _rows[_line].size()) Fail("the row is too short");
    return _rows[_line][index];
  }

  std::string_view OptionalCell(std::size_t index) const {
    return index < _rows[_line].size() ? Cell(index) : std::string_view();
  }

  float Number(std::string_view text, std::optional<float> whenEmpty = std::nullopt) const {
    std::string_view digits = Trim(text);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Only an empty text takes the default; without a default it fails like a text that isn't a
    // number. Infinity and NaN are refused too.
    const auto number = Trim(text).empty() ? whenEmpty : ParseNumber<float>(digits);
    if (!number || !std::isfinite(*number)) Fail(fmt::format("\"{}\" is not a number", text));
    return *number;
  }

  [[noreturn]] void Fail(std::string_view problem) const {
    throw std::runtime_error(fmt::format("Control table, line {}: {}", _line + 1, problem));
  }

  const QV::Storage::CsvTable& _rows;
  const TableControls::Rig& _rig;
  std::size_t _line = 0;
  ControlTableFile _file;
};

}  // namespace

ControlTableFile ParseControlTable(QV::Storage::CsvTable rows, const TableControls::Rig& rig) {
  // Comment cells are blanked, not removed, so the others keep their columns. A row that starts
  // with a comment is therefore blank, and ends the list of controls if it stands among them.
  for (auto& row : rows) {
    std::ranges::replace_if(
        row, [](const std::string& cell) { return cell.starts_with('#'); }, "");
  }
  return Parser(rows, rig).Parse();
}

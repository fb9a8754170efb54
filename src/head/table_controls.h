// The control table: from the puppet's handles to the head's blend shapes. Main thread only.
//
// A handle is a named 2D value. Each table reads one or two handle axes and interpolates, over a
// grid of their values, between lists of weighted shapes. docs/control-table.md has the file
// format.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/engine/ref.h"

class HeadSet;

class TableControls : public engine::Referable {
 public:
  static constexpr int NoHandle = -1;

  struct NControlHandle {
    std::string name;
    int index = 0;
    int xdim = 0, ydim = 0;  ///< Its places in a flat vector of all handles' values.
    int mayaVert = 0;        ///< The vertex that it sits on, as the asset numbers it,
    int vert = 0;            ///< and as the mesh does.
    int mirror = NoHandle;   ///< The index of its partner on the other side of the face.
    bool hidden = false;
    bool navBlendsOut = false;
    bool xUsed = false, yUsed = false;  ///< Whether a table has that axis as an input.

    // The response curves, one for each axis and side of zero.
    Vec2 vMinusScale, vPlusScale;
    Vec2 vMinusEaseOut, vPlusEaseOut;
    Vec2 vMin, vMax;

    Vec2 vPos;  ///< The current value.
  };

  /// A region or a shape slot, with its weight.
  struct IndexWeight {
    int i = 0;
    float w = 1;
  };

  /// Fades a whole table in as a handle's axis goes from `val0` to `val1`.
  struct CrossBlend {
    int handle = NoHandle;
    int axis = 0;
    float val0 = 0, val1 = 1;
  };

  /// Pulls a handle towards a value while another is pushed to the end of a table.
  struct Relaxer {
    int handle = NoHandle;
    int axis = -1;        ///< Both, unless 0 or 1.
    char axisSign = ' ';  ///< '+' acts only above the target, '-' only below.
    float exponent = 2;
    float targetValue = 0;
    float scale = 1;
  };

  /// One side of a table's grid. Without a handle it reads zero.
  struct Input {
    int handle = NoHandle;
    int axis = 0;
    std::vector<float> vals;                     ///< Ascending for x, descending for y.
    std::vector<std::vector<Relaxer>> relaxers;  ///< One list for each value.
  };

  struct Table {
    Input x, y;
    std::vector<CrossBlend> crossBlends;
    std::vector<IndexWeight> regionWeights;
    std::vector<std::vector<std::vector<IndexWeight>>> shapeWeights;  ///< By row, then column.
  };

  /// What the table's names and numbers refer to. The lookups answer -1 for what is unknown.
  struct Rig {
    int regionCount = 0;
    std::function<int(std::string_view)> findBlendShape;
    std::function<int(std::string_view)> findMeshRegion;
    std::function<int(int)> originalToEngineVert;
  };

  /// The shapes that the tables name. Valid until the next evaluation or load.
  struct Weights {
    std::span<const int> blendShapeIndices;
    std::span<const float> blendShapeRegionWeights;  ///< Shape after shape, one weight a region.
  };

  using Dictionary = std::map<std::string, int, std::less<>>;
  using DownloadFile = std::function<void(const std::string& bucket, const std::string& key,
                                          const Path& localPath, std::function<void(bool)> done)>;

  /// Loads the package's table for a head set, which must outlive this object.
  explicit TableControls(const HeadSet& hs);
  /// Starts empty.
  explicit TableControls(Rig rig) : _rig(std::move(rig)) {}

  // Loading. A malformed file throws std::runtime_error, and the old table stays as it was.

  void LoadTables();
  void LoadTables(const Path& path);
  /// The same for a table that comes while the app runs: a malformed one is reported, not thrown.
  bool ReloadTables();
  bool ReloadTables(const Path& path);
  /// Fetches a newer table, and loads it if it arrives.
  void LoadTablesFromS3(const DownloadFile& downloadFile);

  // Handles

  /// In the order of the file, which is also that of a head's tracks.
  std::vector<NControlHandle> ControlHandles;

  std::vector<NControlHandle>& GetControlHandleList() { return ControlHandles; }
  const Dictionary& GetControlHandleDictionary() const { return _controlDic; }
  /// NoHandle for an unknown name.
  int GetControlHandleIndex(std::string_view name) const;

  /// The shapes' weights for the handles' current values. Beyond a grid they are extrapolated.
  Weights Evaluate();

  // Dragging

  /// Moves a handle by a finger's offset: quickly at first, and slowly towards its limit.
  void ApplyOffset(int nControl, Vec2 vOffset);
  /// The value that the offset would give.
  Vec2 ApplyOffset1(int nControl, Vec2 vOffset) const;
  /// Sets the value, and relaxes the handles that give way to this move.
  void ApplyOffset2(int nControl, Vec2 vNew);

  // Response curves

  /// Rises from 0 towards `limit`; a positive `easeOut` flattens its start.
  static float AnimCurve(float u, float easeOut, float limit);
  static float InverseAnimCurve(float y, float easeOut, float limit);

  /// The response of axis `d` of a handle.
  float ApplyAnimCurve(int nControl, int d, float val) const;
  /// A curve that is the same on both sides of zero.
  static float ApplyAnimCurve(float val, float scale, float easeOut, float max);
  static float ApplyAnimCurvePlusMinus(float val, float plusScale, float plusEaseOut, float plusMax,
                                       float minusScale, float minusEaseOut, float minusMin);
  /// Samples a response evenly, both ends included.
  void PlotAnimCurve(float minInVal, float maxInVal, int nControl, bool yAxis,
                     std::span<float> outVals) const;

 private:
  float ValueOf(int handle, int axis) const;
  void AddTable(const Table& table);
  void AddGridPoint(const Table& table, int column, int row, float weight);
  void Relax(const Input& input, float from, float to);
  void ApplyRelaxers(std::span<const Relaxer> relaxers, float weight);

  Rig _rig;
  Dictionary _controlDic;
  std::vector<Table> _tables;
  std::vector<int> _blendShapeIndices;
  std::vector<float> _blendShapeRegionWeights;
};

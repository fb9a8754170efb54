// From face-capture coefficients to the handles of the control table. Main thread only.
//
// A frame of capture is 68 numbers: 16 that the tracker puts first and that are not read here, then
// the weights, 0 to 1, of the 52 face shapes of _appleBlendShapes, in that order. Each update
// learns the performer's neutral face, conditions the weights, maps them linearly onto handle
// values through "MocapControls.csv", adds the combinations that the two navigator tables
// recognise, and writes the result into the handles. The head set owns the one instance.
//
// No depth camera reaches this program, so Update feeds a synthetic signal: every shape rises and
// falls in turn, shape k running k + 1 cycles in 20 seconds.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "animation/playback/navigator_set.h"
#include "head/table_controls.h"
#include "platform/engine/ref.h"

class MocapControls : public engine::Referable {
 public:
  static constexpr int ShapeCount = 52;
  static constexpr int TrackerSlots = 16;  ///< Before the shapes' weights.
  static constexpr int CoeffCount = TrackerSlots + ShapeCount;
  static constexpr int NavMaxShapes = 32;
  static constexpr float NavEpsilon = 0.001f;
  /// The camera handles, which the synthetic signal holds still.
  static constexpr int CameraXYHandle = 54, CameraZHandle = 55;

  static const std::array<std::string_view, ShapeCount> _appleBlendShapes;

  /// The linear mapping of one face shape: offsets of handles per unit of its weight.
  struct BlendShape {
    std::vector<int> controls;
    std::vector<Vec2> vs;
  };

  /// The combinations of one navigator table; see the file format in docs/face-capture.md.
  class NavSet {
   public:
    static constexpr float ScaleOutTablePower = 2.1f;

    struct NavShape {
      std::vector<int> controlIndicesOut;  ///< NoHandle for an unknown handle.
      std::vector<Vec2> controlValsOut;
    };

    /// Reads a table and makes its native set anew. A missing or unreadable table is logged and
    /// leaves the set as it was; bad names and cells are logged and left out.
    void LoadMocapNavTable(const MocapControls& mc, const Path& path);
    /// Remakes the native set with other base values.
    void InitNav(std::span<const float> baseVals);
    /// Adds the offsets of the chosen combinations into `vs`, one a handle. Set 0 first takes back
    /// as much of the linear values of the handles marked navBlendsOut as the combinations explain.
    void NavEvaluate(std::span<const float> coeffs, std::span<Vec2> vs, int tableNumber,
                     const TableControls& tc);
    void Destroy() { _set.Destroy(); }

    /// A row of the table's shape for the log: the inputs, or the handles' present values.
    std::string GetNavInputs(std::span<const float> coeffs) const;
    std::string GetNavOutputs(const TableControls& tc) const;

    int RowCount() const { return _nNavControlRows; }
    int InputCount() const { return _nNavBlendShapeInVals; }
    bool HasNativeSet() const { return _set.Exists(); }
    /// The chosen rows of the last evaluation, and their weights.
    std::span<const int> Chosen() const { return std::span(_navBsOut).first(_chosenCount); }
    std::span<const float> ChosenWeights() const {
      return std::span(_navBsWeightsOut).first(_chosenCount);
    }

   private:
    QV::NavigatorSet _set;
    std::vector<NavShape> _navShapes;
    std::vector<int> _navBlendShapesIn;  ///< The coefficient slot of each input, or -1.
    std::vector<int> _navControlIndicesOut;
    int _nNavBlendShapeInVals = 0;
    int _nNavControlOutVals = 0;
    int _nNavControlRows = 0;
    std::vector<float> _navGoalVals, _navWeights;
    float _navLimit1Weight = 0;
    std::vector<int> _navBsOut;
    std::vector<float> _navBsWeightsOut;
    int _chosenCount = 0;
    std::vector<int> _excludeStarts, _excludeEnds, _allExcludes;
    std::vector<float> _baseVals, _blendShapeVals, _shapeLimits, _shapeScaleOuts;
    int _nNavMaxShapesOut = 0;
  };

  /// Where the tables come from; by default, the package.
  struct TablePaths {
    Path controls;
    std::array<Path, 2> nav;
  };

  /// What the mapping needs from the screens. As it comes, it suits a program without them.
  struct Host {
    /// Runs first in every update: the performance screen follows the performer's head with it.
    std::function<void()> performanceStep = [] {};
    /// Whether the current scene has more than one head.
    std::function<bool()> isGroup = [] { return false; };
  };

  /// For HeadHooks::makeMocapControls: the package's tables.
  static std::shared_ptr<MocapControls> MakeForHeadSet(TableControls& tc) {
    return std::make_shared<MocapControls>(tc);
  }

  explicit MocapControls(TableControls& tc);
  MocapControls(TableControls& tc, const TablePaths& tables);
  ~MocapControls();

  Host host;

  /// One step of capture, from the synthetic signal.
  bool Update();
  void BeginMocap();
  void EndMocap();
  /// Lets both adaptations learn quickly again, keeping what they learnt.
  void KickAdaptation();
  void SetPerformanceReferencePosition() {}
  /// Frees the native navigator sets.
  void Destroy();

  // Tables. A missing table is logged, and so is each unknown name and bad cell, which are left
  // out; the rest loads.

  void LoadTables(const TablePaths& tables);
  void LoadMocapTable(const Path& path);
  /// Fetches newer tables, and loads each that arrives in place of the one before.
  void LoadMocapTablesFromS3(const TableControls::DownloadFile& downloadFile);

  // The steps of an update, for a capture source of real values

  /// Sets the raw coefficients of this frame. Throws std::invalid_argument unless there are 68.
  void SetCurrentCoeffs(std::span<const float> coeffs);
  /// Turns the current coefficients into handle values, which ApplyBlendShapes then writes.
  void ProcessCoeffs(bool foundFaceThisUpdate);
  void SetControlValuesToZero();
  void UpdateExpressionAdaptation(bool foundFaceThisUpdate);
  void ApplyNeutralOffsets();
  void ConvertCoeffs();
  void BlendShapeEvaluate();
  void NavEvaluate();
  void ApplyBlendShapes();

  // Adaptation

  void InitNeutralExpressionAdaptation();
  void InitHeadAngleAdaptation();
  /// Learns the performer's usual pitch, in radians.
  void UpdateHeadAngleAdaptation(float angle);
  /// Turns the two head handles after a head pose in camera space.
  void DoHeadRotation(const Mat4& mHead);
  bool IsGroup() const { return host.isGroup(); }

  /// Off, the neutral offsets stay as they are and each shape maps at face value.
  void SetAdaptEnabled(bool enabled) { _adaptEnabled = enabled; }

  // Accessors

  int GetHeadController() const { return _headController; }
  int GetHeadZController() const { return _headZController; }
  TableControls& GetTableControls() const { return _tc; }
  /// -1 for an unknown name.
  int FindAppleShape(std::string_view name) const;
  std::span<const float> GetCurrentCoeffs() const { return _coeffs; }
  std::span<const float> GetAdjustedCoeffs() const { return _coeffsAdjusted; }
  std::span<const Vec2> GetControlValues() const { return _vs; }
  const BlendShape* GetShapeMapping(int shape) const;
  const NavSet& GetNavSet(int table) const { return _navSets[table]; }
  float GetPerfRotAngleOffset() const { return _perfRotAngleOffset; }
  void PrintNavInputs() const;
  void PrintNavOutputs() const;

 private:
  static TablePaths PackageTables();

  int ShapeSlot(std::string_view name) const { return TrackerSlots + FindAppleShape(name); }
  float& Adjusted(std::string_view name) { return _coeffsAdjusted[ShapeSlot(name)]; }
  Vec2* ControlValue(int handle);

  std::array<std::string, 2> _navTables{"MocapNavControls.csv", "MocapNavControlsEyes.csv"};
  std::array<std::optional<BlendShape>, ShapeCount> _shapes;
  std::map<std::string, int, std::less<>> _shapeMap;
  std::vector<Vec2> _vs;
  TableControls& _tc;
  std::vector<int> _controlMap;
  std::array<float, CoeffCount> _coeffs{}, _coeffsAdjusted{}, _coeffsNeutralOffset{};
  std::array<float, CoeffCount> _coeffsNeutralScale{};
  int _headController = TableControls::NoHandle, _headZController = TableControls::NoHandle;
  bool _mocapIsRunning = false;
  float _currentTongueVal = 0;

  // The neutral expression: offsets follow the performer only while the face is near rest.
  std::vector<std::pair<std::string_view, float>> _histWatchShapes;
  std::array<std::string_view, 4> _histSkipShapes{"EyeLookInLeft", "EyeLookOutLeft",
                                                  "EyeLookInRight", "EyeLookOutRight"};
  int _histBins = 32;
  float _histMaxVal = 3.0f;
  float _histInitialTime = 0.25f, _histTotalTime = 9;
  float _initialPctLastBin = 1.0f;
  float _maxAdaptPct = 0.2f;
  float _initialAdaptRate = 100, _adaptRate = 2.5f;
  float _notFoundDeductRate = 4.5f;
  bool _adaptEnabled = true;
  float _maxCounterScale = 1.3f;
  std::vector<float> _hist;  ///< Seconds in each bin of strength.
  float _histTime = 0;
  std::vector<int> _histShapeIndices;
  std::vector<float> _histShapeWeights;
  std::array<bool, ShapeCount> _skipOffsetShapes{};

  // The head's pitch
  int _angleHistBins = 100;
  float _angleHistDegrees = 45;
  float _angleHistMaxTime = 7;
  std::vector<float> _angleHist;
  float _angleHistTime = 0;

  std::array<NavSet, 2> _navSets;
  float _testPos = 0;  ///< The phase of the synthetic signal, in cycles.
  float _cheekPuffFloor = 0.1f;

  float headZScale = 0.6666667f, headZScaleGroup = 1.25f;
  float headYScale = 0.85f, headYScaleGroup = 1.1f;
  float rotScale = 3.0f;
  float headXScale = 1.1f, headXScaleGroup = 1.1f;
  float _perfRotAngleOffset = 0;  ///< Radians.
  float _perfRotAdaptScale = 1.0f;
};

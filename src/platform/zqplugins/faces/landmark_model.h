// Places a face's landmarks in its box with a cascade of regression trees. Each stage looks at some
// pixels around the shape found so far, and each of its trees compares a few of them to choose a
// small correction.
//
// The numbers are those of dlib's 68-point predictor. Here they are one block of plain data, so the
// file is this struct as it lies in memory and to load it is to map it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/zqplugins/faces/grey_picture.h"

namespace zq {

struct LandmarkModel {
  static constexpr std::uint32_t CurrentFormat = 0x514c4d01;
  static constexpr int PointCount = 68;
  static constexpr int StageCount = 15;
  static constexpr int ProbesPerStage = 500;
  static constexpr int TreesPerStage = 500;
  static constexpr int LeavesPerTree = 16;

  /// Inside the model a shape runs from 0 to 1 over the face's box.
  using Shape = std::array<Vec2, PointCount>;

  /// A pixel to look at, placed relative to a landmark of the mean shape.
  struct Probe {
    std::uint32_t anchor;
    float dx, dy;
  };

  /// Leads to the first child when the first probe is brighter by more than the threshold.
  struct Split {
    std::uint16_t first, second;
    float threshold;
  };

  /// x and y for each landmark, in units of the stage's `step`.
  using Correction = std::array<std::int16_t, 2 * PointCount>;

  struct Tree {
    std::array<Split, LeavesPerTree - 1> splits;  ///< Breadth first.
    std::array<Correction, LeavesPerTree> leaves;
  };

  struct Stage {
    float step;
    std::array<Probe, ProbesPerStage> probes;
    std::array<Tree, TreesPerStage> trees;
  };

  /// Throws std::runtime_error when the file is missing or damaged.
  static std::shared_ptr<const LandmarkModel> Load(const Path& file);

  /// The landmarks, in pixels, of the face in `box`.
  Shape Predict(const GreyPicture& picture, const Rect& box) const;

  /// The box in which the mean shape lies most like `landmarks`.
  Rect BoxAround(const Shape& landmarks) const;

  std::uint32_t format;
  std::array<std::array<float, 2>, PointCount> meanShape;
  std::array<Stage, StageCount> stages;
};

}  // namespace zq

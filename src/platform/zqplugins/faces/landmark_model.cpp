/*
 * Predicts landmarks by starting from a mean shape and correcting it stage by stage with
 * regression trees that compare the brightness of pairs of pixels. Load maps the model file into
 * memory and checks its indices once, so that Predict can use them unchecked. Shapes are in parts
 * of the face box while the stages run and become pixels at the end. BoxAround goes the other way,
 * from landmarks to a box that the next prediction can start from.
 */
#include "platform/zqplugins/faces/landmark_model.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zq {
namespace {

using Model = LandmarkModel;
using Brightnesses = std::array<std::uint8_t, Model::ProbesPerStage>;

Model::Shape MeanShape(const Model& model) {
  Model::Shape shape;
  std::ranges::transform(model.meanShape, shape.begin(),
                         [](auto xy) { return Vec2(xy[0], xy[1]); });
  return shape;
}

Vec2 Centroid(const Model::Shape& shape) {
  return std::accumulate(shape.begin(), shape.end(), Vec2()) / static_cast<float>(shape.size());
}

/// The turn and scale that lay one shape best on another.
glm::mat2 Similarity(const Model::Shape& from, const Model::Shape& to) {
  const Vec2 fromCentre = Centroid(from);
  const Vec2 toCentre = Centroid(to);
  Vec2 xAxis;
  float spread = 0;
  for (int i = 0; i < Model::PointCount; ++i) {
    const Vec2 a = from[i] - fromCentre;
    const Vec2 b = to[i] - toCentre;
    // Sums the cosine and sine parts of the least-squares fit. If `to` is `from` doubled and
    // turned by a quarter, the dot products cancel and the cross products make the x axis (0, 2).
    xAxis += Vec2(glm::dot(a, b), a.x * b.y - a.y * b.x);
    spread += glm::dot(a, a);
  }
  xAxis /= spread;
  return {xAxis, Vec2(-xAxis.y, xAxis.x)};
}

/// Black outside the picture.
std::uint8_t BrightnessAt(const GreyPicture& picture, Vec2 place) {
  const bool inside = Rect::FromCorners({}, picture.size).Contains(place);
  return inside ? picture.At(place) : 0;
}

// The splits form a complete binary tree without pointers: the children of node n are 2n + 1 and
// 2n + 2, and numbers past the splits are leaves. With 3 splits, failing the first leads to node
// 2, and passing there to node 5, which is leaf 2.
const Model::Correction& Descend(const Model::Tree& tree, const Brightnesses& seen) {
  std::size_t node = 0;
  while (node < tree.splits.size()) {
    const Model::Split& split = tree.splits[node];
    node = 2 * node + (seen[split.first] - seen[split.second] > split.threshold ? 1 : 2);
  }
  return tree.leaves[node - tree.splits.size()];
}

void Correct(Model::Shape& shape, const Model::Stage& stage, const Brightnesses& seen) {
  // Corrections are added up as integers, x and y in turn, and scaled once by the stage's step.
  std::array<std::int32_t, 2 * Model::PointCount> sum{};
  for (const Model::Tree& tree : stage.trees) {
    const Model::Correction& correction = Descend(tree, seen);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += correction[i];
  }
  for (int i = 0; i < Model::PointCount; ++i)
    shape[i] += stage.step * Vec2(sum[2 * i], sum[2 * i + 1]);
}

// Descend and Predict index with these numbers from the file, so a damaged one would read outside
// their arrays.
bool IndicesAreInRange(const Model::Stage& stage) {
  const auto isProbeSound = [](const Model::Probe& probe) {
    return probe.anchor < Model::PointCount;
  };
  const auto isTreeSound = [](const Model::Tree& tree) {
    return std::ranges::all_of(tree.splits, [](const Model::Split& split) {
      return std::max(split.first, split.second) < Model::ProbesPerStage;
    });
  };
  return std::ranges::all_of(stage.probes, isProbeSound) &&
         std::ranges::all_of(stage.trees, isTreeSound);
}

/// Null unless the file has a model's size.
std::shared_ptr<const Model> MapFile(const Path& file) {
  static_assert(std::is_trivially_copyable_v<Model>);
  std::error_code error;
  // On failure file_size gives the largest possible number, which never equals the model's size,
  // so a missing file ends here too.
  if (std::filesystem::file_size(file, error) != sizeof(Model)) return nullptr;

  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  void* memory = mmap(nullptr, sizeof(Model), PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
  // The mapping outlives its descriptor, which is closed here whether or not mmap succeeded.
  close(descriptor);
  if (memory == MAP_FAILED) return nullptr;
  // The memory was mapped, not allocated, so the last owner must unmap it rather than delete it.
  return {static_cast<const Model*>(memory),
          [memory](const Model*) { munmap(memory, sizeof(Model)); }};
}

}  // namespace

LandmarkModel::Shape LandmarkModel::Predict(const GreyPicture& picture, const Rect& box) const {
  // The model counts pixels by their centres.
  const auto toPixels = [&](Vec2 point) { return box.Min() + point * box.Size() + 0.5f; };

  const Shape mean = MeanShape(*this);
  Shape shape = mean;
  for (const Stage& stage : stages) {
    // Probe offsets are stored for the mean shape. The pose is fitted anew at each stage, so they
    // turn and grow with the face as the shape improves.
    const glm::mat2 pose = Similarity(mean, shape);
    Brightnesses seen;
    std::ranges::transform(stage.probes, seen.begin(), [&](const Probe& probe) {
      return BrightnessAt(picture, toPixels(shape[probe.anchor] + pose * Vec2(probe.dx, probe.dy)));
    });
    Correct(shape, stage, seen);
  }
  std::ranges::transform(shape, shape.begin(), toPixels);
  return shape;
}

Rect LandmarkModel::BoxAround(const Shape& landmarks) const {
  const Shape mean = MeanShape(*this);
  // The first column's length is the scale alone, so a tilted face still gets an upright square.
  const float side = glm::length(Similarity(mean, landmarks)[0]);
  // Puts the mean shape's centroid on that of the landmarks. With centroids (0.5, 0.6) and (200,
  // 300) and a side of 100, the corner is (150, 240).
  const Vec2 corner = Centroid(landmarks) - side * Centroid(mean);
  return Rect::FromCorners(corner, corner + side);
}

std::shared_ptr<const LandmarkModel> LandmarkModel::Load(const Path& file) {
  auto model = MapFile(file);
  // The order matters: the format is read only from a mapped file, and the stages only once the
  // format is known.
  if (!model || model->format != CurrentFormat ||
      !std::ranges::all_of(model->stages, IndicesAreInRange)) {
    throw std::runtime_error(file.string() + " is missing or damaged");
  }
  return model;
}

}  // namespace zq

// face-model PREDICTOR: writes the face finder's two model files into the current folder, from
// dlib's 68-point predictor and its built-in detector. Both are slow to unpack as dlib ships them.
#include <limits>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/zqplugins/faces/face_finder.h"
#include "platform/zqplugins/faces/landmark_model.h"

namespace {

using Model = zq::LandmarkModel;
using Forest = std::vector<dlib::impl::regression_tree>;

/// What a serialised dlib::shape_predictor holds; the class itself keeps it private.
struct Predictor {
  // The fields stand in the order in which WriteLandmarkModel reads them from the file.
  int version = 0;
  dlib::matrix<float, 0, 1> meanShape;
  std::vector<Forest> forests;
  // Anchors and deltas are indexed by stage, then by probe: the landmark that a probe hangs on,
  // and its offset from there.
  std::vector<std::vector<unsigned long>> anchors;
  std::vector<std::vector<dlib::vector<float, 2>>> deltas;
};

// The model's arrays have fixed sizes, so a predictor trained to other sizes must be refused
// before it is copied. Five points where 68 are wanted give "The predictor has 5 points, not 68".
void ExpectCount(const char* what, std::size_t found, std::size_t expected) {
  if (found != expected) {
    throw std::runtime_error(fmt::format("The predictor has {} {}, not {}", found, what, expected));
  }
}

/// The step at which the forest's largest correction just fits a leaf's numbers.
float StepFor(const Forest& forest) {
  // With a largest correction of 0.5 and a limit of 32767, the step is 0.5 / 32767, about
  // 0.0000153. Then 0.5 is stored as 32767 and -0.1 as -6553.
  float largest = 0;
  for (const auto& tree : forest) {
    for (const auto& leaf : tree.leaf_values)
      largest = std::max(largest, dlib::max(dlib::abs(leaf)));
  }
  return largest / std::numeric_limits<Model::Correction::value_type>::max();
}

void ConvertTree(const dlib::impl::regression_tree& source, float step, Model::Tree& tree) {
  ExpectCount("splits in a tree", source.splits.size(), tree.splits.size());
  std::ranges::transform(source.splits, tree.splits.begin(), [](const auto& split) {
    return Model::Split{static_cast<std::uint16_t>(split.idx1),
                        static_cast<std::uint16_t>(split.idx2), split.thresh};
  });
  for (std::size_t leaf = 0; leaf < tree.leaves.size(); ++leaf) {
    // If the tree has too few leaves, at() throws, and main reports it like the other errors.
    const auto& values = source.leaf_values.at(leaf);
    ExpectCount("numbers in a leaf", values.size(), tree.leaves[leaf].size());
    std::transform(values.begin(), values.end(), tree.leaves[leaf].begin(), [step](float value) {
      // Multiplying by the step gives the value back to within about half a step.
      return static_cast<std::int16_t>(std::lround(value / step));
    });
  }
}

void ConvertStage(const Predictor& source, int index, Model::Stage& stage) {
  const Forest& forest = source.forests.at(index);
  ExpectCount("probes in a stage", source.anchors.at(index).size(), stage.probes.size());
  ExpectCount("trees in a stage", forest.size(), stage.trees.size());

  // Must be set before the trees are converted, since they all share it.
  stage.step = StepFor(forest);
  for (std::size_t i = 0; i < stage.probes.size(); ++i) {
    const auto& delta = source.deltas.at(index).at(i);
    stage.probes[i] = {static_cast<std::uint32_t>(source.anchors[index][i]), delta.x(), delta.y()};
  }
  for (std::size_t i = 0; i < forest.size(); ++i)
    ConvertTree(forest[i], stage.step, stage.trees[i]);
}

void WriteLandmarkModel(const std::string& predictorFile) {
  Predictor source;
  dlib::deserialize(predictorFile) >> source.version >> source.meanShape >> source.forests >>
      source.anchors >> source.deltas;
  // The mean shape holds x and y in turn, so 68 points take 136 numbers.
  ExpectCount("points", source.meanShape.size() / 2, Model::PointCount);
  ExpectCount("stages", source.forests.size(), Model::StageCount);

  const auto model = std::make_unique<Model>();
  model->format = Model::CurrentFormat;
  for (int i = 0; i < Model::PointCount; ++i) {
    model->meanShape[i] = {source.meanShape(2 * i), source.meanShape(2 * i + 1)};
  }
  for (int i = 0; i < Model::StageCount; ++i) ConvertStage(source, i, model->stages[i]);
  // The file is the object's own bytes, so its layout and byte order are those of the build that
  // ran this.
  ReplaceFile(zq::LandmarkModelFile,
              {reinterpret_cast<const std::uint8_t*>(model.get()), sizeof(Model)});
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2) throw std::runtime_error("Usage: face-model PREDICTOR");
  WriteLandmarkModel(argv[1]);
  ReplaceFile(zq::DetectorModelFile, AsBytes(dlib::get_serialized_frontal_faces()));
} catch (const std::exception& error) {
  fmt::print(stderr, "face-model: {}\n", error.what());
  return 1;
}

#include "head/face_closing.h"

#include <stdexcept>

#include <fmt/format.h>

namespace {

/// The landmarks in the middle of two edges that are to meet.
struct Opening {
  int upper, lower;
};

constexpr int LipsTopVert = 62, LipsBottomVert = 66;
constexpr Opening Lips{LipsTopVert, LipsBottomVert};
constexpr Opening LeftEyeLids{89, 83};
constexpr Opening RightEyeLids{86, 80};

/// The upper lip counts as this much lower, so closing leaves a slit. In the head's units.
constexpr float TopLipPosFudge = -0.15f;
/// The part of their way that the lids go at the blink limit.
constexpr float BlinkDepth = 0.85f;

/// A fixed blend of named shapes.
class ShapeMix {
 public:
  ShapeMix(const HeadSet& headset, std::initializer_list<std::pair<std::string_view, float>> parts)
      : _headset(headset) {
    for (const auto& [name, weight] : parts) {
      const int shape = headset.FindBlendShape(name);
      if (shape < 0) throw std::runtime_error(fmt::format("The head has no blend shape {}", name));
      _parts.emplace_back(shape, weight);
    }
  }

  /// How it moves a vertex of the head before any fit.
  Vec3 Offset(int vert) const {
    Vec3 offset(0);
    for (const auto& [shape, weight] : _parts) {
      offset += weight * _headset.GetBlendshapeVertexPosition(shape, vert);
    }
    return offset;
  }

  Vec3 FittedOffset(int vert, std::span<const QV::Matrix2x3> mDeformOffsets) const {
    return mDeformOffsets[vert].TransformNoTranslate(Offset(vert));
  }

 private:
  const HeadSet& _headset;
  std::vector<std::pair<int, float>> _parts;
};

/// The height of the opening, with `place` giving a point for each vertex.
template <class Place>
float Gap(const HeadSet& headset, Opening opening, Place place) {
  return place(headset.LandmarkToEngineVert(opening.upper)).y -
         place(headset.LandmarkToEngineVert(opening.lower)).y;
}

float MouthWeight(const HeadSet& headset, int vert) {
  float weight = 0;
  for (int i = 0; i < headset.GetMouthRegionCount(); ++i) {
    weight += headset.GetMeshRegionWeight(vert, headset.GetMouthRegion(i));
  }
  return weight;
}

}  // namespace

void CalcMouthClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                    std::span<Vec3> modelVerts, std::span<Vec3> landmarkVerts) {
  const ShapeMix opening(headset, {{"mouth_wide_teeth", 0.25f}, {"mouth_wide_open", 0.125f}});
  const auto offset = [&](int vert) { return opening.FittedOffset(vert, mDeformOffsets); };
  const float gap = Gap(headset, Lips, [&](int vert) { return modelVerts[vert]; });
  const float gapPerWeight = Gap(headset, Lips, offset);
  if (gapPerWeight == 0) return;

  // The opening shapes, played backwards.
  const float weight = std::min(0.0f, -(gap + TopLipPosFudge) / gapPerWeight);
  const HeadSet::VertRange face = headset.GetMatVertRange(HeadSet::FaceMaterial);
  std::vector<Vec3> shifts(modelVerts.size());
  for (int vert = face.minVert; vert <= face.maxVert; ++vert) {
    shifts[vert] = offset(vert) * (weight * MouthWeight(headset, vert));
    modelVerts[vert] += shifts[vert];
  }
  for (int landmark = 0; landmark < std::ssize(landmarkVerts); ++landmark) {
    landmarkVerts[landmark] += shifts[headset.LandmarkToEngineVert(landmark)];
  }
}

BlinkLimits CalcEyesClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                          std::span<const Vec3> modelVerts) {
  const ShapeMix closing(headset, {{"neutral_eyes_closed", 0.8f}, {"hard_fv_squint", 0.2f}});
  const auto maxWeight = [&](Opening lids) {
    const float closedGap = Gap(headset, lids, [&](int vert) {
      return headset.GetBlendshapeVertexPosition(0, vert) + closing.Offset(vert);
    });
    const float gap = Gap(headset, lids, [&](int vert) { return modelVerts[vert]; });
    const float gapPerWeight =
        Gap(headset, lids, [&](int vert) { return closing.FittedOffset(vert, mDeformOffsets); });
    return gapPerWeight != 0 ? (closedGap - gap) / gapPerWeight * BlinkDepth : 0;
  };
  return {maxWeight(LeftEyeLids), maxWeight(RightEyeLids)};
}

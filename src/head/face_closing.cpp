#include "head/face_closing.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/maths.h"

namespace {

/// The landmarks in the middle of two edges that are to meet.
struct Opening {
  int upper, lower;
};

constexpr int LipsTopVert = 62, LipsBottomVert = 66;
constexpr Opening Lips{LipsTopVert, LipsBottomVert};
constexpr std::array<Opening, 13> LipColumns{{{48, 48},
                                              {119, 125},
                                              {109, 110},
                                              {120, 126},
                                              {61, 67},
                                              {121, 127},
                                              Lips,
                                              {122, 128},
                                              {63, 65},
                                              {123, 129},
                                              {111, 112},
                                              {124, 130},
                                              {54, 54}}};
constexpr Opening LeftEyeLids{89, 83};
constexpr Opening RightEyeLids{86, 80};

/// The upper lip counts as this much lower, so closing leaves a slit. In the head's units.
constexpr float TopLipPosFudge = -0.15f;
/// A mouth that was open this far is eased and sealed in full once it is shut.
constexpr float ClearlyOpenGap = 0.5f;
/// How far over the lower lip the hanging tongue comes, as a share of the lip's height, and the
/// least and most of its usual hang that it takes for that.
constexpr float TongueOverLowerLip = 0.42f, LeastTongueReach = 0.3f, MostTongueReach = 2.5f;
constexpr int OuterLipsBottomVert = 57;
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

/// Moves each vertex of the face by `shift(vert)`, as far as it belongs to the mouth.
void MoveMouth(const HeadSet& headset, std::span<Vec3> verts, const auto& shift) {
  const HeadSet::VertRange face = headset.GetMatVertRange(HeadSet::FaceMaterial);
  for (int vert = face.minVert; vert <= face.maxVert; ++vert) {
    float weight = 0;
    for (int i = 0; i < headset.GetMouthRegionCount(); ++i) {
      weight += headset.GetMeshRegionWeight(vert, headset.GetMouthRegion(i));
    }
    if (weight > 0) verts[vert] += shift(vert) * weight;
  }
}

using LipLine = std::array<float, LipColumns.size()>;

/// The height half way between the lips, from corner to corner.
LipLine LineBetweenLips(const HeadSet& headset, std::span<const Vec3> verts) {
  LipLine line;
  std::ranges::transform(LipColumns, line.begin(), [&](Opening column) {
    return (verts[headset.LandmarkToEngineVert(column.upper)].y +
            verts[headset.LandmarkToEngineVert(column.lower)].y) /
           2;
  });
  return line;
}

/// A laugh with its lips pressed together is a grimace, and leaves no room to smile. So the corners
/// of the mouth come part of the way back to where the average face has them.
void EaseGrin(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets, float strength,
              std::span<Vec3> verts) {
  // Weights of the shapes, for each unit by which the corners are too high or too far out.
  constexpr float PerRise = 0.8f, PerWidth = 0.35f, Most = 0.55f;
  constexpr float EasyRise = 0.3f;
  const LipLine line = LineBetweenLips(headset, verts);
  const float rise = (line.front() + line.back()) / 2 - line[line.size() / 2] - EasyRise;
  const auto width = [&](std::span<const Vec3> head) {
    return head[headset.LandmarkToEngineVert(LipColumns.front().upper)].x -
           head[headset.LandmarkToEngineVert(LipColumns.back().upper)].x;
  };
  const float widening = width(verts) - width(headset.BaseMesh->Vertices());

  const ShapeMix grin(headset,
                      {{"mouth_wide_curled", std::clamp(rise * PerRise, 0.0f, Most)},
                       {"mouth_wide_stretched", std::clamp(widening * PerWidth, 0.0f, Most)}});
  MoveMouth(headset, verts,
            [&](int vert) { return -strength * grin.FittedOffset(vert, mDeformOffsets); });
}

/// The shapes bring only the middle of the lips together. This makes them meet all along, in a
/// smooth line.
void SealLips(const HeadSet& headset, float strength, std::span<Vec3> verts) {
  constexpr int SmoothingPasses = 4;
  constexpr float Slit = 0.07f, Reach = 1.6f;
  LipLine line = LineBetweenLips(headset, verts);
  for (int pass = 0; pass < SmoothingPasses; ++pass) {
    const LipLine rough = line;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      line[i] = (rough[i - 1] + 2 * rough[i] + rough[i + 1]) / 4;
    }
  }

  const std::vector<Vec3> before(verts.begin(), verts.end());
  const std::span<const Vec3> asset = headset.BaseMesh->Vertices();
  const ShapeMix parting(headset, {{"mouth_wide_teeth", 1}});
  MoveMouth(headset, verts, [&](int vert) {
    const bool isUpper = parting.Offset(vert).y > 0;
    float sum = 0, total = 0, nearest = Reach;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int edge =
          headset.LandmarkToEngineVert(isUpper ? LipColumns[i].upper : LipColumns[i].lower);
      const bool isCorner = LipColumns[i].upper == LipColumns[i].lower;
      const float goal = line[i] + (isCorner ? 0 : isUpper ? Slit / 2 : -Slit / 2);
      const float distance = glm::distance(asset[vert], asset[edge]);
      const float weight = std::pow(distance + 0.01f, -4.0f);
      sum += weight * (goal - before[edge].y);
      total += weight;
      nearest = std::min(nearest, distance);
    }
    return Vec3(0, strength * sum / total * (1 - glm::smoothstep(0.0f, Reach, nearest)), 0);
  });
}

}  // namespace

std::span<const std::string_view> ClosingShapeNames() {
  static constexpr std::array<std::string_view, 10> names = {"mouth_wide_teeth",
                                                             "mouth_wide_open",
                                                             "mouth_wide_curled",
                                                             "mouth_wide_stretched",
                                                             "neutral_eyes_closed",
                                                             "hard_fv_squint",
                                                             "jaw_open",
                                                             "tongue_forward",
                                                             "tongue_out",
                                                             "frown"};
  return names;
}

void CalcMouthClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                    std::span<Vec3> modelVerts, std::span<Vec3> landmarkVerts) {
  const ShapeMix opening(headset, {{"mouth_wide_teeth", 0.25f}, {"mouth_wide_open", 0.125f}});
  const auto offset = [&](int vert) { return opening.FittedOffset(vert, mDeformOffsets); };
  const float gap = Gap(headset, Lips, [&](int vert) { return modelVerts[vert]; });
  const float gapPerWeight = Gap(headset, Lips, offset);
  if (gapPerWeight == 0) return;

  // The opening shapes, played backwards.
  const std::vector<Vec3> open(modelVerts.begin(), modelVerts.end());
  const float weight = std::min(0.0f, -(gap + TopLipPosFudge) / gapPerWeight);
  MoveMouth(headset, modelVerts, [&](int vert) { return offset(vert) * weight; });

  const float wasOpen = InverseLerp(-TopLipPosFudge, ClearlyOpenGap, gap);
  EaseGrin(headset, mDeformOffsets, wasOpen, modelVerts);
  SealLips(headset, wasOpen, modelVerts);

  for (int landmark = 0; landmark < std::ssize(landmarkVerts); ++landmark) {
    const int vert = headset.LandmarkToEngineVert(landmark);
    landmarkVerts[landmark] += modelVerts[vert] - open[vert];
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

float CalcTongueReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                      std::span<const Vec3> modelVerts) {
  // The tongue as the tongue pose puts it out, before it hangs, and the hang itself.
  const ShapeMix out(headset, {{"jaw_open", 0.55f}, {"tongue_forward", 1}});
  const ShapeMix hang(headset, {{"tongue_out", 1}});
  const auto posed = [&](int vert) {
    return modelVerts[vert] + out.FittedOffset(vert, mDeformOffsets);
  };
  const float inner = posed(headset.LandmarkToEngineVert(LipsBottomVert)).y;
  const float outer = posed(headset.LandmarkToEngineVert(OuterLipsBottomVert)).y;

  // The tip: the tongue's lowest point once it hangs.
  const HeadSet::VertRange tongue = headset.GetMatVertRange(HeadSet::TongueMaterial);
  float tip = std::numeric_limits<float>::max(), drop = 0;
  for (int vert = tongue.minVert; vert <= tongue.maxVert; ++vert) {
    const float hanging = posed(vert).y + hang.FittedOffset(vert, mDeformOffsets).y;
    if (hanging < tip) {
      tip = hanging;
      drop = hang.FittedOffset(vert, mDeformOffsets).y;
    }
  }
  const float target = Lerp(inner, outer, TongueOverLowerLip);
  if (drop >= 0 || inner <= outer) return 1;
  return std::clamp(1 + (target - tip) / drop, LeastTongueReach, MostTongueReach);
}

float CalcFrownReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                     std::span<const Vec3> modelVerts) {
  constexpr float MostFrownReach = 2.5f;
  // How far the corners of the mouth sit above the middle of the line between the lips.
  const auto rise = [&](const auto& place) {
    const auto height = [&](Opening column) {
      return (place(headset.LandmarkToEngineVert(column.upper)).y +
              place(headset.LandmarkToEngineVert(column.lower)).y) /
             2;
    };
    return (height(LipColumns.front()) + height(LipColumns.back())) / 2 -
           height(LipColumns[LipColumns.size() / 2]);
  };
  const std::span<const Vec3> average = headset.BaseMesh->Vertices();
  const ShapeMix frown(headset, {{"frown", 1}});
  const float smile = rise([&](int vert) { return modelVerts[vert]; }) -
                      rise([&](int vert) { return average[vert]; });
  const float dropPerWeight =
      -rise([&](int vert) { return frown.FittedOffset(vert, mDeformOffsets); });
  if (smile <= 0 || dropPerWeight <= 0) return 1;
  return std::min(1 + smile / dropPerWeight, MostFrownReach);
}

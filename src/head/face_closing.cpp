#include "head/face_closing.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/maths.h"
#include "platform/zqplugins/plane_geometry.h"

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
/// The first part of a closing that the lower lip makes by rolling its inner edge up, which leaves
/// its outer edge and the chin where the photo has them.
constexpr float MostRolled = 0.5f;
/// How far over the lower lip the hanging tongue comes, as a share of the lip's height, and the
/// least and most of its usual hang that it takes for that.
constexpr float TongueOverLowerLip = 0.42f, LeastTongueReach = 0.3f, MostTongueReach = 2.5f;
constexpr int OuterLipsBottomVert = 57;
/// The part of their way that the lids go at the blink limit.
constexpr float BlinkDepth = 0.85f;
/// The least of its reach that a look keeps on a narrow eye; a wide one keeps all of it.
constexpr float LeastGazeReach = 0.45f;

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
/// of the mouth come part of the way back to where the average face has them. How far they rise is
/// read off the lips as the photo has them, `open`.
void EaseGrin(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets, float strength,
              std::span<const Vec3> open, std::span<Vec3> verts) {
  // Weights of the shapes, for each unit by which the corners are too high or too far out.
  constexpr float PerRise = 0.8f, PerWidth = 0.35f, Most = 0.55f;
  constexpr float EasyRise = 0.3f;
  const LipLine line = LineBetweenLips(headset, open);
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

/// The shapes bring only the middle of the lips together. This brings the lower lip up to meet
/// the upper all along, which stays where the photo has it: moved, it would stretch the skin above
/// it into a pale band where the lip was.
void SealLips(const HeadSet& headset, float strength, std::span<Vec3> verts) {
  constexpr float Slit = 0.07f, Reach = 1.6f;
  const std::vector<Vec3> before(verts.begin(), verts.end());
  const std::span<const Vec3> asset = headset.BaseMesh->Vertices();
  const ShapeMix parting(headset, {{"mouth_wide_teeth", 1}});
  MoveMouth(headset, verts, [&](int vert) {
    if (parting.Offset(vert).y > 0) return Vec3(0);
    float sum = 0, total = 0, nearest = Reach;
    for (const Opening column : LipColumns) {
      const int lower = headset.LandmarkToEngineVert(column.lower);
      const bool isCorner = column.upper == column.lower;
      const float goal =
          isCorner ? before[lower].y : before[headset.LandmarkToEngineVert(column.upper)].y - Slit;
      const float distance = glm::distance(asset[vert], asset[lower]);
      const float weight = std::pow(distance + 0.01f, -4.0f);
      sum += weight * (goal - before[lower].y);
      total += weight;
      nearest = std::min(nearest, distance);
    }
    return Vec3(0, strength * sum / total * (1 - glm::smoothstep(0.0f, Reach, nearest)), 0);
  });
}

/// Rolls the inner edge of the lower lip up by `height` in the middle, less towards the corners,
/// while its outer edge and the chin stay.
void RollLowerLip(const HeadSet& headset, float height, std::span<Vec3> verts) {
  constexpr float Reach = 0.9f;
  const std::span<const Vec3> asset = headset.BaseMesh->Vertices();
  const ShapeMix parting(headset, {{"mouth_wide_teeth", 1}});
  const float middle = -parting.Offset(headset.LandmarkToEngineVert(LipsBottomVert)).y;
  if (middle <= 0) return;
  MoveMouth(headset, verts, [&](int vert) {
    const float lowering = -parting.Offset(vert).y;
    if (lowering <= 0) return Vec3(0);
    float nearest = Reach;
    for (const Opening column : LipColumns) {
      nearest = std::min(
          nearest, glm::distance(asset[vert], asset[headset.LandmarkToEngineVert(column.lower)]));
    }
    return Vec3(0, height * lowering / middle * (1 - glm::smoothstep(0.0f, Reach, nearest)), 0);
  });
}

}  // namespace

std::span<const std::string_view> ClosingShapeNames() {
  static constexpr std::array<std::string_view, 11> names = {"mouth_wide_teeth",
                                                             "mouth_wide_open",
                                                             "mouth_wide_curled",
                                                             "mouth_wide_stretched",
                                                             "neutral_eyes_closed",
                                                             "hard_fv_squint",
                                                             "jaw_open",
                                                             "tongue_forward",
                                                             "tongue_out",
                                                             "eyes_look_up",
                                                             "frown"};
  return names;
}

float CalcMouthClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                     std::span<Vec3> modelVerts, std::span<Vec3> landmarkVerts) {
  // The opening shapes, played backwards, without the part that raises the upper lip: the lower
  // lip and the jaw come up to meet the upper lip where the photo has it.
  const ShapeMix parting(headset, {{"mouth_wide_teeth", 0.25f}});
  const ShapeMix jaw(headset, {{"mouth_wide_open", 0.125f}});
  const auto offset = [&](int vert) {
    const Vec3 lips = parting.Offset(vert);
    return mDeformOffsets[vert].TransformNoTranslate(jaw.Offset(vert) +
                                                     (lips.y > 0 ? Vec3(0) : lips));
  };
  const float gap = Gap(headset, Lips, [&](int vert) { return modelVerts[vert]; });
  const float gapPerWeight = Gap(headset, Lips, offset);
  if (gapPerWeight == 0) return gap;

  const std::vector<Vec3> open(modelVerts.begin(), modelVerts.end());
  const float closing = std::max(0.0f, gap + TopLipPosFudge);
  const float rolled = std::min(closing, MostRolled);
  const float weight = std::min(0.0f, -(closing - rolled) / gapPerWeight);
  MoveMouth(headset, modelVerts, [&](int vert) { return offset(vert) * weight; });
  RollLowerLip(headset, rolled, modelVerts);

  const float wasOpen = InverseLerp(-TopLipPosFudge, ClearlyOpenGap, gap);
  EaseGrin(headset, mDeformOffsets, wasOpen, open, modelVerts);
  SealLips(headset, wasOpen, modelVerts);

  for (int landmark = 0; landmark < std::ssize(landmarkVerts); ++landmark) {
    const int vert = headset.LandmarkToEngineVert(landmark);
    landmarkVerts[landmark] += modelVerts[vert] - open[vert];
  }
  return gap;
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

std::vector<float> LidRevealShares(const HeadSet& headset, const BlinkLimits& limits) {
  // An eye that the fit found all but shut still shows no more than this many times its share.
  constexpr float MostShare = 4;
  const int count = headset.GetVertCount();
  std::vector<float> shares(count, 1.0f);
  const std::array eyes{std::pair(headset.FindMeshRegion("LEye"), limits.leftEyeMaxWeight),
                        std::pair(headset.FindMeshRegion("REye"), limits.rightEyeMaxWeight)};
  for (const auto& [region, limit] : eyes) {
    if (region < 0 || limit >= 1) continue;
    const float more = std::min(1 / std::max(limit, 0.0f), MostShare) - 1;
    for (int vert = 0; vert < count; ++vert) {
      shares[vert] += more * headset.GetMeshRegionWeight(vert, region);
    }
  }
  return shares;
}

GazeReach CalcGazeReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                        std::span<const Vec3> modelVerts) {
  const ShapeMix up(headset, {{"eyes_look_up", 1}});
  // The iris moves furthest of all; of each eye, the spot of it nearest to the opening's middle.
  float farthest = 0;
  const int count = headset.GetVertCount();
  for (int vert = 0; vert < count; ++vert) farthest = std::max(farthest, up.Offset(vert).y);
  const auto reach = [&](Opening lids) {
    const auto rest = [&](int vert) { return headset.GetBlendshapeVertexPosition(0, vert); };
    const Vec3 middle = (rest(headset.LandmarkToEngineVert(lids.upper)) +
                         rest(headset.LandmarkToEngineVert(lids.lower))) /
                        2.0f;
    int iris = -1;
    for (int vert = 0; vert < count; ++vert) {
      if (up.Offset(vert).y < 0.95f * farthest) continue;
      if (iris < 0 || glm::distance(Vec2(rest(vert)), Vec2(middle)) <
                          glm::distance(Vec2(rest(iris)), Vec2(middle))) {
        iris = vert;
      }
    }
    if (iris < 0) return 1.0f;
    const float gap = Gap(headset, lids, rest);
    const float fittedGap = Gap(headset, lids, [&](int vert) { return modelVerts[vert]; });
    const float rise = up.FittedOffset(iris, mDeformOffsets).y;
    if (gap <= 0 || fittedGap <= 0 || rise <= 0) return 1.0f;
    // The iris is as large as the average eye's, so it fills more of a narrower opening, and a
    // look that took it as far in heights of the opening would hide it under the lid: the share of
    // the height that it rises shrinks with the square of the narrowing.
    const float narrowing = fittedGap / gap;
    return std::clamp(std::pow(narrowing, 3.0f) * up.Offset(iris).y / rise, LeastGazeReach, 1.0f);
  };
  return {reach(LeftEyeLids), reach(RightEyeLids)};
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

std::vector<Vec2> SeenOutline(const HeadSet& headset, const HeadPose& pose,
                              std::span<const Vec3> verts) {
  const Mat4 headToScene = pose.HeadToScene();
  std::vector<Vec2> outline;
  for (int landmark = 0; landmark <= 16; ++landmark) {
    const Vec3 vert = verts[headset.LandmarkToEngineVert(landmark)];
    outline.push_back(Vec2(pose.Project(TransformVector(headToScene, vert))));
  }
  return outline;
}

TongueSwing CalcTongueSwing(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                            std::span<const Vec3> modelVerts, const HeadPose& pose,
                            float tongueReach) {
  // The tongue keeps this share of the mouth's width away from the outline, which the blur of its
  // edge and a turn of the head take it nearer.
  constexpr float Margin = 0.2f;
  constexpr int Steps = 20;
  const Mat4 headToScene = pose.HeadToScene();
  const auto seen = [&](Vec3 vert) {
    return Vec2(pose.Project(TransformVector(headToScene, vert)));
  };
  const std::vector<Vec2> outline = SeenOutline(headset, pose, modelVerts);
  const float room = Margin * glm::distance(seen(modelVerts[headset.LandmarkToEngineVert(48)]),
                                            seen(modelVerts[headset.LandmarkToEngineVert(54)]));

  const ShapeMix out(headset,
                     {{"jaw_open", 0.55f}, {"tongue_forward", 1}, {"tongue_out", tongueReach}});
  const HeadSet::VertRange tongue = headset.GetMatVertRange(HeadSet::TongueMaterial);
  // The largest share of the swing with which every vertex of the tongue stays inside.
  const auto reach = [&](std::string_view side) {
    const ShapeMix swing(headset, {{side, 1}});
    for (int step = 1; step <= Steps; ++step) {
      const float share = static_cast<float>(step) / Steps;
      for (int vert = tongue.minVert; vert <= tongue.maxVert; ++vert) {
        const Vec3 posed = modelVerts[vert] + out.FittedOffset(vert, mDeformOffsets) +
                           share * swing.FittedOffset(vert, mDeformOffsets);
        if (zq::SignedDistance(seen(posed), outline) > -room) {
          return static_cast<float>(step - 1) / Steps;
        }
      }
    }
    return 1.0f;
  };
  return {reach("tongue_left"), reach("tongue_right")};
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

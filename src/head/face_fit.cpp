#include "head/face_fit.h"

#include <cmath>

#include "head/face_closing.h"
#include "head/face_depth.h"
#include "platform/base/maths.h"
#include "platform/zqplugins/orient_fit.h"
#include "platform/zqplugins/plane_geometry.h"

namespace {

using Layout = QV::FaceLayout;

/// How far away the average face is taken to be photographed, in the head's units.
constexpr float DeformCameraDist = 35;
/// Makes the height of the average face equal to its width.
constexpr float HeightToWidth = 1.1505618f;

/// What an expression hardly moves: the corners of the eyes, chin, nose, temples and jaw.
constexpr std::array OrientImageVerts{39, 42, 36, 45, 8, 33, 30, 27, 31, 35, 0, 16, 4, 12};
constexpr zq::OrientSearch OrientSearch{
    .maxIterations = 150, .epsilon = 0.00001f, .minDistScale = 0.75f, .maxDistScale = 2};

// The triangles of lips and lids may be slivers in one face and wide open in the next. These
// larger ones say in their place how the shapes must be bent there.
constexpr std::array MouthGhostTriVerts{48, 54, 8, 48, 54, 33};
constexpr std::array LeftEyeGhostTriVerts{80, 86, 39, 80, 86, 36};
constexpr std::array RightEyeGhostTriVerts{83, 89, 42, 83, 89, 45};
constexpr float MouthGhostWeight = 4;
constexpr float EyeGhostWeight = 1;

constexpr float MouthOffsetAveraging = 1;

/// A vertex dragged forwards this far, in the head's units, takes all of the shapes' motion
/// sideways and in depth, and one dragged the second distance none.
constexpr float DraggedLittle = 0.3f, DraggedFar = 1.5f;
/// The teeth fill a photo's open mouth up to about their own height, in the head's units; opened
/// wider, the mouth would stretch them and their gums with it.
constexpr float TeethFillGap = 1.2f, TeethStretchGap = 1.8f;
/// Inside the outline of a cheek that the head's forwards carries towards, a vertex seen this far
/// from it, in the head's units, takes all of the shapes' motion sideways and in depth, and one on
/// it none. The turn, as a share of the forwards seen across the picture, from which that begins
/// and from which it holds in full.
constexpr float CheekRoom = 1.5f;
constexpr float SlightTurn = 0.1f, ClearTurn = 0.3f;

float Mean(Vec3 v) { return (v.x + v.y + v.z) / 3; }

/// How far the head's forwards points across the picture, as a share of its length.
float Across(const HeadPose& pose) {
  const Vec3 forwards = TransformVector(pose.HeadToScene(), {0, 0, 1});
  return forwards.x / glm::length(forwards);
}

template <class Points>
auto Between(const Points& points, int a, int b) {
  return (points[a] + points[b]) / 2.0f;
}

FaceLandmarks InScene(const PhotoFace& face) {
  FaceLandmarks points = face.landmarks;
  for (Vec2& point : points) point = PhotoToScene(point, face.aspect);
  return points;
}

Vec2 AsTextureHasIt(const PhotoFace& face, Vec2 uv) {
  return face.mirrored ? Vec2(1 - uv.x, uv.y) : uv;
}

/// Width and height, and their mean for the depth.
Vec3 SizeOfFace(const FaceLandmarks& points) {
  const Vec2 scale = CalcLandmarkScale(points);
  return {scale, (scale.x + scale.y) / 2};
}

/// How much of the shapes' motion sideways and in depth each vertex may take for the room between
/// it and the outline of the cheek beside it, where the head's forwards points across that outline:
/// on a face turned in its photo, that motion carries the far cheek out over the background, which
/// the photo shows right beside it. The eyes, above the cheeks, keep their looks.
std::vector<float> CheekShares(const HeadSet& headset, const HeadPose& pose,
                               std::span<const Vec3> verts) {
  const Mat4 headToScene = pose.HeadToScene();
  const auto seen = [&](Vec3 vert) {
    return Vec2(pose.Project(TransformVector(headToScene, vert)));
  };
  const std::vector<Vec2> outline = SeenOutline(headset, pose, verts);
  const float across = Across(pose);
  const float room = CheekRoom * pose.ScaleToImage.x;

  std::vector<float> shares(verts.size(), 1.0f);
  for (std::size_t vert = 0; vert < verts.size(); ++vert) {
    const Vec2 at = seen(verts[vert]);
    if (!zq::IsInside(at, outline)) continue;
    // The nearest stretch of the outline, and how far along the outline it lies.
    float nearest = std::numeric_limits<float>::max(), along = 0;
    Vec2 outwards(0);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
      const float t = zq::NearestAlong(at, outline[i], outline[i + 1]);
      const Vec2 point = Lerp(outline[i], outline[i + 1], t);
      const float distance = glm::distance(at, point);
      if (distance >= nearest) continue;
      nearest = distance;
      along = static_cast<float>(i) + t;
      outwards = (point - at) / std::max(distance, 1e-6f);
    }
    // The cheeks below the eyes, down to the mouth: the jaw below takes its motion, and sliding
    // forwards as it opens, it leaves the far corner of an open mouth its room.
    const float ofCheek =
        std::max(std::min(InverseLerp(0, 0.3f, along), InverseLerp(5, 3, along)),
                 std::min(InverseLerp(16, 15.7f, along), InverseLerp(11, 13, along)));
    const float turn = InverseLerp(SlightTurn, ClearTurn, across * outwards.x);
    shares[vert] = 1 - ofCheek * turn * (1 - InverseLerp(0, room, nearest));
  }
  return shares;
}

/// The share of the shapes' motion forwards that the lips take on a face turned `turned` of the
/// way, and how far sideways they move at most, in the head's units. On a turned face forwards is
/// across the picture, towards the far outline, and the far half of the mouth is seen narrowed:
/// pushed forwards, in a kiss, the lips would slide over to the far cheek, and the far half,
/// gathered as far as the near half, would close up. So the lips gather where they are, each half
/// of the mouth by no more than a share of its width as seen. `landmarks` are in the scene,
/// `inHead` in the head's space, where the vertices lie; the jaw and the cheeks beyond the lips
/// keep their motion.
struct LipsOfATurnedFace {
  float forwards = 1, across = std::numeric_limits<float>::max();
};

auto LipsTurned(const FaceLandmarks& landmarks, const QV::Geo& inHead, const HeadPose& pose,
                float turned) {
  // As far as a kiss gathers the mouth seen from the front.
  constexpr float MostGathered = 0.5f;
  static constexpr int Middle[] = {51, 57, 62, 66};
  const auto middle = [](const auto& points) {
    Vec2 sum(0);
    for (const int landmark : Middle) sum += Vec2(points[landmark]);
    return sum / static_cast<float>(std::size(Middle));
  };
  const Vec2 left = landmarks[Layout::FirstMouth], right = landmarks[54];
  const Vec2 along = glm::normalize(right - left);
  const float toUnits = 1 / pose.ScaleToImage.x;
  const float leftHalf = std::max(glm::dot(middle(landmarks) - left, along), 0.0f) * toUnits;
  const float rightHalf = std::max(glm::dot(right - middle(landmarks), along), 0.0f) * toUnits;
  // Across the middle, which hardly moves sideways, one half gives way to the other.
  const Vec2 inMiddle = middle(inHead.Verts);
  const float leftX = inHead.Verts[Layout::FirstMouth].x - inMiddle.x;
  const float halfWidth =
      std::max((std::abs(leftX) + std::abs(inHead.Verts[54].x - inMiddle.x)) / 2, 1e-3f);
  const float band = 0.25f * std::abs(leftX);
  return [=](Vec3 vert) {
    const float towardsLeft = InverseLerp(-band, band, (vert.x - inMiddle.x) * glm::sign(leftX));
    // In halves of the mouth's width from its middle, lips being less high than wide.
    const float away = glm::length((Vec2(vert) - inMiddle) / Vec2(halfWidth, halfWidth / 1.5f));
    const float held = turned * InverseLerp(1.6f, 1.15f, away);
    const float reach = MostGathered * Lerp(rightHalf, leftHalf, towardsLeft);
    return LipsOfATurnedFace{1 - held, held > 0 ? reach / held : std::numeric_limits<float>::max()};
  };
}

/// Gives each vertex the UV of the spot where it is seen. The UVs that a deformation leaves know
/// nothing of depth, and would displace the picture on a head that is turned.
/// A vertex seen beyond the photo keeps its UV there, where the texture repeats its edge: pulled
/// onto the edge, it would stretch the picture of every triangle that crosses it.
void ProjectUVs(QV::Geo& head, const PhotoFace& face, const HeadPose& pose) {
  const Mat4 headToScene = pose.HeadToScene();
  for (std::size_t vert = 0; vert < head.Verts.size(); ++vert) {
    const Vec3 seen = pose.Project(TransformVector(headToScene, head.Verts[vert]));
    head.UVs[vert] = AsTextureHasIt(face, SceneToPhoto(seen, face.aspect));
  }
}

}  // namespace

FaceFitter::FaceFitter(const HeadSet& headset)
    : _headset(headset), _behindOutline(DepthsBehindOutline(headset)) {
  _landmarkGeo.GetFromMesh(*headset.LandmarkMesh);
  _landmarkGeo.RemoveTrisReferencingVerts(Layout::IgnoreVerts);
  _landmarkGeo.ForceUVs();
  _landmarkGeo.CalcNeighbors();
  AddSpecialTris();
}

FittedMesh FaceFitter::Deform(const PhotoFace& face, const HeadPose& pose,
                              const AdvancedTuningParams& adv, Detail detail) const {
  FittedMesh fitted(_headset.GetVertCount());
  QV::Geo head;
  head.GetFromMesh(*_headset.BaseMesh);
  for (std::size_t vert = 0; vert < _behindOutline.size(); ++vert)
    head.Verts[vert].z += _behindOutline[vert];
  QV::Geo source = _landmarkGeo;
  QV::Geo target = LandmarksInHeadSpace(face, pose);

  // The face is bent as a camera straight in front of it would see it.
  const float distance = pose.CameraDist / Mean(pose.ScaleToImage);
  for (QV::Geo* geo : {&head, &source, &target}) geo->ApplyPerspectiveDistance(distance);
  head.CreateXYDeform(source, target, FacePass(adv), fitted.mDeformOffsets);
  for (QV::Geo* geo : {&head, &source, &target}) geo->RemovePerspectiveDistance(distance);
  ProjectUVs(head, face, pose);

  if (detail == Detail::Whole) {
    const std::vector<Vec3> unsettled = head.Verts;
    SettleDepths(pose, _behindOutline, std::span(head.Verts).first(_behindOutline.size()));
    // Hair, ears and neck go back behind the outline first: only the way forwards counts. The
    // eyes and brows keep their motion, which never reaches the outline.
    const std::vector<float> cheekShares =
        CheekShares(_headset, pose, std::span(head.Verts).first(_behindOutline.size()));
    const float turned = InverseLerp(SlightTurn, ClearTurn, std::abs(Across(pose)));
    const auto lipsTurned = LipsTurned(InScene(face), target, pose, turned);
    for (std::size_t vert = 0; vert < _behindOutline.size(); ++vert) {
      const float dragged =
          glm::distance(unsettled[vert], head.Verts[vert]) - std::abs(_behindOutline[vert]);
      float ofMouth = 0;
      for (int i = 0; i < _headset.GetMouthRegionCount(); ++i) {
        ofMouth += _headset.GetMeshRegionWeight(static_cast<int>(vert), _headset.GetMouthRegion(i));
      }
      ofMouth = std::min(ofMouth, 1.0f);
      fitted.sidewaysShares[vert] = std::min(
          1 - ofMouth * InverseLerp(DraggedLittle, DraggedFar, dragged), cheekShares[vert]);
      const LipsOfATurnedFace lips = lipsTurned(head.Verts[vert]);
      fitted.forwardShares[vert] = 1 - ofMouth * (1 - lips.forwards);
      fitted.acrossReaches[vert] =
          ofMouth > 0 ? lips.across / ofMouth : std::numeric_limits<float>::max();
    }
    // Teeth and tongue stay where the photo's open mouth has them: the shut mouth leaves the upper
    // lip in place, so following the lower lip and the jaw up would hide the upper teeth behind it.
    // A mouth open wider than the teeth can fill would stretch them: there they follow the closing.
    QV::Geo mouth = target;
    const float gap = CalcMouthClose(_headset, fitted.mDeformOffsets, head.Verts, target.Verts);
    const float followClosing = InverseLerp(TeethFillGap, TeethStretchGap, gap);
    for (std::size_t vert = 0; vert < mouth.Verts.size(); ++vert) {
      mouth.Verts[vert] = Lerp(mouth.Verts[vert], target.Verts[vert], followClosing);
    }
    head.CreateXYDeform(source, mouth, MouthPass(adv, pose), fitted.mDeformOffsets);
  }

  fitted.deformBasePositions = std::move(head.Verts);
  fitted.deformProjUncroppedUVs = std::move(head.UVs);
  return fitted;
}

/// The photo says nothing of depth, so each landmark takes that of the posed average face.
QV::Geo FaceFitter::LandmarksInHeadSpace(const PhotoFace& face, const HeadPose& pose) const {
  const Mat4 headToScene = pose.HeadToScene();
  QV::Geo geo;
  for (std::size_t i = 0; i < face.landmarks.size(); ++i) {
    const float depth = TransformPoint(headToScene, _landmarkGeo.Verts[i]).z;
    geo.Verts.emplace_back(PhotoToScene(face.landmarks[i], face.aspect), depth);
    geo.UVs.push_back(AsTextureHasIt(face, face.landmarks[i]));
  }
  geo.RemovePerspectiveDistance(pose.CameraDist, pose.TransToImage);
  geo.Transform3x4(glm::inverse(headToScene));
  return geo;
}

QV::Geo::XYDeform FaceFitter::FacePass(const AdvancedTuningParams& adv) const {
  const HeadSet::VertRange verts = _headset.GetMatVertRange(HeadSet::FaceMaterial);
  return {.smoothPasses = adv.SmoothPasses,
          .maxOffsetScale = adv.MaxOffsetScale,
          .deformStartVert = verts.minVert,
          .nDeformVerts = verts.Count(),
          .anchorSmooth = true};
}

/// Teeth and tongue follow the mouth as one piece.
QV::Geo::XYDeform FaceFitter::MouthPass(const AdvancedTuningParams& adv,
                                        const HeadPose& pose) const {
  const HeadSet::VertRange verts = _headset.GetMatVertRange(HeadSet::MouthMaterial);
  return {.smoothPasses = adv.MouthSmoothPasses,
          .maxOffsetScale = adv.MaxOffsetScale,
          .deformStartVert = verts.minVert,
          .nDeformVerts = verts.Count(),
          .smoothPos = true,
          .averaging = {
              .averagePos = adv.MouthPosAveraging,
              .averageOffset = MouthOffsetAveraging,
              .averagePosAnchorVert = _headset.OriginalToEngineVert(_headset.TeethCenterVert),
              .avgPosDistFalloffRadius = adv.MouthAveragingRadius,
              .avgPosOrientVert1 = Layout::LeftMouthTopGen,
              .avgPosOrientVert2 = Layout::RightMouthTopGen,
              .orientVertIndices = Layout::OrientVerts,
              .avgPosFixedScale = adv.MouthFixedScale,
              .avgPosFixedScaleBlend = adv.MouthFixedScaleBlend,
              .avgPosAspectRatio = pose.ScaleToImage.y / pose.ScaleToImage.x,
              .avgPosXOffset = adv.MouthXOffset,
              .avgPosYOffset = adv.MouthYOffset,
          }};
}

HeadPose FaceFitter::EstimatePose(const PhotoFace& face) const {
  FaceLandmarks average;
  for (std::size_t i = 0; i < average.size(); ++i) {
    average[i] = SimualatePerspective(_landmarkGeo.Verts[i], DeformCameraDist);
  }
  const FaceLandmarks points = InScene(face);
  const Vec2 leftEye = Between(points, Layout::LeftEyeOutside, Layout::LeftEyeInside);
  const Vec2 rightEye = Between(points, Layout::RightEyeOutside, Layout::RightEyeInside);
  const Vec2 up = (leftEye + rightEye) / 2.0f - points[Layout::ChinCenter];

  HeadPose pose;
  pose.RotToImage.z = glm::degrees(-std::atan2(up.x, up.y));
  pose.ScaleToImage = SizeOfFace(points) / SizeOfFace(average);
  pose.CameraDist = Mean(pose.ScaleToImage) * DeformCameraDist;
  return pose;
}

HeadPose FaceFitter::RefineOrient(const PhotoFace& face, const HeadPose& estimate) const {
  std::vector<Vec2> imagePoints;
  std::vector<Vec3> modelPoints;
  for (const int landmark : OrientImageVerts) {
    imagePoints.push_back(PhotoToScene(face.landmarks[landmark], face.aspect));
    modelPoints.push_back(_landmarkGeo.Verts[landmark]);
  }
  const zq::Orientation found = zq::FitOrientToPoints(
      imagePoints, modelPoints,
      {estimate.ScaleToImage, glm::radians(estimate.RotToImage), estimate.CameraDist},
      OrientSearch);
  return {glm::degrees(found.vRot), found.vScale, estimate.TransToImage, found.distance};
}

Vec3 FaceFitter::CalcTranslation(const PhotoFace& face, const HeadPose& pose) const {
  const Vec3 onModel = Between(_landmarkGeo.Verts, Layout::LeftEyeInside, Layout::RightEyeInside);
  const Vec2 onPhoto = Between(InScene(face), Layout::LeftEyeInside, Layout::RightEyeInside);
  const Vec3 posed = TransformVector(pose.HeadToScene(), onModel);
  return {onPhoto - SimualatePerspective(posed, pose.CameraDist), 0};
}

void FaceFitter::AddSpecialTris() {
  _landmarkGeo.AddFlakyTris(Layout::MouthVerts);
  _landmarkGeo.AddFlakyTris(Layout::LeftEyeVerts);
  _landmarkGeo.AddFlakyTris(Layout::RightEyeVerts);
  _landmarkGeo.AddGhostTris(MouthGhostTriVerts, Layout::MouthVerts, MouthGhostWeight);
  _landmarkGeo.AddGhostTris(LeftEyeGhostTriVerts, Layout::LeftEyeVerts, EyeGhostWeight);
  _landmarkGeo.AddGhostTris(RightEyeGhostTriVerts, Layout::RightEyeVerts, EyeGhostWeight);
  _landmarkGeo.AddTriQuads(Layout::TriQuads, Layout::GetMirrorTable());

  _landmarkGeo.AllocateForceVerts(_headset.GetVertCount());
  for (const auto& [corners, originalVert] : _headset.ForceVerts) {
    const int tri = _landmarkGeo.FindTri(corners[0], corners[1], corners[2]);
    if (tri < 0) continue;
    for (const int vert : _headset.OriginalToEngineVerts(originalVert)) {
      _landmarkGeo.AddForceVert(tri, vert);
    }
  }
}

Vec2 CalcLandmarkScale(const FaceLandmarks& points) {
  return {glm::distance(points[Layout::LeftCheek], points[Layout::RightCheek]),
          glm::distance(points[Layout::NoseBridge], points[Layout::ChinCenter]) * HeightToWidth};
}

// Fits the head set's mesh to the landmarks of a face: first a pose, then a deformation in the
// plane of the picture that takes each landmark of the average face to where the photo has it.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <vector>

#include "head/advanced_tuning.h"
#include "head/geo.h"
#include "head/head_pose.h"
#include "head/head_set.h"
#include "head/landmarks/face_layout.h"

/// 0 to 1 over the photo, y up.
using FaceLandmarks = std::array<Vec2, QV::FaceLayout::DlibLandmarkCount>;

/// The face's width between the cheeks and its height from chin to eyes, scaled to be alike.
Vec2 CalcLandmarkScale(const FaceLandmarks& points);

struct PhotoFace {
  const FaceLandmarks& landmarks;
  float aspect = 1;       ///< The photo's width over its height.
  bool mirrored = false;  ///< Whether the texture is the photo's mirror image.
};

/// The head mesh on one face. Each array has an entry for every vertex.
struct FittedMesh {
  std::vector<Vec3> deformBasePositions;      ///< In the head's space.
  std::vector<QV::Matrix2x3> mDeformOffsets;  ///< Bend the blend shapes as the fit bent the mesh.
  std::vector<Vec2> deformProjUncroppedUVs;   ///< In the photo.
  /// How much of the shapes' motion sideways and in depth each vertex takes. A fit drags the far
  /// cheek of a turned face forwards, to lie just behind the far corner of the mouth, where that
  /// motion would carry the outline across the open mouth; so round the mouth the vertices dragged
  /// far take none.
  std::vector<float> sidewaysShares;
  /// How much of that each vertex takes of the shapes' motion forwards, and how far at most they
  /// move it sideways, in the head's units. On a face turned in its photo, forwards is across the
  /// picture towards the far outline, and the far half of the mouth is seen narrowed: a mouth
  /// pushed forwards, in a kiss, would slide over the far cheek and pile up against it, dragging
  /// the skin under the nose after it, and its far half, gathered as far as the near half, would
  /// close up. So round the mouth of a turned face the lips gather where they are, each half by no
  /// more than its share of its own width as seen.
  std::vector<float> forwardShares;
  std::vector<float> acrossReaches;
  /// How many times its share of the closed lid's layer each vertex shows, which a narrow eye needs
  /// (LidRevealShares).
  std::vector<float> lidRevealShares;

  explicit FittedMesh(int vertCount = 0)
      : deformBasePositions(vertCount),
        mDeformOffsets(vertCount),
        deformProjUncroppedUVs(vertCount),
        sidewaysShares(vertCount, 1.0f),
        forwardShares(vertCount, 1.0f),
        acrossReaches(vertCount, std::numeric_limits<float>::max()),
        lidRevealShares(vertCount, 1.0f) {}

  zq::FittedHead ForShapes() const {
    return {deformBasePositions, mDeformOffsets, sidewaysShares,
            forwardShares,       acrossReaches,  lidRevealShares};
  }
};

class FaceFitter {
 public:
  enum class Detail {
    FaceOnly,  ///< Enough to show the photo on the mesh.
    Whole,     ///< Ready to animate: the mouth closed, and its interior in place.
  };

  /// The head set must outlive it.
  explicit FaceFitter(const HeadSet& headset);

  /// Size and roll alone, at once.
  HeadPose EstimatePose(const PhotoFace& face) const;
  /// Finds yaw, pitch and the camera's distance too.
  HeadPose RefineOrient(const PhotoFace& face, const HeadPose& estimate) const;
  /// The TransToImage that puts the inner corners of the eyes on the photo's.
  Vec3 CalcTranslation(const PhotoFace& face, const HeadPose& pose) const;

  FittedMesh Deform(const PhotoFace& face, const HeadPose& pose, const AdvancedTuningParams& adv,
                    Detail detail) const;

 private:
  void AddSpecialTris();
  QV::Geo LandmarksInHeadSpace(const PhotoFace& face, const HeadPose& pose) const;
  QV::Geo::XYDeform FacePass(const AdvancedTuningParams& adv) const;
  QV::Geo::XYDeform MouthPass(const AdvancedTuningParams& adv, const HeadPose& pose) const;

  const HeadSet& _headset;
  std::vector<float> _behindOutline;
  QV::Geo _landmarkGeo;  // The average face, with the marks that steer a deformation.
};

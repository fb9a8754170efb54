// How the lips and the lids of a fitted face come to meet. `mDeformOffsets` and `modelVerts` are
// those of its fit. Both operations throw std::runtime_error when the head set lacks their shapes.
#pragma once

#include <span>
#include <vector>

#include "head/head_pose.h"
#include "head/head_set.h"

/// The blend shapes that the two operations take from the head set, which a usable set must have.
std::span<const std::string_view> ClosingShapeNames();

/// The face's outline, the jaw's landmarks from ear to ear, where `pose` shows it on the scene's
/// plane.
std::vector<Vec2> SeenOutline(const HeadSet& headset, const HeadPose& pose,
                              std::span<const Vec3> verts);

/// Closes a mouth that is open in the photo, so that every animation starts from closed lips. The
/// landmarks move with their vertices. Answers how far apart the lips were, in the head's units.
float CalcMouthClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                     std::span<Vec3> modelVerts, std::span<Vec3> landmarkVerts);

/// The factors by which the eye-closing shapes suit one face. Left is the picture's right.
struct BlinkLimits {
  float leftEyeMaxWeight = 0;
  float rightEyeMaxWeight = 0;
};

BlinkLimits CalcEyesClose(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                          std::span<const Vec3> modelVerts);

/// For each vertex, how many times the share of its closed lid that the shapes reveal it shows. An
/// eye narrower than the average one shuts at a lesser weight of the closing shapes, which would
/// reveal only that part of its painted lid and leave the photo's lashes and iris stretched over
/// the rest; so each eye shows its lid as far as it is shut, not as far as its lid has moved.
/// A wider eye is left as it is.
std::vector<float> LidRevealShares(const HeadSet& headset, const BlinkLimits& limits);

/// The factors on the weights of the looks up and down that bring the iris of one face as far up or
/// down as the average eye's, counted in heights of the opening: the looks are made for the average
/// eye, and would take the iris of a narrow one in under its lids. Left is the picture's right.
struct GazeReach {
  float left = 1;
  float right = 1;
};

GazeReach CalcGazeReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                        std::span<const Vec3> modelVerts);

/// The factor on the hanging tongue's weight that brings its tip, seen from the front, to the same
/// share of this face's lower lip whatever the lip's height and the mouth's size.
float CalcTongueReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                      std::span<const Vec3> modelVerts);

/// The factors on the weights of the tongue swung to either side, out and hanging as far as
/// `tongueReach` takes it, that keep all of it inside the outline of the face as `pose` sees it: on
/// a face turned in its photo, the far corner of the mouth lies close to the outline, and the
/// tongue swung out of it would reach over what the photo has beside the face. Left is the
/// picture's right.
struct TongueSwing {
  float left = 1;
  float right = 1;
};

TongueSwing CalcTongueSwing(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                            std::span<const Vec3> modelVerts, const HeadPose& pose,
                            float tongueReach);

/// The factor on the frown's weight that turns this face's mouth corners down as far below the
/// middle of its lips as on the average face: a mouth that smiles in the photo has its smile to
/// undo first.
float CalcFrownReach(const HeadSet& headset, std::span<const QV::Matrix2x3> mDeformOffsets,
                     std::span<const Vec3> modelVerts);

// A photo fixes where each vertex of a fitted head is seen, but not how far along that line of
// sight it lies. This chooses depths with which the head turns without tearing: a photo has nothing
// to show behind a cheek, so the far side must be dragged along and never hidden.
#pragma once

#include <span>
#include <vector>

#include "head/head_pose.h"
#include "head/head_set.h"

/// For each vertex up to the last of the face's material, how far hair, ears and neck lie behind
/// the outline of the face. A fit brings them level with it, or a head that is turned in its photo
/// would cover them on one side.
std::vector<float> DepthsBehindOutline(const HeadSet& headset);

/// Moves fitted vertices along their lines of sight: back by `behindOutline`, and then forwards
/// until no slope is steep.
void SettleDepths(const HeadPose& pose, std::span<const float> behindOutline,
                  std::span<Vec3> verts);

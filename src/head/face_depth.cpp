/*
 * Measures how far parts of the average head lie behind a loop of landmarks, and later uses those
 * offsets to give a fitted head its depths. Larger z is nearer the camera. The fit adds the
 * offsets before it bends the head; settling subtracts them, blurs the result and lets each
 * blurred point lift deeper vertices around it. Places in the picture are kept, so vertices slide
 * only along their lines of sight.
 */
#include "head/face_depth.h"

#include "platform/zqplugins/plane_geometry.h"

namespace {

constexpr std::array OutlineLandmarks{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                      12, 13, 14, 15, 16, 74, 73, 72, 71, 70, 69, 68};

/// In depth over distance, across the photo and up it.
constexpr Vec2 SteepestSlopes(1.2f, 1.7f);

/// The nose and the lips must not drag the outline beside them along, which would dent it.
constexpr float FeatureSize = 2.6f;

/// The depth of the nearest stretch of the outline.
float OutlineDepthNear(Vec2 place, std::span<const Vec3> outline) {
  Vec2 nearest(std::numeric_limits<float>::infinity(), 0);  // Distance and depth.
  // Starting from the last point closes the loop; the outline must not be empty.
  Vec3 from = outline.back();
  for (const Vec3& to : outline) {
    const Vec3 point = Lerp(from, to, zq::NearestAlong(place, from, to));
    const float distance = glm::distance(place, Vec2(point));
    if (distance < nearest.x) nearest = {distance, point.z};
    from = to;
  }
  return nearest.y;
}

/// Each point as the mean of those that are seen within `radius` of it.
std::vector<Vec3> Blurred(std::span<const Vec3> points, float radius) {
  std::vector<Vec3> blurred;
  for (const Vec3& point : points) {
    Vec4 sum(0);
    for (const Vec3& other : points) {
      const Vec2 away = Vec2(other - point) / radius;
      sum += Vec4(other, 1) * std::max(0.0f, 1 - glm::dot(away, away));
    }
    // Each point counts itself with weight 1, so the divisor is never zero.
    blurred.push_back(Vec3(sum) / sum.w);
  }
  return blurred;
}

}  // namespace

std::vector<float> DepthsBehindOutline(const HeadSet& headset) {
  std::vector<Vec3> outline;
  outline.reserve(OutlineLandmarks.size());
  for (const int landmark : OutlineLandmarks) {
    outline.push_back(headset.LandmarkMesh->Vertices()[landmark]);
  }
  const std::vector<Vec2> flatOutline(outline.begin(), outline.end());

  std::vector<float> depths;
  const int count = headset.GetMatVertRange(HeadSet::FaceMaterial).maxVert + 1;
  for (const Vec3& vert : headset.BaseMesh->Vertices().first(count)) {
    // Positive behind the outline: a vertex at z -4 beside an outline depth of 1 gets 5.
    depths.push_back(zq::IsInside(vert, flatOutline) ? 0
                                                     : OutlineDepthNear(vert, outline) - vert.z);
  }
  return depths;
}

void SettleDepths(const HeadPose& pose, std::span<const float> behindOutline,
                  std::span<Vec3> verts) {
  const Mat4 headToScene = pose.HeadToScene();
  std::vector<Vec3> seen;
  for (std::size_t vert = 0; vert < verts.size(); ++vert) {
    const Vec3 offset = TransformVector(headToScene, verts[vert]);
    seen.emplace_back(SimualatePerspective(offset, pose.CameraDist),
                      offset.z - behindOutline[vert] * pose.ScaleToImage.z);
  }

  // Taken from a finished snapshot, so the order in which vertices are settled does not matter.
  const std::vector<Vec3> form = Blurred(seen, FeatureSize * pose.ScaleToImage.z);
  const Mat4 sceneToHead = glm::inverse(headToScene);
  for (std::size_t vert = 0; vert < verts.size(); ++vert) {
    const Vec2 place = seen[vert];
    float depth = seen[vert].z;
    for (const Vec3& other : form) {
      if (other.z <= depth) continue;
      // A form point at depth 3 lifts a vertex one unit sideways to at least 1.8, one unit above
      // to 1.3.
      depth = std::max(depth, other.z - glm::length((Vec2(other) - place) * SteepestSlopes));
    }
    // Undoes the perspective at the new depth, which keeps the vertex where it was seen.
    verts[vert] = TransformVector(sceneToHead, {place * (1 - depth / pose.CameraDist), depth});
  }
}

/*
 * Checks how world placement follows from local placement and the parent's, and what changing the
 * parent preserves.
 */
#include <gmock/gmock.h>

#include "platform/base/maths.h"
#include "platform/engine/world.h"
#include "tests/support/matchers.h"

namespace engine {
namespace {

using test::IsNear;

TEST(Placement, ChildrenFollowTheirParent) {
  const World world;
  Object& parent = Object::Create("parent");
  Object& child = parent.CreateChild("child");
  child.SetLocalPosition({1, 0, 0});
  EXPECT_THAT(child.Position(), IsNear(Vec3(1, 0, 0)));

  parent.SetLocalPosition({10, 20, 30});
  parent.SetLocalScale({2, 3, 4});
  parent.SetLocalRotation(Euler({0, 90, 0}));
  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by (10, 20,
  // 30).
  EXPECT_THAT(child.Position(), IsNear(Vec3(10, 20, 28))) << "a turn about y takes x to -z";
  EXPECT_THAT(child.InverseTransformPoint(child.TransformPoint({5, 6, 7})), IsNear(Vec3(5, 6, 7)));

  // A scale of zero has no inverse, so the position asked for may be out of reach, but it must not
  // turn into NaN.
  parent.SetLocalScale({0, 1, 1});
  child.SetPosition({1, 2, 3});
  EXPECT_FALSE(glm::any(glm::isnan(child.Position())));
}

TEST(Placement, ANewParentKeepsTheWorldOrTheLocalPlacement) {
  const World world;
  Object& parent = Object::Create("parent");
  parent.SetLocalPosition({5, 0, 0});
  parent.SetLocalScale(Vec3(2));
  parent.SetLocalRotation(Euler({0, 0, 90}));
  Object& child = Object::Create("child");
  child.SetLocalPosition({1, 2, 3});

  child.SetParent(&parent);
  // One unit along the child's x still leads from (1, 2, 3) to (2, 2, 3), so its turn and size in
  // the world were kept as well, despite the parent's quarter turn and scale of 2.
  EXPECT_THAT(child.TransformPoint({1, 0, 0}), IsNear(Vec3(2, 2, 3)));
  // A parent placed under its own child would close a loop.
  EXPECT_THROW(parent.SetParent(&child), std::logic_error);

  const Vec3 local = child.LocalPosition();
  child.SetParent(nullptr, Keep::LocalPlacement);
  EXPECT_THAT(child.Position(), IsNear(local));
}

}  // namespace
}  // namespace engine

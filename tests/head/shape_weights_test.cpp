/*
 * Covers two steps: cutting a list of weighted shapes down to its strongest, and blending the
 * wrinkle maps of the shapes into eight slots. Weights lie in flat arrays, shape by shape, with
 * one value for each region. ReduceToStrongest changes the caller's arrays in place, while
 * BlendWrinkles returns a new blend.
 */
#include "head/shape_weights.h"

#include <numeric>

#include "tests/support/matchers.h"

using test::IsNear;
using testing::FloatNear;
using testing::Pointwise;

namespace {

TEST(ShapeWeights, ReductionKeepsTheStrongestAndFadesTheLast) {
  struct Case {
    std::vector<float> weights;  // Of two regions a shape.
    int limit;
    std::vector<int> keptShapes;
    std::vector<float> result;
  };
  // In the first case the strengths are .1, .9, .3 and .5. Shape 0 falls out, and the weakest one
  // kept, midway between .1 and .5, is halved from -.3 to -.15. With a limit of 1 the survivor
  // keeps its full weight. In the third case .0004 is too weak to keep although there is room.
  const std::vector<Case> cases{
      {{.1f, 0, .9f, 0, 0, -.3f, .5f, 0}, 3, {1, 3, 2}, {.9f, 0, .5f, 0, 0, -.15f, 0, 0}},
      {{.2f, 0, .9f, 0, .5f, 0}, 1, {1}, {.9f, 0, 0, 0, 0, 0}},
      {{.0004f, 0, 0, .2f, 0, -.0004f}, 3, {1}, {0, .2f, 0, 0, 0, 0}},
      {{-.9f, 0, 0, -.2f}, 3, {1}, {0, -.2f, 0, 0}},  // Region 0 counts only when positive.
  };
  for (Case c : cases) {
    std::vector<int> shapes(c.weights.size() / 2);
    std::iota(shapes.begin(), shapes.end(), 0);
    WeightedShapes list{shapes, c.weights, static_cast<int>(shapes.size()), 2};
    ReduceToStrongest(list, c.limit);
    shapes.resize(list.count);
    EXPECT_EQ(shapes, c.keptShapes);
    // The whole array is compared, so the places behind the kept shapes must be cleared to zero.
    EXPECT_THAT(c.weights, Pointwise(FloatNear(1e-6f), c.result));
  }
}

render::TexturePtr NewMap() { return std::make_shared<render::Texture>(Picture(1, 1)); }

TEST(ShapeWeights, ShapesWithTheSameWrinklesShareAMaskedSlot) {
  const HeadSet::WrinkleMap brow{NewMap(), NewMap()}, cheek{NewMap(), nullptr};
  const std::vector<HeadSet::WrinkleMap> maps{{}, brow, cheek, brow};
  const std::vector<float> masks{1, 1, 1, /**/ 1, .5f, 1, /**/ 1, 1, 1, /**/ 1, 1, 1};
  const std::vector<float> weights{1, 1, 1, /**/ 1, .4f, 1, /**/ 1, -.5f, 1, /**/ 1, .1f, 2};

  // Region 0 gets nothing despite its weights. In region 1 brow collects .4 * .5 + .1 = .3, and
  // the negative cheek counts as zero. In region 2 brow has 3 and cheek 1, which are scaled to a
  // sum of 1. The strength of 0.5 is applied last. Shape 0 has no maps and takes no slot.
  const WrinkleBlend blend = BlendWrinkles({maps, masks, 3}, std::array{0, 1, 2, 3}, weights, 0.5f);
  EXPECT_EQ(blend.maps[0], brow);
  EXPECT_EQ(blend.maps[1], cheek);
  EXPECT_EQ(blend.maps[2], HeadSet::WrinkleMap());
  EXPECT_EQ(blend.texWeights0123Regions[0], Vec4(0));
  EXPECT_THAT(blend.texWeights0123Regions[1], IsNear(Vec4(.3f, 0, 0, 0) * 0.5f));
  EXPECT_THAT(blend.texWeights0123Regions[2], IsNear(Vec4(.75f, .25f, 0, 0) * 0.5f));
}

TEST(ShapeWeights, ANinthWrinkleMapDisplacesTheWeakestAndATenthIsDropped) {
  std::vector<HeadSet::WrinkleMap> maps;
  std::vector<int> shapes;
  std::vector<float> weights;
  for (int shape = 0; shape < 10; ++shape) {
    maps.push_back({NewMap(), nullptr});
    shapes.push_back(shape);
    weights.insert(weights.end(), {0, 0.01f * static_cast<float>(shape + 1)});
  }
  // Shapes 0 to 7 fill the slots, and shape 8 at .09 pushes out shape 0 at .01. Shape 9 is dropped
  // although it is the strongest. Shape 1, now the weakest, fades from .02 to .01.
  const WrinkleBlend blend = BlendWrinkles({maps, std::vector(20, 1.0f), 2}, shapes, weights, 1);
  EXPECT_EQ(blend.maps.front(), maps[8]);
  EXPECT_EQ(blend.maps.back(), maps[1]);
  EXPECT_THAT(blend.texWeights4567Regions[1], IsNear(Vec4(.05f, .04f, .03f, .01f)));
}

}  // namespace

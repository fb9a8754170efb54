#include "platform/zqplugins/light_estimate.h"

#include <random>

#include "tests/support/matchers.h"

namespace zq {
namespace {

/// The features of a portrait as its landmarks place them, in pixels from the top.
struct Landmarks {
  std::array<std::array<Vec2, 6>, 2> eyes;
  std::array<Vec2, 12> outerLips;
  float faceWidth;
};

// Read off the two test portraits.
// clang-format off
const Landmarks OfPortraits[] = {
    {{{{{{206, 198}, {215, 190}, {226, 190}, {237, 196}, {227, 199}, {216, 200}}},
       {{{292, 193}, {302, 185}, {314, 185}, {324, 191}, {315, 194}, {304, 195}}}}},
     {{{233, 280}, {245, 273}, {257, 271}, {267, 273}, {277, 270}, {290, 272}, {303, 276},
       {291, 285}, {279, 290}, {269, 291}, {258, 290}, {245, 287}}},
     190},
    {{{{{{196, 102}, {201, 99}, {207, 99}, {212, 104}, {206, 105}, {200, 104}}},
       {{{239, 105}, {244, 101}, {250, 101}, {255, 105}, {250, 106}, {245, 106}}}}},
     {{{202, 140}, {210, 139}, {218, 140}, {224, 141}, {230, 140}, {238, 140}, {245, 142},
       {238, 151}, {229, 154}, {223, 155}, {217, 154}, {209, 149}}},
     91},
};
// clang-format on

Features FeaturesOf(const Landmarks& landmarks, int height) {
  const auto outline = [&](std::span<const Vec2> points) {
    Outline outline;
    for (const Vec2& point : points) outline.emplace_back(point.x, float(height) - point.y);
    return outline;
  };
  Features features;
  for (int side = 0; side < 2; ++side) features.eyes[side] = outline(landmarks.eyes[side]);
  features.outerLips = outline(landmarks.outerLips);
  features.centimetre = landmarks.faceWidth / 14;
  return features;
}

/// The picture blurred by a Gaussian of a spread of `blur` pixels, then with grey grain of a
/// spread of `grain`, in 8 bits again.
Picture Blurred(const Picture& picture, float blur, float grain) {
  const IVec2 size = picture.Size();
  std::vector<float> taps{1};
  if (blur > 0) {
    const int reach = int(std::ceil(4 * blur));
    taps.clear();
    for (int x = -reach; x <= reach; ++x)
      taps.push_back(std::exp(-float(x * x) / (2 * blur * blur)));
  }
  const float sum = std::accumulate(taps.begin(), taps.end(), 0.0f);
  const int reach = int(taps.size()) / 2;
  ColorPlate colors(size);
  PixelBox{IVec2(0), size}.ForEach(
      [&](int x, int y, Vec2) { colors.At(x, y) = ToColor(picture.At(x, y)); });
  for (const IVec2& step : {IVec2(1, 0), IVec2(0, 1)}) {
    ColorPlate to(size);
    PixelBox{IVec2(0), size}.ForEach([&](int x, int y, Vec2) {
      for (int tap = 0; tap < int(taps.size()); ++tap) {
        const IVec2 at = glm::clamp(IVec2(x, y) + step * (tap - reach), IVec2(0), size - 1);
        to.At(x, y) += taps[tap] / sum * colors.At(at.x, at.y);
      }
    });
    colors = std::move(to);
  }
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0, grain);
  Picture blurred(size.x, size.y);
  PixelBox{IVec2(0), size}.ForEach([&](int x, int y, Vec2) {
    const Vec3 color = glm::clamp(colors.At(x, y) + (grain > 0 ? noise(random) : 0), 0.0f, 1.0f);
    const glm::u8vec3 bytes = color * 255.0f + 0.5f;
    blurred.At(x, y) = {bytes.r, bytes.g, bytes.b, 255};
  });
  return blurred;
}

/// The picture at half its size, each pixel the mean of four, as a small face in a group photo is.
Picture Halved(const Picture& picture) {
  Picture half(picture.width / 2, picture.height / 2);
  PixelBox{IVec2(0), half.Size()}.ForEach([&](int x, int y, Vec2) {
    Vec3 sum(0);
    for (const IVec2& at : {IVec2(0, 0), IVec2(1, 0), IVec2(0, 1), IVec2(1, 1)}) {
      sum += ToColor(picture.At(2 * x + at.x, 2 * y + at.y));
    }
    const glm::u8vec3 bytes = sum / 4.0f * 255.0f + 0.5f;
    half.At(x, y) = {bytes.r, bytes.g, bytes.b, 255};
  });
  return half;
}

Landmarks Halved(Landmarks landmarks) {
  for (auto& eye : landmarks.eyes) {
    for (Vec2& point : eye) point /= 2.0f;
  }
  for (Vec2& point : landmarks.outerLips) point /= 2.0f;
  landmarks.faceWidth /= 2;
  return landmarks;
}

float BlurOf(const Picture& picture, const Landmarks& landmarks) {
  const Features features = FeaturesOf(landmarks, picture.height);
  return MeasureFinish(picture, features, {}, {IVec2(0), picture.Size()}, 1, NoScheduler).blur;
}

// The blur of a photo spreads what is painted into the face as far as the photo's own edges are
// spread: a portrait blurred by a known spread more reads as blurred by both, with grain or
// without.
TEST(Finish, ReadsTheBlurOfAPortraitBlurredMore) {
  constexpr float Spreads[] = {0.5f, 1, 2, 3, 4};
  constexpr float Grains[] = {0, 0.03f};
  for (int portrait = 0; portrait < 2; ++portrait) {
    const Picture sharp = test::LoadPortrait(portrait);
    const Landmarks& landmarks = OfPortraits[portrait];
    // The originals are sharp but for the scan's own blur.
    const float own = BlurOf(sharp, landmarks);
    EXPECT_LT(own, 1.2f) << portrait;
    for (const float spread : Spreads) {
      for (const float grain : Grains) {
        const float truth = std::hypot(own, spread);
        const float read = BlurOf(Blurred(sharp, spread, grain), landmarks);
        EXPECT_NEAR(read / truth, 1, 0.15f)
            << "portrait " << portrait << " blurred by " << spread << " with grain " << grain
            << " reads " << read << " for " << truth;
      }
    }
  }
}

// A face half the size is as sharp as the portrait in its own pixels, or as blurred as it is made.
TEST(Finish, ReadsTheBlurOfASmallFaceBlurredMore) {
  constexpr float Spreads[] = {1, 1.6f, 2.5f};
  for (int portrait = 0; portrait < 2; ++portrait) {
    const Picture small = Halved(test::LoadPortrait(portrait));
    const Landmarks landmarks = Halved(OfPortraits[portrait]);
    const float own = BlurOf(small, landmarks);
    EXPECT_LT(own, 1.2f) << portrait;
    for (const float spread : Spreads) {
      const float truth = std::hypot(own, spread);
      const float read = BlurOf(Blurred(small, spread, 0), landmarks);
      EXPECT_NEAR(read / truth, 1, 0.15f)
          << "portrait " << portrait << " blurred by " << spread << " reads " << read << " for "
          << truth << " (sharp " << own << ")";
    }
  }
}

}  // namespace
}  // namespace zq

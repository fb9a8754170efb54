// What a viewer looks at first in a moving face, the mouth and the lids, measured on every test
// face: each figure has a margin, and the look itself is judged by eye with head-sheet --telling.
#include <map>
#include <numeric>
#include <ranges>
#include <set>

#include "platform/base/package.h"
#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/plate.h"
#include "tests/support/stage_fixture.h"

namespace {

// The landmarks round each eye, and round the opening of the mouth.
constexpr std::array<std::array<int, 6>, 2> Eyes{
    {{36, 37, 38, 39, 40, 41}, {42, 43, 44, 45, 46, 47}}};
constexpr int InnerLips[] = {60, 61, 62, 63, 64, 65, 66, 67};

/// A pose without the turn and tilt of the head.
Pose FacingUs(Pose pose) {
  std::erase_if(pose.settings,
                [](const Pose::Setting& setting) { return setting.handle.starts_with("Head"); });
  return pose;
}

class Telling : public test::StageFixture, public testing::WithParamInterface<Path> {
 protected:
  Telling() { stage.Open(GetParam()); }

  Character& Head() const { return scene.GetChar(0); }

  /// Where the pose last struck shows a landmark, in the scene.
  Vec3 Seen(int landmark) const {
    return Head().GetJustComputedBlendShapePersp(headSet.LandmarkToEngineVert(landmark));
  }

  /// Where the pose last struck shows a landmark, in pixels of the drawn picture.
  Vec2 InPicture(int landmark) const {
    const Vec2 size = scene.GetTextureSize();
    return SceneToPhoto(Vec2(Seen(landmark)), size.x / size.y) * size;
  }

  /// The pixels of the picture inside the outline of landmarks, `inset` pixels away from it.
  std::vector<IVec2> Inside(std::span<const int> landmarks, float inset) const {
    std::vector<Vec2> outline;
    for (const int landmark : landmarks) outline.push_back(InPicture(landmark));
    return Inside(outline, inset);
  }
  std::vector<IVec2> Inside(std::span<const Vec2> outline, float inset) const {
    std::vector<IVec2> pixels;
    const Vec2 size = scene.GetTextureSize();
    for (int y = 1; y + 1 < size.y; ++y) {
      for (int x = 1; x + 1 < size.x; ++x) {
        if (zq::SignedDistance(Vec2(x, y) + 0.5f, outline) < -inset) pixels.emplace_back(x, y);
      }
    }
    return pixels;
  }

  /// The pixels beyond either end of the line from `a` to `b`: from `gap` pixels past an end up to
  /// `reach` of the line's length, and within `aside` of its length to either side of it.
  std::vector<IVec2> BeyondEnds(Vec2 a, Vec2 b, float gap, float reach, float aside) const {
    const float length = glm::distance(a, b);
    const Vec2 across = (b - a) / length, middle = (a + b) / 2.0f;
    std::vector<IVec2> pixels;
    const Vec2 size = scene.GetTextureSize();
    for (int y = 1; y + 1 < size.y; ++y) {
      for (int x = 1; x + 1 < size.x; ++x) {
        const Vec2 at = Vec2(x, y) + 0.5f - middle;
        const float along = std::abs(glm::dot(at, across)) - length / 2;
        const float off = std::abs(glm::dot(at, Vec2(-across.y, across.x)));
        if (along > gap && along < reach * length && off < aside * length)
          pixels.emplace_back(x, y);
      }
    }
    return pixels;
  }

  /// The lower half of an eye's opening as the pose last struck shows it, between the corners and
  /// the lower lid: where an eye that looks up shows the white that its lower lid hid.
  std::vector<IVec2> LowerHalf(const std::array<int, 6>& eye, float inset) const {
    const auto between = [&](int a, int b) { return (InPicture(a) + InPicture(b)) / 2.0f; };
    const std::array<Vec2, 6> outline{InPicture(eye[0]),       between(eye[1], eye[5]),
                                      between(eye[2], eye[4]), InPicture(eye[3]),
                                      InPicture(eye[4]),       InPicture(eye[5])};
    return Inside(outline, inset);
  }

  static double Luma(Rgba8 pixel) { return 0.299 * pixel.r + 0.587 * pixel.g + 0.114 * pixel.b; }

  /// The typical difference of a pixel's brightness from its four neighbours': the strength of
  /// grain, which edges, being few, leave alone.
  static double Grain(const Picture& picture, std::span<const IVec2> pixels) {
    const auto luma = [&](int x, int y) { return Luma(picture.At(x, y)); };
    std::vector<double> differences;
    for (const IVec2& at : pixels) {
      const double around = (luma(at.x - 1, at.y) + luma(at.x + 1, at.y) + luma(at.x, at.y - 1) +
                             luma(at.x, at.y + 1)) /
                            4;
      differences.push_back(std::abs(luma(at.x, at.y) - around));
    }
    std::ranges::nth_element(differences, differences.begin() + differences.size() / 2);
    return differences[differences.size() / 2];
  }

  /// The typical difference of the mean of a square of `size` pixels from the means of its four
  /// neighbours, `size` away: the strength of grain of that coarseness.
  static double Detail(const Picture& picture, std::span<const IVec2> pixels, int size) {
    const auto square = [&](int x, int y) {
      double sum = 0;
      for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) sum += Luma(picture.At(x + u, y + v));
      }
      return sum / (size * size);
    };
    std::vector<double> differences;
    for (const IVec2& at : pixels) {
      if (at.x < size || at.y < size || at.x + 2 * size > picture.width ||
          at.y + 2 * size > picture.height)
        continue;
      const double around = (square(at.x - size, at.y) + square(at.x + size, at.y) +
                             square(at.x, at.y - size) + square(at.x, at.y + size)) /
                            4;
      differences.push_back(std::abs(square(at.x, at.y) - around));
    }
    std::ranges::nth_element(differences, differences.begin() + differences.size() / 2);
    return differences[differences.size() / 2];
  }

  /// The darker half: the throat, where nothing but grain may vary.
  static std::vector<IVec2> DarkerHalf(const Picture& picture, std::vector<IVec2> pixels) {
    std::ranges::sort(pixels, {}, [&](IVec2 at) { return Luma(picture.At(at.x, at.y)); });
    pixels.resize(pixels.size() / 2);
    return pixels;
  }

  /// Three pairs of landmarks.
  using Spans = std::array<std::pair<int, int>, 3>;

  /// How far apart each pair is seen in a pose.
  std::array<float, 3> Lengths(const Pose& pose, const Spans& spans) {
    stage.Strike(pose);
    std::array<float, 3> lengths;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      lengths[i] = glm::distance(Vec2(Seen(spans[i].first)), Vec2(Seen(spans[i].second)));
    }
    return lengths;
  }

  static Pose Emoji(std::string_view name) {
    static const std::vector<Pose> peaks = EmojiPeaks();
    return *std::ranges::find(peaks, name, &Pose::name);
  }

  static double Noted(std::string_view what, double figure) {
    fmt::print("{}: {:.3f}\n", what, figure);
    return figure;
  }

  /// Fits the face as if it were turned from the camera: the half of it beyond the nose seen
  /// narrowed, with the outline close beside the far corner of the mouth, as the face finder marks
  /// it. The far side is the picture's left.
  void TurnAway() {
    constexpr float Narrowing = 0.2f;
    Character& head = Head();
    const float nose = head.Landmarks[30].x;
    for (Vec2& landmark : head.Landmarks) {
      if (landmark.x < nose) landmark.x = nose - (nose - landmark.x) * Narrowing;
    }
    head.LandmarksSetManually();
    head.Apply();
  }

  /// The outline of the face from ear to ear round the chin, as the pose last struck shows it.
  std::vector<Vec2> Outline() const {
    std::vector<Vec2> outline;
    for (int landmark = 0; landmark <= 16; ++landmark) outline.push_back(InPicture(landmark));
    return outline;
  }

  /// Where each vertex of the face's part lies in the photo, in pixels, as the pose last struck
  /// shows it.
  std::vector<Vec2> SeenFace() const {
    const HeadSet::VertRange face = headSet.GetMatVertRange(HeadSet::FaceMaterial);
    const Vec2 size = scene.GetTextureSize();
    std::vector<Vec2> seen;
    for (int i = face.minVert; i <= face.maxVert; ++i) {
      seen.push_back(SceneToPhoto(Vec2(Head().GetJustComputedBlendShapePersp(i)), size.x / size.y) *
                     size);
    }
    return seen;
  }

  bool IsPlainPainting() const {
    const std::string face = GetParam().stem().string();
    return face.starts_with("painted_") && !face.ends_with("_grain");
  }

  /// The photo's whites, and the skin around the eyes; the pose left struck is rest.
  struct PhotoWhites SurveyWhites();

  const HeadSet& headSet = Character::GetHeadset();
};

std::string FaceName(const testing::TestParamInfo<Path>& info) {
  return info.param.stem().string();
}

/// Whether a pixel shows something else than before, not merely the same in the tongue's shadow,
/// which darkens every channel alike.
bool IsTongueOver(Rgba8 before, Rgba8 after) {
  const Vec3 was(before.r, before.g, before.b), is(after.r, after.g, after.b);
  const Vec3 kept = (is + 1.0f) / (was + 1.0f);
  const float most = std::max({kept.r, kept.g, kept.b});
  return glm::length(is - was) > 30 &&
         (most > 1.1f || most - std::min({kept.r, kept.g, kept.b}) > 0.15f);
}

// Seen, not as the mesh lies: the part of the tongue that the lips hide is not out.
TEST_P(Telling, TheTongueComesOutOverTheLowerLipAndLeavesItsEdgeInSight) {
  for (const Pose& pose : {StandardPose("tongue"), Emoji("tongue"), Emoji("crazy")}) {
    // The same open mouth with the tongue kept in, where the drawn pictures differ is the tongue.
    Pose keptIn = pose;
    for (Pose::Setting& setting : keptIn.settings) {
      if (setting.handle == "Tongue") setting.value.y = -0.45f;
    }
    stage.Strike(keptIn);
    const Picture in = stage.Draw();
    const Vec2 inner = InPicture(66), outer = InPicture(57);
    const float left = InPicture(48).x, right = InPicture(54).x;
    stage.Strike(pose);
    const Picture out = stage.Draw();

    const float lip = outer.y - inner.y;
    const float top = std::min(inner.y, inner.y + 2 * lip),
                bottom = std::max(inner.y, inner.y + 2 * lip);
    float lowest = 0;  // In heights of the lower lip beyond its inner edge.
    for (int y = static_cast<int>(top); y < bottom; ++y) {
      for (int x = static_cast<int>(std::min(left, right)); x < std::max(left, right); ++x) {
        if (IsTongueOver(in.At(x, y), out.At(x, y))) {
          lowest = std::max(lowest, (y + 0.5f - inner.y) / lip);
        }
      }
    }
    // Not so far that it hides the lip's outer edge and its red, on a full lip or a thin one.
    EXPECT_LE(Noted("tongue over the lower lip", lowest), 0.66) << pose.name;
    // Where the tongue is out to one side, or grey or blurred like the lip, it cannot be told from
    // the lip by its colour.
    const std::string face = GetParam().stem().string();
    if (pose.name != "crazy" && !face.ends_with("_grain") && !face.ends_with("_blurred")) {
      EXPECT_GE(lowest, 0.25) << pose.name;
    }
  }
}

TEST_P(Telling, TheUpperLipKeepsItsHeightInAWideOpenMouth) {
  // The outer and the inner edge of the lip in the middle and half way to each corner.
  constexpr Spans Across{{{50, 61}, {51, 62}, {52, 63}}};
  const auto atRest = Lengths(StandardPose("rest"), Across);
  for (const Pose& pose : {StandardPose("jaw"), Emoji("shock"), Emoji("laugh"), Emoji("scared"),
                           ParsePose("gape=Jaw:0,-1.4")}) {
    const auto heights = Lengths(pose, Across);
    for (std::size_t i = 0; i < Across.size(); ++i) {
      EXPECT_GE(Noted("upper lip", heights[i] / atRest[i]), 0.8) << pose.name << " " << i;
    }
  }
}

// A photo's parted lips are shut at rest by the lower lip and the jaw alone: an upper lip pulled
// down stretches the skin above it into a pale band where the lip was.
TEST_P(Telling, AtRestTheLowerLipComesUpToMeetTheUpperWhereThePhotoHasIt) {
  // The middle of each lip, its outer and its inner edge: easing a grin moves the corners.
  constexpr int UpperLip[] = {51, 62}, LowerLip[] = {57, 66};
  stage.Strike(StandardPose("rest"));
  const Vec2 size = scene.GetTextureSize();
  const auto moved = [&](std::span<const int> landmarks) {
    double sum = 0;
    for (const int landmark : landmarks) {
      const int vert = headSet.LandmarkToEngineVert(landmark);
      sum += std::abs(InPicture(landmark).y - Head().GetDeformProjUncroppedUVs()[vert].y * size.y);
    }
    return sum / static_cast<double>(landmarks.size());
  };
  const double upper = moved(UpperLip), closing = upper + moved(LowerLip);
  fmt::print("closing: {:.2f} pixels\n", closing);
  EXPECT_LE(Noted("upper lip's share of the closing", upper / (closing + 1)), 0.05);
}

TEST_P(Telling, TheOpenMouthOfATurnedFaceStaysInsideItsFarCorner) {
  TurnAway();
  // How near the far end of the opening comes to the outline, in pixels.
  constexpr int FarEnd[] = {48, 60, 61, 67};
  const auto room = [&](const Pose& pose) {
    stage.Strike(pose);
    const std::vector<Vec2> outline = Outline();
    float nearest = std::numeric_limits<float>::max();
    for (const int landmark : FarEnd) {
      const Vec2 at = InPicture(landmark);
      for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 from = outline[i], to = outline[i + 1];
        nearest =
            std::min(nearest, glm::distance(at, Lerp(from, to, zq::NearestAlong(at, from, to))));
      }
    }
    return nearest;
  };
  const float atRest = room(StandardPose("rest"));
  ASSERT_GT(atRest, 1);
  EXPECT_GE(Noted("room beside the far corner, jaw", room(StandardPose("jaw")) / atRest), 0.95);
  EXPECT_GE(Noted("room beside the far corner, shock", room(Emoji("shock")) / atRest), 0.33);
}

// Out of the far corner of a turned face's mouth, a tongue swung out to that side would reach past
// the cheek, over whatever the photo has behind the face.
TEST_P(Telling, TheTongueOfATurnedFaceStaysInsideItsOutline) {
  TurnAway();
  // Out to the head's right, the far side; without the emoji's turn of the head, which carries the
  // tongue, in front of the face, further across the outline than the fit can know.
  const Pose out = FacingUs(Emoji("crazy"));
  Pose keptIn = out;
  for (Pose::Setting& setting : keptIn.settings) {
    if (setting.handle == "Tongue") setting.value = {0, -0.45f};
  }
  stage.Strike(keptIn);
  const Picture in = stage.Draw();
  stage.Strike(out);
  const Picture drawn = stage.Draw();
  const std::vector<Vec2> outline = Outline();
  int tongue = 0, beyond = 0;
  const Vec2 size = scene.GetTextureSize();
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (!IsTongueOver(in.At(x, y), drawn.At(x, y))) continue;
      ++tongue;
      beyond += zq::SignedDistance(Vec2(x, y) + 0.5f, outline) > 1;
    }
  }
  if (tongue < 20) return;  // Grey or blurred like the lips, it cannot be told from them.
  EXPECT_LE(Noted("share of the tongue beyond the outline", double(beyond) / tongue), 0.01);
}

// A grin raises the cheeks and brings them forwards; on a turned face forwards is towards the far
// outline, and the skin beside it would be carried out over the background with a stepped edge.
TEST_P(Telling, AGrinOnATurnedFaceKeepsTheFarCheekInsideTheOutline) {
  TurnAway();
  stage.Strike(StandardPose("rest"));
  const std::vector<Vec2> rest = SeenFace(), outline = Outline();
  const float width = glm::distance(InPicture(48), InPicture(54)), nose = InPicture(30).x;
  stage.Strike(FacingUs(Emoji("grin")));
  const std::vector<Vec2> grinning = SeenFace();
  // How far past the outline the skin that lay inside it beyond the nose and below the ear is
  // carried.
  float most = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i].x > nose || rest[i].y > outline[1].y) continue;
    if (zq::SignedDistance(rest[i], outline) > -1) continue;
    most = std::max(most, zq::SignedDistance(grinning[i], outline));
  }
  EXPECT_LE(Noted("far cheek past the outline in a grin, to the mouth's width", most / width),
            0.01);
}

TEST_P(Telling, AKissPushesTheLipsOutAndLeavesTheSkinUnderTheNose) {
  // From the bottom of the nose to the top of the upper lip, in the middle and under each nostril.
  constexpr Spans Philtrum{{{33, 51}, {32, 50}, {34, 52}}};
  const auto atRest = Lengths(StandardPose("rest"), Philtrum);
  const auto kissing = Lengths(Emoji("kiss"), Philtrum);
  for (std::size_t i = 0; i < Philtrum.size(); ++i) {
    EXPECT_GE(Noted("skin under the nose", kissing[i] / atRest[i]), 0.95) << i;
  }
}

// The kiss without the turn and tilt of the head, which would bend every figure below.
Pose KissFacingUs() {
  static const std::vector<Pose> peaks = EmojiPeaks();
  return FacingUs(*std::ranges::find(peaks, "kiss", &Pose::name));
}

TEST_P(Telling, AKissGathersTheLipsWithoutAVBetweenThem) {
  // How far the corners of the mouth rise above the middle of the line between the lips, in
  // halves of the mouth's width at rest: a smile on a narrowed mouth makes that line a V.
  stage.Strike(StandardPose("rest"));
  const float halfWidth = glm::distance(Vec2(Seen(48)), Vec2(Seen(54))) / 2;
  const auto rise = [&](const Pose& pose) {
    stage.Strike(pose);
    return ((Seen(48).y + Seen(54).y) - (Seen(62).y + Seen(66).y)) / 2 / halfWidth;
  };
  const float atRest = rise(StandardPose("rest"));
  EXPECT_LE(Noted("corners raised by a kiss", rise(KissFacingUs()) - atRest), 0.025);
}

// A smile in the photo included, anger turns the corners of the mouth down well below the middle
// of the line between the lips, or it reads as a smirk, and a kiss gathers them level with it, or
// it reads as a small smile. In shares of the mouth's width at rest.
TEST_P(Telling, AngerAndAKissUndoTheSmileOfThePhoto) {
  stage.Strike(StandardPose("rest"));
  const float width = glm::distance(Vec2(Seen(48)), Vec2(Seen(54)));
  const auto rise = [&](const Pose& pose) {
    stage.Strike(pose);
    return ((Seen(48).y + Seen(54).y) - (Seen(62).y + Seen(66).y)) / 2 / width;
  };
  EXPECT_LE(Noted("corners above the lips' middle in anger", rise(Emoji("angry"))), -0.075);
  EXPECT_LE(Noted("corners above the lips' middle in a kiss", rise(KissFacingUs())), 0.05);
}

// Pushed out in a kiss, the lower lip keeps its red at its brightness: a lip that turned to face
// the floor would go dull and lilac, like a bruise.
TEST_P(Telling, AKissLeavesTheLowerLipItsColour) {
  constexpr int LowerLip[] = {48, 59, 58, 57, 56, 55, 54, 64, 65, 66, 67, 60};
  const auto lip = [&](const Pose& pose) {
    stage.Strike(pose);
    const Picture picture = stage.Draw();
    std::vector<Vec3> colors;
    for (const IVec2& at : Inside(LowerLip, 1.0f)) {
      colors.push_back(zq::ToColor(picture.At(at.x, at.y)));
    }
    EXPECT_GT(colors.size(), 10) << pose.name;
    return zq::MeanOfRanks(colors, 0.25f, 0.75f);
  };
  const Vec3 rest = lip(StandardPose("rest")), kiss = lip(KissFacingUs());
  EXPECT_GE(Noted("lower lip in a kiss to at rest", zq::Luma(kiss) / zq::Luma(rest)), 0.9);
  const Vec3 apart = kiss / zq::Luma(kiss) - rest / zq::Luma(rest);
  EXPECT_LE(Noted("lower lip's tint in a kiss against at rest", glm::length(apart)), 0.05f);
}

// Pushed forwards, the lips of a turned face would slide across the picture towards the far
// outline, pile up against it and drag the skin under the nose after them; each half of the mouth
// gathers towards its middle by about as much of its own width as on a face seen from the front.
TEST_P(Telling, AKissOnATurnedFacePuckersWhereTheMouthIs) {
  TurnAway();
  constexpr int Middle[] = {51, 57, 62, 66};
  // Between the nostrils and the top of the upper lip.
  constexpr int UnderTheNose[] = {31, 32, 33, 34, 35, 52, 51, 50};
  const auto middle = [&] {
    Vec2 sum(0);
    for (const int landmark : Middle) sum += InPicture(landmark);
    return sum / float(std::size(Middle));
  };
  stage.Strike(StandardPose("rest"));
  const Vec2 far = InPicture(48), centre = middle();
  const float width = glm::distance(far, InPicture(54)), farHalf = centre.x - far.x;
  ASSERT_GT(farHalf, 1);
  std::vector<Vec2> skin;
  for (const int landmark : UnderTheNose) skin.push_back(InPicture(landmark));
  const std::vector<Vec2> rest = SeenFace();
  stage.Strike(KissFacingUs());
  const std::vector<Vec2> kissing = SeenFace();
  EXPECT_LE(Noted("lips' middle carried towards the far outline, to the mouth's width",
                  (centre.x - middle().x) / width),
            0.05);
  EXPECT_GE(Noted("far half of the mouth kept in a kiss", (middle().x - InPicture(48).x) / farHalf),
            0.35);
  double carried = 0;
  int count = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (zq::SignedDistance(rest[i], skin) > -0.5f) continue;
    carried += rest[i].x - kissing[i].x;
    ++count;
  }
  ASSERT_GT(count, 2);
  EXPECT_LE(Noted("skin under the nose carried with the lips, to the mouth's width",
                  carried / count / width),
            0.03);
}

TEST_P(Telling, AKissSqueezesNoBandOfSkinBesideTheMouth) {
  constexpr int OuterLips[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  const int count = headSet.GetVertCount();
  const auto seenAll = [&] {
    std::vector<Vec3> seen;
    for (int i = 0; i < count; ++i) seen.push_back(Head().GetJustComputedBlendShapePersp(i));
    return seen;
  };
  stage.Strike(StandardPose("rest"));
  const std::vector<Vec3> rest = seenAll();
  std::vector<Vec2> lips;
  for (const int landmark : OuterLips) lips.emplace_back(Seen(landmark));
  const float halfWidth = glm::distance(Vec2(Seen(48)), Vec2(Seen(54))) / 2;
  // The tip of the nose is nearer than the corners of the mouth.
  const float nearer = Seen(30).z > Seen(48).z ? 1 : -1;
  stage.Strike(KissFacingUs());
  const std::vector<Vec3> kissing = seenAll();

  // The skin in sight from a little outside the lips to about a mouth's width away: what lies
  // behind it, inside the mouth or at the back of the head, takes no part; nor do the teeth and
  // the gums, which lie close behind the shut lips.
  std::vector<int> around;
  const HeadSet::VertRange inside = headSet.GetMatVertRange(HeadSet::MouthMaterial);
  for (int i = 0; i < count; ++i) {
    if (i >= inside.minVert && i < inside.minVert + inside.Count()) continue;
    const float off = zq::SignedDistance(Vec2(rest[i]), lips);
    if (off > 0.2f * halfWidth && off < 1.2f * halfWidth) around.push_back(i);
  }
  std::vector<int> skin;
  for (const int i : around) {
    const bool hidden = std::ranges::any_of(around, [&](int j) {
      return glm::distance(Vec2(rest[i]), Vec2(rest[j])) < 0.2f * halfWidth &&
             nearer * (rest[j].z - rest[i].z) > 0.1f * halfWidth;
    });
    if (!hidden) skin.push_back(i);
  }
  ASSERT_GT(skin.size(), 50);

  // The horizontal scale of the skin's motion round each vertex, fitted to its neighbours: 1
  // where the kiss leaves the skin its width, less where it squeezes it sideways.
  float least = 1;
  const float near = 0.3f * halfWidth;
  for (const int i : skin) {
    glm::dmat2 restByRest(0.0), kissByRest(0.0);
    int neighbours = 0;
    for (const int j : skin) {
      if (j == i || glm::distance(Vec2(rest[i]), Vec2(rest[j])) > near) continue;
      const glm::dvec2 from(Vec2(rest[j] - rest[i])), to(Vec2(kissing[j] - kissing[i]));
      restByRest += glm::outerProduct(from, from);
      kissByRest += glm::outerProduct(to, from);
      ++neighbours;
    }
    // Only where the neighbours spread both ways, so that the fit is sound.
    const double trace = restByRest[0][0] + restByRest[1][1];
    const double spread =
        trace / 2 - std::sqrt(std::max(0.0, trace * trace / 4 - glm::determinant(restByRest)));
    if (neighbours < 6 || spread < neighbours * std::pow(0.15 * near, 2)) continue;
    const glm::dmat2 motion = kissByRest * glm::inverse(restByRest);
    least = std::min(least, static_cast<float>(motion[0][0]));
  }
  EXPECT_GE(Noted("least width of the skin beside a kiss", least), 0.82);
}

TEST_P(Telling, TheInsideOfTheMouthHasTheGrainAndTheBlurOfTheSkinBesideIt) {
  // Below the eye, between the nose and the outline of the face.
  constexpr int Cheek[] = {1, 2, 3, 48, 31, 40};
  stage.Strike(Emoji("shock"));
  const Picture picture = stage.Draw();
  const std::vector<IVec2> mouth = Inside(InnerLips, 1.5f), cheek = Inside(Cheek, 1.5f);
  ASSERT_GT(mouth.size(), 20);
  ASSERT_GT(cheek.size(), 20);
  const double ratio = Noted("throat to cheek", (Grain(picture, DarkerHalf(picture, mouth)) + 0.5) /
                                                    (Grain(picture, cheek) + 0.5));
  EXPECT_GE(ratio, 0.5);
  EXPECT_LE(ratio, 2.5);
}

// The throat of a wide-open mouth is dark and nearly neutral, of the photo's tint: painted dark
// red, and lit by the lips' colour, it reads maroon on a pale face. A painting's own palette tints
// its throat, which is judged by eye.
TEST_P(Telling, TheThroatIsNoRedderThanTheSkinBesideIt) {
  constexpr int Cheek[] = {1, 2, 3, 48, 31, 40};
  if (IsPlainPainting()) GTEST_SKIP();
  const auto redness = [&](const Picture& picture, std::span<const IVec2> pixels) {
    Vec3 sum(0);
    for (const IVec2& at : pixels) sum += zq::ToColor(picture.At(at.x, at.y));
    const auto count = static_cast<float>(pixels.size());
    return (sum.r + 0.01f * count) / (sum.g + 0.01f * count);
  };
  for (const Pose& pose : {Emoji("shock"), StandardPose("jaw")}) {
    stage.Strike(pose);
    const Picture picture = stage.Draw();
    const std::vector<IVec2> mouth = Inside(InnerLips, 1.5f), cheek = Inside(Cheek, 1.5f);
    ASSERT_GT(mouth.size(), 20) << pose.name;
    ASSERT_GT(cheek.size(), 20) << pose.name;
    // The darkest quarter of the opening, which leaves out the teeth and the tongue.
    const std::vector<IVec2> throat = DarkerHalf(picture, DarkerHalf(picture, mouth));
    EXPECT_LE(Noted("throat's redness to the cheek's",
                    redness(picture, throat) / redness(picture, cheek)),
              1.2)
        << pose.name;
  }
}

// The line between the lips is painted where the photo's teeth were; in a blurred photo it must be
// as soft as the photo, or it outlines the mouth at rest and, once it opens, round its edge.
using BlurredFace = Telling;

TEST_P(BlurredFace, AtRestHasTheLipsOfThePhoto) {
  constexpr int OuterLips[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  stage.Strike(StandardPose("rest"));
  const Picture rest = stage.Draw();
  scene.SetCharacterVisibility(false);
  const Picture photo = stage.Draw();
  scene.SetCharacterVisibility(true);
  double squares = 0;
  const std::vector<IVec2> lips = Inside(OuterLips, -1.0f);
  for (const IVec2& at : lips) {
    const Rgba8 a = rest.At(at.x, at.y), b = photo.At(at.x, at.y);
    for (const auto& [x, y] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}}) {
      squares += (double(x) - y) * (double(x) - y);
    }
  }
  const double meanSquare = squares / (3.0 * static_cast<double>(lips.size()));
  EXPECT_GE(Noted("lips at rest", 10 * std::log10(255.0 * 255.0 / (meanSquare + 1e-3))), 25.5);
}

/// How many pixels an edge across a column of the picture spreads over: its step over its steepest
/// slope, which is 2.5 times the spread of the blur of an edge, and 1 for a crisp one.
double EdgeWidth(const Picture& picture, Vec2 at, int reach) {
  const auto luma = [&](int y) { return zq::Luma(zq::ToColor(picture.At(int(at.x), y))); };
  double darkest = 1, lightest = 0, steepest = 1.0 / 255;
  double above = luma(int(at.y) - reach);
  for (int y = int(at.y) - reach; y < int(at.y) + reach; ++y) {
    const double below = luma(y + 1);
    darkest = std::min(darkest, below);
    lightest = std::max(lightest, below);
    steepest = std::max(steepest, std::abs(below - above));
    above = below;
  }
  return (lightest - darkest) / steepest;
}

TEST_P(BlurredFace, OpenHasTheEdgesOfThePhoto) {
  // The lips' outer edges in the photo, and their inner edges round the open mouth.
  constexpr std::array<std::pair<int, int>, 2> Outer{{{51, 62}, {57, 66}}};
  constexpr std::array<std::pair<int, int>, 6> Inner{
      {{61, 50}, {62, 51}, {63, 52}, {65, 56}, {66, 57}, {67, 58}}};
  const auto widths = [&](const Picture& picture, std::span<const std::pair<int, int>> edges) {
    std::vector<double> found;
    for (const auto& [edge, across] : edges) {
      const Vec2 at = InPicture(edge);
      const int reach = std::max(2, int(0.6f * glm::distance(at, InPicture(across))));
      found.push_back(EdgeWidth(picture, at, reach));
    }
    std::ranges::sort(found);
    return found[found.size() / 2];
  };
  stage.Strike(StandardPose("rest"));
  scene.SetCharacterVisibility(false);
  const double photo = widths(stage.Draw(), Outer);
  scene.SetCharacterVisibility(true);
  for (const Pose& pose : {StandardPose("jaw"), Emoji("shock")}) {
    stage.Strike(pose);
    EXPECT_GE(Noted("edge against the photo's", widths(stage.Draw(), Inner) / photo), 0.6)
        << pose.name;
  }
}

/// The brightness of the picture at a spot between its pixels, from 0 to 1.
double LumaBetween(const Picture& picture, Vec2 at) {
  const auto luma = [&](int x, int y) {
    return zq::Luma(zq::ToColor(
        picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1))));
  };
  const Vec2 low = glm::floor(at - 0.5f), share = at - 0.5f - low;
  const int x = int(low.x), y = int(low.y);
  return Lerp(Lerp(luma(x, y), luma(x + 1, y), share.x),
              Lerp(luma(x, y + 1), luma(x + 1, y + 1), share.x), share.y);
}

/// How many pixels each edge that a closed outline crosses spreads over, across the outline at the
/// middle of each of its sides: as EdgeWidth, along the outline's normal and between pixels, so
/// that an edge stepped along a slant reads as crisp as it looks. Sides where the picture changes
/// by less than `least` have no edge to speak of.
std::vector<double> EdgesAcross(const Picture& picture, std::span<const Vec2> outline, float reach,
                                double least) {
  constexpr float Step = 0.25f;
  std::vector<double> widths;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (glm::distance(a, b) < 1e-3f) continue;
    const Vec2 along = glm::normalize(b - a), across(-along.y, along.x), middle = (a + b) / 2.0f;
    double darkest = 1, lightest = 0, steepest = 1e-3;
    double before = LumaBetween(picture, middle - reach * across);
    for (float t = -reach + Step; t <= reach; t += Step) {
      const double here = LumaBetween(picture, middle + t * across);
      darkest = std::min(darkest, here);
      lightest = std::max(lightest, here);
      steepest = std::max(steepest, std::abs(here - before) / Step);
      before = here;
    }
    if (lightest - darkest >= least) widths.push_back((lightest - darkest) / steepest);
  }
  return widths;
}

// Blurred, the outline of an open mouth is as soft all round as the photo's own edges beside it,
// up to the corners: drawn at the edge of the lips' mesh, with the lips' shadow on their fringe
// ending in a line, it stands out crisp and stepped, like a sticker. A painting's lips are drawn
// softer than its blur, so only photographs say how soft the mouth should be.
using BlurredPhoto = Telling;

TEST_P(BlurredPhoto, AnOpenMouthIsOutlinedAsSoftlyAsThePhoto) {
  constexpr int OuterLips[] = {48, 113, 49, 114, 50, 115, 51, 116, 52, 117, 53, 118,
                               54, 136, 55, 135, 56, 134, 57, 133, 58, 132, 59, 131};
  constexpr int Parting[] = {48, 119, 109, 120, 61, 121, 62, 122, 63, 123, 111, 124,
                             54, 130, 112, 129, 65, 128, 66, 127, 67, 126, 110, 125};
  constexpr double Contrast = 0.08;
  const auto median = [&](std::span<const int> landmarks, float reach) {
    std::vector<Vec2> outline;
    for (const int landmark : landmarks) outline.push_back(InPicture(landmark));
    std::vector<double> widths = EdgesAcross(stage.Draw(), outline, reach, Contrast);
    EXPECT_GT(widths.size(), 4);
    std::ranges::nth_element(widths, widths.begin() + widths.size() / 2);
    return widths.empty() ? 0 : widths[widths.size() / 2];
  };
  stage.Strike(StandardPose("rest"));
  const float reach = std::max(3.0f, 0.15f * glm::distance(InPicture(48), InPicture(54)));
  scene.SetCharacterVisibility(false);
  const double photo = median(OuterLips, reach);
  scene.SetCharacterVisibility(true);
  for (const Pose& pose : {StandardPose("jaw"), Emoji("shock"), Emoji("grin"), Emoji("scared")}) {
    stage.Strike(pose);
    EXPECT_GE(Noted("edges round the mouth against the photo's", median(Parting, reach) / photo),
              0.85)
        << pose.name;
  }
}

// Near its corners the lips stay shut however wide the mouth opens: the dark inside must not show
// through the skin beyond them, where a blurred face would spread it into wedges.
TEST_P(BlurredFace, AnOpenMouthShowsNoDarkBeyondItsCorners) {
  for (const Pose& pose :
       {StandardPose("jaw"), Emoji("shock"), Emoji("grin"), ParsePose("gape=Jaw:0,-1.4")}) {
    stage.Strike(pose);
    const Picture open = stage.Draw();
    // Beyond either corner, up to a fifth of the mouth's width away and a tenth to either side,
    // against the skin there.
    std::vector<double> lumas;
    for (const IVec2& at : BeyondEnds(InPicture(48), InPicture(54), 1, 0.2f, 0.1f)) {
      lumas.push_back(Luma(open.At(at.x, at.y)));
    }
    ASSERT_GT(lumas.size(), 10) << pose.name;
    std::ranges::sort(lumas);
    const double skin = lumas[lumas.size() / 2];
    const auto dark = std::ranges::count_if(lumas, [&](double luma) { return luma < 0.75 * skin; });
    EXPECT_LE(Noted("dark share beyond the corners", double(dark) / lumas.size()), 0.05)
        << pose.name;
  }
}

/// The mean colour of the pixels of middling brightness, which leaves out lashes, brows, the frames
/// of glasses and glints, as a tint: each channel over the brightness. Or of another share of them,
/// by their brightness.
Vec3 Tint(const Picture& picture, std::span<const IVec2> pixels, float from = 0.25f,
          float to = 0.75f) {
  std::vector<Vec3> colors;
  for (const IVec2& at : pixels) {
    const Rgba8 pixel = picture.At(at.x, at.y);
    colors.emplace_back(pixel.r, pixel.g, pixel.b);
  }
  const Vec3 mean = zq::MeanOfRanks(colors, from, to);
  return mean / (zq::Luma(mean) + 1e-3f);
}

/// The bright end of the pixels: the mean of those between the 90th and the 98th hundredth, which
/// leaves out glints and single grains; or of another share of them.
Vec3 Brightest(const Picture& picture, std::span<const IVec2> pixels, float from = 0.9f,
               float to = 0.98f) {
  std::vector<Vec3> colors;
  for (const IVec2& at : pixels) {
    const Rgba8 pixel = picture.At(at.x, at.y);
    colors.emplace_back(pixel.r, pixel.g, pixel.b);
  }
  return zq::MeanOfRanks(colors, from, to);
}

TEST_P(Telling, TheTongueHasTheHueOfTheLips) {
  constexpr int OuterLips[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  stage.Strike(StandardPose("rest"));
  const Picture rest = stage.Draw();
  const std::vector<IVec2> lips = Inside(OuterLips, 1.0f);
  ASSERT_GT(lips.size(), 20);
  Pose keptIn = StandardPose("tongue");
  keptIn.settings.front().value.y = -0.45f;
  stage.Strike(keptIn);
  const Picture in = stage.Draw();
  stage.Strike(StandardPose("tongue"));
  const Picture out = stage.Draw();
  std::vector<IVec2> tongue;
  const Vec2 size = scene.GetTextureSize();
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (IsTongueOver(in.At(x, y), out.At(x, y))) tongue.emplace_back(x, y);
    }
  }
  if (tongue.size() < 10) return;  // Grey or blurred like the lips, as the test above allows.
  // Lit white, a tongue keeps the pink of usual lips on a yellowed, a faded or a cool photo.
  const Vec3 apart = Tint(out, tongue) - Tint(rest, lips);
  EXPECT_LE(Noted("tongue's hue against the lips'", glm::length(apart)), 0.2f);
}

/// How far a tint lies from the hue of another, towards yellow and green, on the wheel of hues
/// where red is across and yellow a third of the way round; or 0 for a grey other.
float YellowerThan(Vec3 tint, Vec3 other) {
  const auto onWheel = [](Vec3 of) {
    return Vec2(of.r - (of.g + of.b) / 2, 0.866f * (of.g - of.b));
  };
  const Vec2 hue = onWheel(other);
  if (glm::length(hue) < 0.02f) return 0;
  const Vec2 towardsYellow = Vec2(-hue.y, hue.x) / glm::length(hue);
  return glm::dot(onWheel(tint), towardsYellow);
}

TEST_P(Telling, TeethAreNoBrighterThanTheEyeWhitesAndTintedLikeThem) {
  // The cheeks below the eyes, whose bright part is the lit skin.
  constexpr std::array<std::array<int, 6>, 2> Cheeks{
      {{2, 3, 4, 48, 31, 40}, {14, 13, 12, 54, 35, 47}}};
  stage.Strike(StandardPose("rest"));
  scene.SetCharacterVisibility(false);
  const Picture photo = stage.Draw();
  scene.SetCharacterVisibility(true);
  Vec3 eyeWhite(0);
  for (const auto& eye : Eyes) {
    const std::vector<IVec2> pixels = Inside(eye, 0.0f);
    if (pixels.size() < 6) continue;
    // The sclera's brightest part: what shows of it in a narrowed eye is a few pixels among lids,
    // lashes and iris.
    const Vec3 white = Brightest(photo, pixels, 0.95f, 0.995f);
    if (zq::Luma(white) > zq::Luma(eyeWhite)) eyeWhite = white;
  }
  ASSERT_GT(zq::Luma(eyeWhite), 0);
  std::vector<IVec2> cheeks;
  for (const auto& cheek : Cheeks) {
    const std::vector<IVec2> pixels = Inside(cheek, 1.0f);
    cheeks.insert(cheeks.end(), pixels.begin(), pixels.end());
  }
  ASSERT_GT(cheeks.size(), 20);
  const Vec3 litSkin = Brightest(photo, cheeks, 0.6f, 0.9f);
  // Eyes in shadow, narrowed, or so blurred that their white is mixed with the lashes, say nothing
  // of the teeth; then the teeth go by the lit skin, a little brighter, and less colourful than it.
  const bool eyesShowWhite = zq::Luma(eyeWhite) > zq::Luma(litSkin);
  const bool blurred = GetParam().stem().string().ends_with("_blurred");
  const Vec3 cap = eyesShowWhite ? eyeWhite : litSkin;
  fmt::print("eyes show white: {}\n", eyesShowWhite);

  for (const Pose& pose : {Emoji("grin"), Emoji("shock"), StandardPose("jaw")}) {
    stage.Strike(pose);
    const Picture picture = stage.Draw();
    const std::vector<IVec2> mouth = Inside(InnerLips, 1.0f);
    ASSERT_GT(mouth.size(), 20) << pose.name;
    const Vec3 teeth = Brightest(picture, mouth);
    const Vec3 tint = cap / zq::Luma(cap), teethTint = teeth / zq::Luma(teeth);
    if (eyesShowWhite) {
      EXPECT_LE(Noted("teeth to eye white", zq::Luma(teeth) / zq::Luma(eyeWhite)), 1.03)
          << pose.name;
      // Most of the way to the tint of the whites: a neutral white on a warm photo is too far.
      EXPECT_LE(Noted("teeth against the whites' tint", glm::length(teethTint - tint)),
                0.75f * glm::length(tint - 1.0f) + 0.12f)
          << pose.name;
      // Of their hue, and no yellower: yellow that the mouth's shadow dims reads as khaki.
      EXPECT_LE(Noted("teeth yellower than the whites", YellowerThan(teethTint, tint)), 0.02f)
          << pose.name;
    } else {
      // Teeth darker than the skin beside them read as a dull grey row. A blur mixes the few teeth
      // that a gaping mouth shows with the throat, but not the row of a grin.
      const double brightness = Noted("teeth to lit skin", zq::Luma(teeth) / zq::Luma(litSkin));
      EXPECT_GE(brightness, !blurred ? 0.97 : pose.name == "grin" ? 0.85 : 0.55) << pose.name;
      EXPECT_LE(brightness, 1.25) << pose.name;
      if (glm::length(tint - 1.0f) < 0.05f) continue;  // Grey.
      if (blurred && pose.name != "grin") continue;    // The throat's red, blurred in.
      const double colour = Noted("teeth's colour to the skin's",
                                  glm::length(teethTint - 1.0f) / glm::length(tint - 1.0f));
      EXPECT_GE(colour, 0.2) << pose.name;
      EXPECT_LE(colour, 0.9) << pose.name;
    }
  }
}

// A grin bares the upper teeth up to the lip. On a photo whose own smile shows its teeth, the lip
// goes up further than on a shut mouth, and a band of gum between them, its edge dotted with gum
// between the teeth, reads as a denture: the lit part of the opening is teeth, as pink as they are.
TEST_P(Telling, AGrinBaresTeethRatherThanGum) {
  stage.Strike(Emoji("grin"));
  const Picture picture = stage.Draw();
  std::vector<IVec2> mouth = Inside(InnerLips, 1.0f);
  ASSERT_GT(mouth.size(), 20);
  std::ranges::sort(mouth, {}, [&](IVec2 at) { return Luma(picture.At(at.x, at.y)); });
  const std::vector<IVec2> lit(mouth.begin() + mouth.size() / 2, mouth.end());
  const Vec3 teeth = Brightest(picture, mouth);
  const float teethRed = teeth.r / zq::Luma(teeth);
  const auto gum = std::ranges::count_if(lit, [&](IVec2 at) {
    const Rgba8 pixel = picture.At(at.x, at.y);
    return pixel.r / (Luma(pixel) + 1) > teethRed + 0.05f;
  });
  EXPECT_LE(Noted("gum in a grin's lit opening",
                  static_cast<double>(gum) / static_cast<double>(lit.size())),
            0.15);
}

// A grey print of a face has the brightness of the face in colour, inside the mouth as well.
using GreyFace = Telling;

TEST_P(GreyFace, HasTheMouthOfTheFaceInColourInGrey) {
  const auto measure = [&](const Pose& pose) {
    stage.Strike(pose);
    const Picture picture = stage.Draw();
    const std::vector<IVec2> mouth = Inside(InnerLips, 1.0f);
    double throat = 0;
    for (const IVec2& at : DarkerHalf(picture, mouth)) throat += Luma(picture.At(at.x, at.y));
    return std::pair(throat / static_cast<double>(mouth.size() / 2),
                     double(zq::Luma(Brightest(picture, mouth))));
  };
  const std::vector<Pose> poses{StandardPose("jaw"), Emoji("shock"), Emoji("grin")};
  std::vector<std::pair<double, double>> grey;
  for (const Pose& pose : poses) grey.push_back(measure(pose));

  const std::string colour =
      GetParam().stem().string().substr(0, GetParam().stem().string().find("_grey"));
  const std::vector<Path> faces = test::TestFaces();
  stage.Open(*std::ranges::find_if(
      faces, [&](const Path& face) { return face.stem().string() == colour; }));
  for (std::size_t i = 0; i < poses.size(); ++i) {
    const auto [throat, teeth] = measure(poses[i]);
    EXPECT_GE(Noted("grey throat to colour", (grey[i].first + 2) / (throat + 2)), 0.75)
        << poses[i].name;
    EXPECT_GE(Noted("grey teeth to colour", grey[i].second / teeth), 0.92) << poses[i].name;
  }
}

/// The tint of the pixels whose brightness is nearest to `luma`, a third of them: skin in shadow is
/// redder than where it is lit, so a hue is only the same as another at the same brightness.
Vec3 TintAt(const Picture& picture, std::vector<IVec2> pixels, float luma) {
  const auto away = [&](IVec2 at) {
    return std::abs(zq::Luma(zq::ToColor(picture.At(at.x, at.y))) - luma);
  };
  std::ranges::sort(pixels, {}, away);
  pixels.resize(std::max<std::size_t>(1, pixels.size() / 3));
  Vec3 sum(0);
  for (const IVec2& at : pixels) sum += zq::ToColor(picture.At(at.x, at.y));
  return sum / (zq::Luma(sum) + 1e-3f);
}

/// How much like its neighbour below each pixel's difference from the four around it is: about 0
/// for grain, and near 1 where grain was drawn out into streaks from above to below.
double DownwardCorrelation(const Picture& picture, std::span<const IVec2> pixels) {
  const auto detail = [&](int x, int y) {
    const auto luma = [&](int u, int v) { return zq::Luma(zq::ToColor(picture.At(u, v))); };
    return luma(x, y) - (luma(x - 1, y) + luma(x + 1, y) + luma(x, y - 1) + luma(x, y + 1)) / 4;
  };
  double together = 0, alone = 0;
  for (const IVec2& at : pixels) {
    if (at.y + 2 >= picture.height) continue;
    const double here = detail(at.x, at.y);
    together += here * detail(at.x, at.y + 1);
    alone += here * here;
  }
  return alone > 0 ? together / alone : 0;
}

// The tongue rests on the lower lip and shades only the lip below its tip: the chin is too far from
// it, and a shadow there is a grey-green blot under the mouth.
TEST_P(Telling, TheTongueLeavesTheChinUnshaded) {
  constexpr int LowerLip[] = {48, 59, 58, 57, 56, 55, 54};
  for (const Pose& pose : {StandardPose("tongue"), Emoji("tongue")}) {
    Pose keptIn = pose;
    for (Pose::Setting& setting : keptIn.settings) {
      if (setting.handle == "Tongue") setting.value.y = -0.45f;
    }
    stage.Strike(keptIn);
    const Picture in = stage.Draw();
    stage.Strike(pose);
    const Picture out = stage.Draw();
    // From the lower lip's outer edge down by twice its height.
    const Vec2 down = InPicture(57) - InPicture(66);
    std::vector<Vec2> outline;
    for (const int landmark : LowerLip) outline.push_back(InPicture(landmark) + 0.3f * down);
    for (const int landmark : LowerLip | std::views::reverse) {
      outline.push_back(InPicture(landmark) + 2.0f * down);
    }
    const std::vector<IVec2> chin = Inside(outline, 1.0f);
    ASSERT_GT(chin.size(), 20) << pose.name;
    std::vector<double> kept;
    for (const IVec2& at : chin) {
      kept.push_back((Luma(out.At(at.x, at.y)) + 1) / (Luma(in.At(at.x, at.y)) + 1));
    }
    // The darkest tenth, where a shadow would be deepest.
    std::ranges::nth_element(kept, kept.begin() + kept.size() / 10);
    EXPECT_GE(Noted("chin under the tongue", kept[kept.size() / 10]), 0.985) << pose.name;
  }
}

TEST_P(Telling, AClosedLidHasTheColourAndTheGrainOfTheLidSkinAboveTheEye) {
  // The eyes, and the bands of skin above them, up to part of the way to the brows.
  constexpr std::array<std::array<int, 4>, 2> Brows{{{18, 19, 20, 21}, {22, 23, 24, 25}}};
  constexpr float UpToBrow = 0.45f;
  stage.Strike(StandardPose("rest"));
  const Picture rest = stage.Draw();
  std::vector<std::vector<IVec2>> eyes, lids, upperHalves;
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    eyes.push_back(Inside(Eyes[side], 0.5f));
    std::vector<Vec2> band;
    for (int i = 0; i < 4; ++i) band.push_back(InPicture(Eyes[side][i]));
    for (int i = 3; i >= 0; --i) {
      band.push_back(Lerp(InPicture(Eyes[side][i]), InPicture(Brows[side][i]), UpToBrow));
    }
    lids.push_back(Inside(band, 0.5f));
    const Vec2 corner = InPicture(Eyes[side][0]), across = InPicture(Eyes[side][3]) - corner;
    const auto sideOf = [&](Vec2 at) {
      return across.x * (at.y - corner.y) - across.y * (at.x - corner.x) > 0;
    };
    const bool upper = sideOf(InPicture(Eyes[side][1]));
    std::vector<IVec2>& half = upperHalves.emplace_back();
    std::ranges::copy_if(eyes[side], std::back_inserter(half),
                         [&](IVec2 at) { return sideOf(Vec2(at) + 0.5f) == upper; });
  }
  stage.Strike(StandardPose("blink"));
  const Picture blink = stage.Draw();
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    if (eyes[side].size() < 12 || lids[side].size() < 12) continue;
    // A viewer takes the colour of a closed lid for that of the lid's skin above the lashes where
    // it is lit, not for the middle of the skin up to the brow, which may be mostly the crease and
    // the shadow of a low brow or of glasses, redder or greyer: against the lit skin, the lid has
    // much the same hue, which a grey or a greenish lid is far from on skin of any colour.
    const Vec3 tint = Tint(blink, eyes[side]), litTint = Tint(rest, lids[side], 0.6f, 0.9f);
    EXPECT_LE(Noted("cast against the lit lid", glm::length(tint - litTint)), 0.1f) << side;
    // Skin in a little shadow is redder than where it is lit, so a lid darker than the lit skin
    // may have any hue between that skin's and that of the skin above as bright as the lid; but
    // none off the way from one to the other.
    std::vector<Vec3> lid;
    for (const IVec2& at : eyes[side]) lid.push_back(zq::ToColor(blink.At(at.x, at.y)));
    const float lidLuma = zq::Luma(zq::MeanOfRanks(lid, 0.25f, 0.75f));
    const Vec3 shaded = TintAt(rest, lids[side], lidLuma), way = shaded - litTint;
    const float along =
        glm::dot(way, way) > 0
            ? std::clamp(glm::dot(tint - litTint, way) / glm::dot(way, way), 0.0f, 1.0f)
            : 0.0f;
    const Vec3 likeSkin = tint - (litTint + along * way);
    EXPECT_LE(Noted("cast off the skin's hues", glm::length(likeSkin)), 0.08f) << side;
    // Nor is it darker or brighter than the lit skin above, whatever the crease's shadow, the
    // lashes and the frames of glasses there: its upper half, clear of the line of the lashes.
    std::vector<double> closed, above;
    for (const IVec2& at : upperHalves[side]) closed.push_back(Luma(blink.At(at.x, at.y)));
    for (const IVec2& at : lids[side]) above.push_back(Luma(rest.At(at.x, at.y)));
    std::ranges::sort(closed);
    std::ranges::sort(above);
    const double lit = std::accumulate(above.begin() + above.size() / 2,
                                       above.begin() + above.size() * 9 / 10, 0.0) /
                       (above.size() * 9 / 10 - above.size() / 2);
    const double brightness = Noted("lid to the lit skin above", closed[closed.size() / 2] / lit);
    EXPECT_GE(brightness, 0.72) << side;
    EXPECT_LE(brightness, 1.2) << side;
    // A painting has no grain of its own, only the edges of its strokes.
    const double grain = (Grain(blink, eyes[side]) + 0.5) / (Grain(rest, lids[side]) + 0.5);
    EXPECT_LE(Noted("lid grain to skin", grain), 1.6) << side;
    if (!IsPlainPainting()) {
      EXPECT_GE(grain, 0.3) << side;
    }
    // Under a painting's faint grain, the smooth shading of its strokes is alike from row to row.
    if (!GetParam().stem().string().starts_with("painted_")) {
      EXPECT_LE(Noted("streaks", DownwardCorrelation(blink, eyes[side]) -
                                     DownwardCorrelation(rest, lids[side])),
                0.25)
          << side;
    }
  }
}

class NarrowedEye : public Telling {
 protected:
  /// How far the closed lid's layer shows on each side, on average over the vertices that
  /// `shown` picks from those of that layer, in a blink that goes `depth` of the way.
  std::array<double, 2> LidShown(float depth, const std::vector<bool>& shown) {
    Pose blink = StandardPose("blink");
    for (Pose::Setting& setting : blink.settings) setting.value *= depth;
    stage.Strike(blink);
    const std::span<const Vec4> light = Character::GetJustComputedLight();
    std::array<double, 2> sums{}, counts{};
    for (std::size_t vert = 0; vert < shown.size(); ++vert) {
      if (!shown[vert]) continue;
      const int side = headSet.GetBlendshapeVertexPosition(0, static_cast<int>(vert)).x > 0;
      sums[side] += std::clamp(light[vert].z, 0.0f, 1.0f);
      counts[side] += 1;
    }
    return {sums[0] / std::max(counts[0], 1.0), sums[1] / std::max(counts[1], 1.0)};
  }

  /// Brings each eye's lids towards each other by `share` of the opening, as in a squint.
  void NarrowEyes(float share) {
    for (const auto& eye : Eyes) {
      for (const auto& [upper, lower] : {std::pair(eye[1], eye[5]), std::pair(eye[2], eye[4])}) {
        Vec2& top = Head().Landmarks[upper];
        Vec2& bottom = Head().Landmarks[lower];
        const Vec2 gap = bottom - top;
        top += share / 2 * gap;
        bottom -= share / 2 * gap;
      }
    }
    Head().LandmarksSetManually();
    Head().Apply();
  }
};

// An eye narrower than the average one shuts at less of the closing shapes. Shut, it shows all of
// its painted lid all the same: else the photo's lashes and iris show stretched over part of it.
// Half shut, it shows as little as any eye, which keeps the lid's crease and line.
TEST_P(NarrowedEye, ShowsAsMuchOfItsPaintedLidAsAnyEyeShutAsFar) {
  stage.Strike(StandardPose("blink"));
  const std::span<const Vec4> light = Character::GetJustComputedLight();
  std::vector<bool> lid(light.size());
  for (std::size_t vert = 0; vert < light.size(); ++vert) {
    lid[vert] = light[vert].w < 0.5f && light[vert].z > 0.05f;
  }
  const std::array<double, 2> wideShut = LidShown(1, lid), wideHalf = LidShown(0.5f, lid);
  NarrowEyes(0.5f);
  ASSERT_LT(Head().GetLeftEyeMaxWeight(), 0.8f);
  ASSERT_LT(Head().GetRightEyeMaxWeight(), 0.8f);
  const std::array<double, 2> shut = LidShown(1, lid), half = LidShown(0.5f, lid);
  for (int side = 0; side < 2; ++side) {
    EXPECT_GE(Noted("narrowed shut lid shown, to a wide one's", shut[side] / wideShut[side]), 0.95)
        << side;
    const double halfWay = Noted("half way", half[side] / wideHalf[side]);
    EXPECT_GE(halfWay, 0.8) << side;
    EXPECT_LE(halfWay, 1.25) << side;
  }
}

/// What the photo shows of the eyes' whites, and the skin that they are seen beside.
struct PhotoWhites {
  Picture photo;
  Vec3 sclera;
  std::array<Vec3, 2> litSkin;
  std::array<std::vector<IVec2>, 2> skin;
  bool showsWhite;
};

PhotoWhites Telling::SurveyWhites() {
  stage.Strike(StandardPose("rest"));
  scene.SetCharacterVisibility(false);
  PhotoWhites whites{stage.Draw()};
  scene.SetCharacterVisibility(true);
  const Picture& photo = whites.photo;
  // The photo's sclera: the bright end of both openings, short of the glints. Of a narrowed eye, or
  // one behind glasses, it is what is not lid, lashes or iris.
  std::vector<Vec3> openings;
  for (const auto& eye : Eyes) {
    for (const IVec2& at : Inside(eye, 0.0f)) openings.push_back(zq::ToColor(photo.At(at.x, at.y)));
  }
  EXPECT_GT(openings.size(), 12);
  whites.sclera = openings.empty() ? Vec3(1) : zq::MeanOfRanks(openings, 0.88f, 0.97f);
  // The lit skin round each eye, beyond its lids' rims and lashes, up to a third of its width away.
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    std::vector<Vec2> outline;
    for (const int landmark : Eyes[side]) outline.push_back(InPicture(landmark));
    const float width = glm::distance(outline[0], outline[3]);
    std::vector<Vec3> skin;
    for (const IVec2& at : Inside(outline, -width / 3)) {
      if (zq::SignedDistance(Vec2(at) + 0.5f, outline) > 1.5f) {
        skin.push_back(zq::ToColor(photo.At(at.x, at.y)));
        whites.skin[side].push_back(at);
      }
    }
    EXPECT_GT(skin.size(), 10);
    whites.litSkin[side] = skin.empty() ? Vec3(1) : zq::MeanOfRanks(skin, 0.5f, 0.9f);
  }
  // What a narrowed eye shows between its lids may be only their wet rims and lashes, with no white
  // brighter than the skin: that is no sclera, and a white of its colour reads as a sore.
  whites.showsWhite =
      zq::Luma(whites.sclera) > zq::Luma((whites.litSkin[0] + whites.litSkin[1]) / 2.0f);
  fmt::print("the photo's eyes show white: {}\n", whites.showsWhite);
  return whites;
}

TEST_P(Telling, TheWhiteThatALookUpShowsIsThePhotosEyeWhite) {
  const auto [photo, sclera, litSkin, skinAround, showsWhite] = SurveyWhites();
  const Vec3 tint = sclera / zq::Luma(sclera);
  const bool even = IsPlainPainting() && !GetParam().stem().string().ends_with("_blurred");

  for (const Pose& pose :
       {ParsePose("up=LEyeController:0,1.1+REyeController:0,1.1"), Emoji("eyeroll")}) {
    stage.Strike(pose);
    const Picture picture = stage.Draw();
    for (std::size_t side = 0; side < Eyes.size(); ++side) {
      std::vector<Vec3> colors;
      for (const IVec2& at : LowerHalf(Eyes[side], 1.0f)) {
        colors.push_back(zq::ToColor(picture.At(at.x, at.y)));
      }
      if (colors.size() < 12) continue;
      // Its bright half, which leaves out the lashes and the edge of the iris.
      const Vec3 white = zq::MeanOfRanks(colors, 0.5f, 0.95f);
      const Vec3 whiteTint = white / zq::Luma(white);
      if (showsWhite) {
        EXPECT_LE(Noted("revealed white against the sclera's tint", glm::length(whiteTint - tint)),
                  0.07f)
            << pose.name;
        const double brightness =
            Noted("revealed white to the sclera", zq::Luma(white) / zq::Luma(sclera));
        EXPECT_GE(brightness, 0.95) << pose.name;
        EXPECT_LE(brightness, 1.25) << pose.name;
      } else if (const float skinColour =
                     glm::length(litSkin[side] / zq::Luma(litSkin[side]) - 1.0f);
                 skinColour > 0.03f) {
        // A white in the light of the skin around the eye is less colourful than the skin.
        EXPECT_LE(Noted("revealed white's colour to the skin's",
                        glm::length(whiteTint - 1.0f) / skinColour),
                  0.75)
            << pose.name;
      }
      // Nor is any white darker than the lit skin around its eye.
      EXPECT_GE(Noted("revealed white to the lit skin around the eye",
                      zq::Luma(white) / zq::Luma(litSkin[side])),
                0.95)
          << pose.name;
      // A drawing's white is of one hue: a patch of another in it is skin or a lid's line that the
      // eyeball dragged in. A blur mixes the lids into all of a small eye.
      if (!even) continue;
      const auto patch = std::ranges::count_if(colors, [&](Vec3 color) {
        return zq::Luma(color) > 0.75f * zq::Luma(white) &&
               glm::length(color / zq::Luma(color) - whiteTint) > 0.03f;
      });
      EXPECT_LE(Noted("share of the white in a patch", double(patch) / colors.size()), 0.1)
          << pose.name;
    }
  }
}

// Where the photo's eyes show no white, the white that a roll shows is painted in: as smooth as a
// drawing beside the skin, it looks pasted on. Nor does a look aside show any of it under the
// iris, which in such an eye reaches the lower lid.
TEST_P(Telling, AWhiteThatThePhotoHidesHasTheGrainOfTheSkinAndNoneShowsUnderTheIris) {
  const PhotoWhites whites = SurveyWhites();
  if (whites.showsWhite) GTEST_SKIP() << "the photo's eyes show their whites";
  const Picture rest = stage.Draw();
  stage.Strike(Emoji("eyeroll"));
  const Picture rolled = stage.Draw();
  std::array<std::vector<IVec2>, 2> revealed;
  for (std::size_t side = 0; side < Eyes.size(); ++side) revealed[side] = LowerHalf(Eyes[side], 1);
  stage.Strike(StandardPose("look"));
  const Picture look = stage.Draw();
  // Of both eyes together: a few pixels of an eye's iris or lashes more or less move the figure of
  // one eye alone.
  std::vector<IVec2> white = revealed[0], skin = whites.skin[0];
  white.insert(white.end(), revealed[1].begin(), revealed[1].end());
  skin.insert(skin.end(), whites.skin[1].begin(), whites.skin[1].end());
  if (white.size() >= 24) {
    EXPECT_GE(Noted("revealed white's grain to the skin's",
                    Grain(rolled, white) / Grain(whites.photo, skin)),
              0.8);
  }
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    // The band along the lower lid under the iris, as the look shows it: it stays the lid's rim,
    // or the iris, and grows no lighter.
    const auto& eye = Eyes[side];
    const float width = glm::distance(InPicture(eye[0]), InPicture(eye[3]));
    if (width < 24) continue;
    const float irisLuma = 0.35f * zq::Luma(whites.litSkin[side]);
    // The iris's columns: dark all the way down the middle of the opening, clear of the lashes
    // along the lids.
    std::map<int, std::pair<int, int>> columns;  // Dark pixels, and all.
    for (const IVec2& at : Inside(eye, 0.1f * width)) {
      columns[at.x].first += zq::Luma(zq::ToColor(look.At(at.x, at.y))) < irisLuma;
      ++columns[at.x].second;
    }
    std::set<int> underIris;
    for (const auto& [x, dark] : columns) {
      if (dark.first >= 2 && dark.first * 4 >= dark.second * 3) underIris.insert(x);
    }
    std::size_t band = 0, lighter = 0;
    for (const IVec2& at : Inside(eye, -1.0f)) {
      float fromLid = std::numeric_limits<float>::max();
      for (int i = 3; i < 6; ++i) {
        const Vec2 a = InPicture(eye[i]), b = InPicture(eye[(i + 1) % 6]);
        fromLid = std::min(
            fromLid, glm::distance(Vec2(at) + 0.5f, zq::NearestOnSegment(Vec2(at) + 0.5f, a, b)));
      }
      if (fromLid > 0.1f * width || !underIris.contains(at.x)) continue;
      ++band;
      lighter += Luma(look.At(at.x, at.y)) > Luma(rest.At(at.x, at.y)) + 20;
    }
    ASSERT_GT(band, 5);
    EXPECT_LE(Noted("share of the lid's band under the iris that a look lightens",
                    double(lighter) / band),
              0.35);
  }
}

// Lids that all but meet leave a slit narrower than the lashes, in their shadow: the white and the
// iris must not show there in specks of their own colour.
TEST_P(Telling, AnEyeSquintedAlmostShutShowsNoEyeballBetweenItsLids) {
  constexpr std::array<std::array<int, 4>, 2> Brows{{{18, 19, 20, 21}, {22, 23, 24, 25}}};
  for (const Pose& pose : {Emoji("crazy"), Emoji("kiss")}) {
    stage.Strike(pose);
    const Picture squint = stage.Draw();
    for (std::size_t side = 0; side < Eyes.size(); ++side) {
      const auto& eye = Eyes[side];
      const float width = glm::distance(InPicture(eye[0]), InPicture(eye[3]));
      const float gap = std::max(glm::distance(InPicture(eye[1]), InPicture(eye[5])),
                                 glm::distance(InPicture(eye[2]), InPicture(eye[4])));
      // On a small face the slit is a blur of a pixel or two, lashes and all.
      if (gap > 0.15f * width || width < 24) continue;
      // The skin above is what the slit may look like, or the lashes, which are darker: the
      // eyeball stands out from it by its brightness or its hue. What is there too, such as the
      // frames of glasses, is no eyeball.
      std::vector<Vec2> band;
      for (int i = 0; i < 4; ++i) band.push_back(InPicture(eye[i]));
      for (int i = 3; i >= 0; --i) {
        band.push_back(Lerp(InPicture(eye[i]), InPicture(Brows[side][i]), 0.45f));
      }
      const std::vector<IVec2> skin = Inside(band, 0.5f), slit = Inside(eye, -1.5f);
      if (skin.size() < 12) continue;
      const Vec3 tint = Tint(squint, skin);
      std::vector<Vec3> above;
      std::vector<double> lumas;
      for (const IVec2& at : skin) {
        above.push_back(zq::ToColor(squint.At(at.x, at.y)));
        lumas.push_back(Luma(squint.At(at.x, at.y)));
      }
      std::ranges::sort(lumas);
      const double brightest = lumas[lumas.size() * 9 / 10];
      const auto eyeball = std::ranges::count_if(slit, [&](IVec2 at) {
        const Vec3 color = zq::ToColor(squint.At(at.x, at.y));
        const float luma = zq::Luma(color);
        const bool standsOut = Luma(squint.At(at.x, at.y)) > 1.15 * brightest + 4 ||
                               (luma > 0.2f && glm::length(color / luma - tint) > 0.35f);
        return standsOut && std::ranges::none_of(above, [&](const Vec3& other) {
                 return glm::distance(color, other) < 0.1f;
               });
      });
      EXPECT_LE(Noted("eyeball pixels in the slit", double(eyeball) / slit.size()), 0.02)
          << pose.name << " " << side;
    }
  }
}

// Rolled up, the iris goes in under the upper lid, but for its lower part, which shows the more
// the narrower the eye: a look that hides it all, or leaves it where it was, does not read.
TEST_P(Telling, AnEyeRollTurnsTheIrisUpAndLeavesItInSight) {
  stage.Strike(StandardPose("rest"));
  const Picture rest = stage.Draw();
  const Pose roll = Emoji("eyeroll");
  for (const auto& eye : Eyes) {
    // Up, from the middle of the lower lid to the middle of the upper, and the opening's height.
    const Vec2 lower = (InPicture(eye[4]) + InPicture(eye[5])) / 2.0f;
    const Vec2 upper = (InPicture(eye[1]) + InPicture(eye[2])) / 2.0f;
    const float height = glm::distance(lower, upper);
    const Vec2 up = (upper - lower) / height;
    const std::vector<IVec2> opening = Inside(eye, 0.5f);
    if (opening.size() < 12) continue;
    // Darker than half way from the darkest spots to the white: the iris, and its pupil.
    std::vector<Vec3> colors;
    for (const IVec2& at : opening) colors.push_back(zq::ToColor(rest.At(at.x, at.y)));
    const float dark = zq::Luma(zq::MeanOfRanks(colors, 0, 0.1f));
    const float white = zq::Luma(zq::MeanOfRanks(colors, 0.88f, 0.97f));
    const float irisLuma = (dark + white) / 2;
    const auto iris = [&](const Picture& picture, std::span<const IVec2> pixels) {
      double count = 0, rise = 0;
      for (const IVec2& at : pixels) {
        if (zq::Luma(zq::ToColor(picture.At(at.x, at.y))) >= irisLuma) continue;
        ++count;
        rise += glm::dot(Vec2(at) + 0.5f - lower, up);
      }
      return std::pair(count, count > 0 ? rise / count : 0.0);
    };
    const auto [atRest, restHeight] = iris(rest, opening);
    stage.Strike(roll);
    const Picture rolled = stage.Draw();
    const auto [shown, rolledHeight] = iris(rolled, Inside(eye, 0.5f));
    stage.Strike(StandardPose("rest"));
    ASSERT_GT(atRest, 3);
    EXPECT_GE(Noted("iris in sight in the roll to at rest", shown / atRest), 0.45);
    EXPECT_GE(Noted("iris's rise in heights of the opening", (rolledHeight - restHeight) / height),
              0.12);
  }
}

/// The spread of the photo's blur, in pixels of the picture, from the lips' outer edges at `at`,
/// `reach` pixels up and down, which EdgeWidth finds 2.5 times as wide.
double PhotoSpread(const Picture& photo, std::span<const std::pair<Vec2, int>> edges) {
  double sum = 0;
  for (const auto& [at, reach] : edges) sum += EdgeWidth(photo, at, reach) / 2.5;
  return sum / static_cast<double>(edges.size());
}

/// How much of a thin line's darkness a Gaussian of `spread` leaves at its middle, for a line
/// `width` wide.
double PeakOfBlurredLine(double width, double spread) {
  return std::erf(width / (2 * std::sqrt(2.0) * std::max(spread, 1e-3)));
}

// Blurred, the lashes of a shut eye are a soft band darker than the lid, in its hue: the blur
// mixes them with the lid, not into a grey of their own, and no darker than a Gaussian of the
// photo's blur leaves a line of the darkest lashes a pixel wide.
TEST_P(BlurredFace, AShutLidShowsItsLashesAsASoftBandOfItsOwnHue) {
  stage.Strike(StandardPose("rest"));
  scene.SetCharacterVisibility(false);
  std::vector<std::pair<Vec2, int>> lips;
  for (const auto& [edge, across] : {std::pair{51, 62}, {57, 66}}) {
    const float apart = glm::distance(InPicture(edge), InPicture(across));
    lips.emplace_back(InPicture(edge), std::max(2, int(0.6f * apart)));
  }
  const double spread = Noted("photo's blur", PhotoSpread(stage.Draw(), lips));
  scene.SetCharacterVisibility(true);
  std::vector<std::vector<IVec2>> eyes;
  for (const auto& eye : Eyes) eyes.push_back(Inside(eye, -1.0f));
  stage.Strike(StandardPose("blink"));
  const Picture blink = stage.Draw();
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    std::vector<IVec2> lid = eyes[side];
    ASSERT_GT(lid.size(), 12) << side;
    std::ranges::sort(lid, {}, [&](IVec2 at) { return Luma(blink.At(at.x, at.y)); });
    const std::vector<IVec2> band(lid.begin(), lid.begin() + lid.size() / 5);
    const std::vector<IVec2> skin(lid.begin() + lid.size() / 2, lid.end());
    const auto lumaOf = [&](std::span<const IVec2> pixels) {
      double sum = 0;
      for (const IVec2& at : pixels) sum += Luma(blink.At(at.x, at.y));
      return sum / pixels.size();
    };
    // A painting has no glasses, whose frames are the darkest of a photo's shut eye.
    if (IsPlainPainting()) {
      EXPECT_LE(Noted("lash band's hue against the lid's",
                      glm::length(Tint(blink, band) - Tint(blink, skin))),
                0.03f)
          << side;
    }
    const double darkness = 1 - Luma(blink.At(lid.front().x, lid.front().y)) / lumaOf(skin);
    EXPECT_LE(
        Noted("lash band's darkness to a blurred line's", darkness / PeakOfBlurredLine(1, spread)),
        0.95)
        << side;
  }
}

// A wink on a small or blurred face shuts to a slit narrower than a pixel, as soft as the photo's
// own edges: the lashes' shadow in it must not end in a crisp dash. Of a photo, the frames of
// glasses or the lid's own edge can be steeper than any step about the open eye.
using BlurredPainting = Telling;

TEST_P(BlurredPainting, AWinkLeavesNoSlitSharperThanThePhotosEdges) {
  const auto steepest = [&](const Picture& picture, const std::array<int, 6>& eye) {
    // Down each column of the middle of the eye, from above its top to below its bottom.
    const Vec2 a = InPicture(eye[0]), b = InPicture(eye[3]);
    float top = std::numeric_limits<float>::max(), bottom = -top;
    for (const int lid : {eye[1], eye[2], eye[4], eye[5]}) {
      top = std::min(top, InPicture(lid).y - 3);
      bottom = std::max(bottom, InPicture(lid).y + 3);
    }
    double most = 0;
    for (float x = Lerp(a.x, b.x, 0.25f); x < Lerp(a.x, b.x, 0.75f); x += 1) {
      for (float y = top; y < bottom; y += 1) {
        most = std::max(most, std::abs(Luma(picture.At(int(x), int(y) + 1)) -
                                       Luma(picture.At(int(x), int(y)))));
      }
    }
    return most;
  };
  // At rest the head is the photo.
  stage.Strike(StandardPose("rest"));
  const Picture photo = stage.Draw();
  std::array<double, 2> edges;
  for (std::size_t side = 0; side < Eyes.size(); ++side) edges[side] = steepest(photo, Eyes[side]);
  stage.Strike(Emoji("crazy"));
  const Picture wink = stage.Draw();
  for (std::size_t side = 0; side < Eyes.size(); ++side) {
    const auto& eye = Eyes[side];
    const float width = glm::distance(InPicture(eye[0]), InPicture(eye[3]));
    const float gap = std::max(glm::distance(InPicture(eye[1]), InPicture(eye[5])),
                               glm::distance(InPicture(eye[2]), InPicture(eye[4])));
    if (gap > 0.15f * width) continue;
    EXPECT_LE(
        Noted("wink slit's steepest step to the photo's", steepest(wink, eye) / (edges[side] + 1)),
        1.4)
        << side;
  }
}

// A drawing's eyeliner runs on out of the outer corner, where the lids do not move: a closed lid
// that covers only part of it leaves a dot of it behind.
using PaintedFace = Telling;

TEST_P(PaintedFace, AClosedLidLeavesNoSpeckBeyondTheCorners) {
  stage.Strike(StandardPose("rest"));
  std::vector<std::array<Vec2, 6>> outlines;
  for (const auto& eye : Eyes) {
    std::array<Vec2, 6>& outline = outlines.emplace_back();
    std::ranges::transform(eye, outline.begin(), [&](int landmark) { return InPicture(landmark); });
  }
  stage.Strike(StandardPose("blink"));
  const Picture blink = stage.Draw();
  for (const auto& outline : outlines) {
    // Beyond either corner, up to a third of the eye's width away, against the skin around.
    const std::vector<IVec2> pixels = BeyondEnds(outline[0], outline[3], 1.5f, 1 / 3.0f, 1 / 6.0f);
    ASSERT_GT(pixels.size(), 20);
    std::vector<double> lumas;
    for (const IVec2& at : pixels) lumas.push_back(Luma(blink.At(at.x, at.y)));
    std::ranges::sort(lumas);
    const double skin = lumas[lumas.size() / 2];
    const auto dark = std::ranges::count_if(lumas, [&](double luma) { return luma < 0.6 * skin; });
    EXPECT_EQ(Noted("dark pixels beyond the corners", double(dark)), 0);
  }
}

// A drawing's line between shut lips belongs to neither lip: as they part it must not stay on their
// edges as a dark rim round the open mouth.
TEST_P(PaintedFace, PartedLipsKeepNoRimOfTheLineBetweenThem) {
  // Round the lips, and round their parting, by all the landmarks that follow the edges.
  constexpr int OuterLips[] = {48, 113, 49, 114, 50, 115, 51, 116, 52, 117, 53, 118,
                               54, 136, 55, 135, 56, 134, 57, 133, 58, 132, 59, 131};
  constexpr int Parting[] = {48, 119, 109, 120, 61, 121, 62, 122, 63, 123, 111, 124,
                             54, 130, 112, 129, 65, 128, 66, 127, 67, 126, 110, 125};
  const auto lips = [&] {
    std::vector<IVec2> band;
    std::vector<Vec2> inner;
    for (const int landmark : Parting) inner.push_back(InPicture(landmark));
    for (const IVec2& at : Inside(OuterLips, 0.5f)) {
      if (zq::SignedDistance(Vec2(at) + 0.5f, inner) > 0.5f) band.push_back(at);
    }
    return band;
  };
  stage.Strike(StandardPose("rest"));
  const Picture rest = stage.Draw();
  std::vector<double> lumas;
  for (const IVec2& at : lips()) lumas.push_back(Luma(rest.At(at.x, at.y)));
  ASSERT_GT(lumas.size(), 20);
  std::ranges::nth_element(lumas, lumas.begin() + lumas.size() / 2);
  const double lip = lumas[lumas.size() / 2];

  for (const Pose& pose : {StandardPose("jaw"), Emoji("shock")}) {
    stage.Strike(pose);
    const Picture open = stage.Draw();
    const std::vector<IVec2> band = lips();
    ASSERT_GT(band.size(), 20) << pose.name;
    const auto dark = std::ranges::count_if(
        band, [&](IVec2 at) { return Luma(open.At(at.x, at.y)) < 0.7 * lip; });
    EXPECT_LE(Noted("dark share of the parted lips", double(dark) / band.size()), 0.03)
        << pose.name;
  }
}

// Film, canvas and an enlarged photo have grain in specks of more than a pixel, which the skin
// beside the mouth shows and the teeth must show as strongly, or they look cut out of another
// picture. Fitted as the same face without that grain, every pose differs from that face's by the
// grain alone: on the teeth as much as on the cheek, in single pixels and in squares of two.
using CoarseGrainedFace = Telling;

TEST_P(CoarseGrainedFace, HasTeethOfTheGrainOfTheSkin) {
  constexpr int Cheek[] = {1, 2, 3, 48, 31, 40};
  const std::vector<Pose> poses{Emoji("grin"), Emoji("shock")};
  const auto drawAll = [&] {
    std::vector<Picture> pictures;
    for (const Pose& pose : poses) {
      stage.Strike(pose);
      pictures.push_back(stage.Draw());
    }
    return pictures;
  };
  const std::vector<Picture> grainy = drawAll();
  const auto landmarks = Head().Landmarks;
  stage.Open(AssetPath("portraits/painted_sunny.png"));
  Head().Landmarks = landmarks;
  Head().LandmarksSetManually();
  Head().Apply();
  const std::vector<Picture> plain = drawAll();

  for (std::size_t i = 0; i < poses.size(); ++i) {
    stage.Strike(poses[i]);
    std::vector<IVec2> mouth = Inside(InnerLips, 1.5f);
    std::ranges::sort(mouth, {}, [&](IVec2 at) { return Luma(plain[i].At(at.x, at.y)); });
    const std::vector<IVec2> teeth(mouth.begin() + mouth.size() / 2, mouth.end());
    ASSERT_GT(teeth.size(), 50) << poses[i].name;
    Picture grain(plain[i].width, plain[i].height);
    for (int y = 0; y < grain.height; ++y) {
      for (int x = 0; x < grain.width; ++x) {
        const double apart = Luma(grainy[i].At(x, y)) - Luma(plain[i].At(x, y));
        const auto level = static_cast<std::uint8_t>(std::clamp(128 + apart, 0.0, 255.0) + 0.5);
        grain.At(x, y) = {level, level, level, 255};
      }
    }
    for (const int size : {1, 2}) {
      const double ratio = Detail(grain, teeth, size) / Detail(grain, Inside(Cheek, 1.5f), size);
      EXPECT_GE(
          Noted(fmt::format("grain of the teeth to the cheek's, in squares of {}", size), ratio),
          0.45)
          << poses[i].name;
      EXPECT_LE(ratio, 1.5) << poses[i].name;
    }
  }
}

// A photo's mouth open wider than its teeth are long would stretch them into the opening, so that
// a mouth that opens from its closing shows a tall band of gum with the teeth's tips below it: the
// teeth follow the closing. Then a smile or a grin bares as much of them as on the same face
// painted with its mouth shut.
using WideOpenMouth = Telling;

TEST_P(WideOpenMouth, BaresTheTeethOfAShutMouth) {
  const std::vector<Pose> poses{Emoji("grin"), StandardPose("smile")};
  // The share of the opening that is as bright as teeth, not gum nor the tips of teeth in the dark.
  const auto teethShown = [&] {
    std::vector<double> shares;
    for (const Pose& pose : poses) {
      stage.Strike(pose);
      const Picture picture = stage.Draw();
      const std::vector<IVec2> mouth = Inside(InnerLips, 1.0f);
      const double bright = 0.8 * zq::Luma(Brightest(picture, mouth));
      const auto teeth = std::ranges::count_if(
          mouth, [&](IVec2 at) { return Luma(picture.At(at.x, at.y)) >= bright; });
      shares.push_back(static_cast<double>(teeth) / static_cast<double>(mouth.size()));
    }
    return shares;
  };
  const std::vector<double> open = teethShown();
  stage.Open(AssetPath("portraits/painted_sunny.png"));
  const std::vector<double> shut = teethShown();
  for (std::size_t i = 0; i < poses.size(); ++i) {
    EXPECT_GE(Noted("teeth bared against a shut mouth's", open[i] / shut[i]), 0.75)
        << poses[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, Telling, testing::ValuesIn(test::TestFaces()), FaceName);
INSTANTIATE_TEST_SUITE_P(
    Faces, CoarseGrainedFace,
    testing::Values(AssetPath("portraits/faces/painted_sunny_coarse_grain.png")), FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, NarrowedEye,
                         testing::Values(AssetPath("portraits/astronaut.png"),
                                         AssetPath("portraits/faces/painted_robin_cool.png")),
                         FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, WideOpenMouth,
                         testing::Values(AssetPath("portraits/faces/painted_sunny_open_mouth.png")),
                         FaceName);

/// The test faces whose file name passes `keep`.
std::vector<Path> FacesWhere(bool (*keep)(std::string_view name)) {
  std::vector<Path> faces = test::TestFaces();
  std::erase_if(faces, [&](const Path& face) { return !keep(face.stem().string()); });
  return faces;
}

bool IsBlurred(std::string_view name) { return name.ends_with("_blurred"); }
bool IsGrey(std::string_view name) { return name.ends_with("_grey_grain"); }
bool IsPainted(std::string_view name) { return name.starts_with("painted_"); }
bool IsBlurredPhoto(std::string_view name) { return IsBlurred(name) && !IsPainted(name); }
bool IsBlurredPainting(std::string_view name) { return IsBlurred(name) && IsPainted(name); }

INSTANTIATE_TEST_SUITE_P(Faces, BlurredFace, testing::ValuesIn(FacesWhere(IsBlurred)), FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, BlurredPhoto, testing::ValuesIn(FacesWhere(IsBlurredPhoto)),
                         FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, BlurredPainting, testing::ValuesIn(FacesWhere(IsBlurredPainting)),
                         FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, GreyFace, testing::ValuesIn(FacesWhere(IsGrey)), FaceName);
INSTANTIATE_TEST_SUITE_P(Faces, PaintedFace, testing::ValuesIn(FacesWhere(IsPainted)), FaceName);

}  // namespace

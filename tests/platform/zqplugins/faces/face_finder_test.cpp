/*
 * Runs the face search on real portraits and on pictures made from them by moving, turning or
 * shrinking their pixels. The fixture points the library at the models and loads them before each
 * test. Find then searches a whole picture for several faces, while FindIn looks for one face in a
 * rectangle and keeps its landmarks in `found` for the next call. Faces are checked by their
 * number, 68 points each, and by where the tip of the nose lies.
 */
#include "platform/zqplugins/faces/face_finder.h"

#include <fstream>

#include "platform/base/package.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace zq {
namespace {

using test::IsNear;
constexpr int Points = 68;
constexpr int NoseTip = 30;
constexpr FaceSearchSize AsItIs{.maxRez = 600};
/// In the first portrait.
const Vec2 Nose(268, 237);

FacePicture View(const Picture& picture) { return {picture.pixels, picture.width, picture.height}; }

/// The picture whose pixel at each place is that of `source` at `from(place)`; grey outside it.
Picture Remapped(const Picture& source, IVec2 size, auto from) {
  Picture picture(size.x, size.y, {128, 128, 128, 255});
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const IVec2 at = from(IVec2(x, y));
      if (Rect::FromCorners({}, source.Size()).Contains(at))
        picture.At(x, y) = source.At(at.x, at.y);
    }
  }
  return picture;
}

class FaceFinder : public testing::Test {
 protected:
  // The folder has to be set before loading, and both are repeated for each test because one of
  // them leaves the library pointed at damaged models.
  void SetUp() override {
    DlibInit(AssetFolder());
    ASSERT_TRUE(DlibLoadData());
  }

  std::vector<Vec2> Find(const FacePicture& picture, FaceSearchSize size = AsItIs, int most = 4) {
    // The buffer has room for `most` faces. The search answers how many it found, and the rest is
    // cut off, so the size of the result divided by 68 is the number of faces.
    std::vector<Vec2> points(most * Points);
    points.resize(DlibFindFaces(picture, size, most, points, NoScheduler) * Points);
    return points;
  }

  bool FindIn(const Picture& picture, FaceRect rect, bool cached = false) {
    return DlibFindFaceRect(View(picture), rect, AsItIs, cached, found, NoScheduler);
  }

  const Picture portrait = test::LoadPortrait();
  std::vector<Vec2> found = std::vector<Vec2>(Points);
};

TEST_F(FaceFinder, AnswersInPixelsOfTheUprightPictureHoweverItIsStored) {
  const std::vector<Vec2> face = Find(View(portrait));
  ASSERT_EQ(face.size(), Points);
  EXPECT_THAT(face[NoseTip], IsNear(Nose, 6));
  // These are the outer corners of the two eyes. Their order from left to right would be reversed
  // in a mirrored answer.
  EXPECT_LT(face[36].x, face[45].x);

  const IVec2 last = portrait.Size() - 1;
  // The first stored pixel is the last of the portrait, so rows and columns both run backwards.
  // The flags undo this, and as the upright pixels are the same, the points must be equal and not
  // just near.
  const Picture upsideDown =
      Remapped(portrait, portrait.Size(), [&](IVec2 at) { return last - at; });
  FacePicture flipped = View(upsideDown);
  flipped.flipX = true;
  flipped.flipY = false;
  EXPECT_EQ(Find(flipped), face);

  // Stored pixel (0, 0) is the bottom left one of the portrait, whose left column becomes the top
  // row: a quarter turn clockwise.
  const Picture onItsSide = Remapped(portrait, {portrait.height, portrait.width},
                                     [&](IVec2 at) { return IVec2(at.y, last.y - at.x); });
  FacePicture turned = View(onItsSide);
  turned.rotateRight = true;
  EXPECT_EQ(Find(turned), face);
}

TEST_F(FaceFinder, EnlargesSmallFacesWithinItsLimitAndStopsAtTheMostAskedFor) {
  // Three portraits in a row, whose faces are 40 pixels wide.
  const Picture row =
      Remapped(portrait, {3 * 120, 140}, [](IVec2 at) { return Vec2(at.x % 120, at.y) * 4.27f; });
  // The row is 360 pixels wide, so a limit of 1280 leaves room to enlarge it about 3.5 times,
  // while the limit of 360 below leaves none.
  EXPECT_EQ(Find(View(row), {.maxRez = 1280}).size(), 3 * Points);
  EXPECT_EQ(Find(View(row), {.maxRez = 1280}, 2).size(), 2 * Points);
  EXPECT_TRUE(Find(View(row), {.maxRez = 360}).empty());
}

TEST_F(FaceFinder, IsNotTakenInByTheAstronautsBadge) {
  const Picture astronaut = test::LoadPortrait(1);
  for (const int maxRez : {512, 1024, 1280}) {
    // Exactly one face: the real one is not missed, and nothing else is taken for a second.
    EXPECT_EQ(Find(View(astronaut), {.maxRez = maxRez}).size(), Points) << maxRez;
  }
}

TEST_F(FaceFinder, FindsNothingWhereThereIsNothing) {
  for (const IVec2& size : {IVec2(200, 200), IVec2(1, 1), IVec2(3, 900), IVec2(0, 0)}) {
    EXPECT_TRUE(Find(View(test::Lopsided(size.x, size.y))).empty());
  }
  // `found` holds the points of one face, too few for the two asked for. The next line claims a
  // picture one column wider than its pixels.
  EXPECT_THROW(DlibFindFaces(View(portrait), AsItIs, 2, found, NoScheduler), std::out_of_range);
  EXPECT_THROW(Find({portrait.pixels, portrait.width + 1, portrait.height}), std::out_of_range);
}

TEST_F(FaceFinder, SearchesOnlyTheRectangleAndThenFollowsTheFace) {
  // This part of the portrait lies below the face, and its lower edge is far outside the picture.
  const FaceRect uniform{0, 380, 512, 9999};
  EXPECT_FALSE(FindIn(portrait, uniform));
  EXPECT_FALSE(FindIn(portrait, uniform, true));
  ASSERT_TRUE(FindIn(portrait, {120, -50, 420, 380}));
  EXPECT_THAT(found[NoseTip], IsNear(Nose, 6));

  for (int shift = 15; shift <= 120; shift += 15) {
    const Picture moved =
        Remapped(portrait, portrait.Size(), [&](IVec2 at) { return at - IVec2(shift, 0); });
    // The rectangle still holds no face, so success depends on the points of the call before. The
    // face moves 15 pixels at a time, and every step has to succeed for the next to start close
    // enough.
    ASSERT_TRUE(FindIn(moved, uniform, true));
    EXPECT_THAT(found[NoseTip], IsNear(Nose + Vec2(shift, 0), 6));
  }
  EXPECT_FALSE(FindIn(test::Lopsided(200, 200), {0, 0, 200, 200}, true));
}

TEST_F(FaceFinder, RefusesADamagedModel) {
  namespace fs = std::filesystem;
  const std::function<void(const Path&)> damages[] = {
      [](const Path& folder) { fs::resize_file(folder / LandmarkModelFile, 1000); },
      [](const Path& folder) { fs::resize_file(folder / DetectorModelFile, 1000); },
      [](const Path& folder) {
        // An fstream opens for reading and writing by default, which keeps the rest of the file.
        // Its size is unchanged, so the damage shows in the contents alone.
        std::fstream(folder / LandmarkModelFile).seekp(600) << std::string(100, '\xff');
      }};
  for (const auto& damage : damages) {
    const test::TempFolder folder;
    for (const char* file : {LandmarkModelFile, DetectorModelFile})
      fs::copy(AssetPath(file), folder / file);
    damage(folder.Root());
    DlibInit(folder.Root());
    EXPECT_FALSE(DlibLoadData());
    EXPECT_TRUE(Find(View(portrait)).empty());
  }
}

}  // namespace
}  // namespace zq

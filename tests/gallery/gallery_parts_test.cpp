/*
 * Checks the parts of the gallery that need no screen: the layout of tiles in rows, the timing of
 * moving thumbnails, the reading of colours, the shortening of counts, the record of what was
 * viewed and the order of the featured rows. Most tests pass plain values to a function and
 * compare the result. The view queue is the exception: it keeps its state in a file, so its tests
 * write that file first, build a queue on it and then read the file back.
 */
#include <fstream>

#include <gmock/gmock.h>

#include "core/long_time.h"
#include "gallery/featured_order.h"
#include "gallery/gallery_layout.h"
#include "gallery/gallery_stats.h"
#include "gallery/gallery_tile.h"
#include "gallery/view_queue.h"
#include "platform/base/files.h"
#include "tests/support/temp_folder.h"

namespace {

using gallery::GridMetrics;
using gallery::LayOutTiles;
using testing::ElementsAre;

// The layout

TEST(GalleryLayout, RowsFillTheWidthWithGapsAndTheLastOneIsNotStretched) {
  // At a row height of 100 each 400 by 200 tile is 200 wide. Four of them and five gaps of 10 must
  // share 700, which leaves 650 for the tiles, or 162.5 each, so the row gets lower than 100.
  const GridMetrics metrics{.width = 700, .rowHeight = 100, .gap = 10};
  // 200 + 200 + 200 + 200 passes 700 at the fourth; the fifth is alone in the last row.
  const std::vector<Vec2> sizes(5, Vec2(400, 200));
  const auto layout = LayOutTiles(sizes, metrics);
  ASSERT_EQ(layout.rows.size(), 2u);
  EXPECT_EQ(layout.rows[0].tileCount, 4);
  const Rect first = layout.tiles[0].rect, fourth = layout.tiles[3].rect;
  EXPECT_FLOAT_EQ(first.x, 10);
  EXPECT_FLOAT_EQ(fourth.x + fourth.width, 690) << "A gap on either side";
  EXPECT_FLOAT_EQ(layout.tiles[1].rect.x - (first.x + first.width), 10);
  EXPECT_FLOAT_EQ(first.height, layout.rows[0].height);

  const Rect last = layout.tiles[4].rect;
  // A row that is not full keeps its scale: the lone tile is 95 high and about 190 wide, far from
  // the 665 that filling the row would take.
  EXPECT_LT(last.width, 700 * 0.95f);
  EXPECT_FLOAT_EQ(last.height, 95) << "At most 0.95 of its height";
  EXPECT_LT(last.y + last.height, first.y) << "Below the first row";
  // Positions run downwards into negative y, so the sign is turned and one gap is added below the
  // last tile.
  EXPECT_FLOAT_EQ(layout.height, -(last.y) + 10);
}

// The comparison is strict. Three tiles make 600, which does not pass 600, so the row takes a
// fourth and closes at 800.
TEST(GalleryLayout, ARowThatIsExactlyFullStaysOpen) {
  const GridMetrics metrics{.width = 600, .rowHeight = 100, .gap = 10};
  const std::vector<Vec2> sizes{{200, 100}, {200, 100}, {200, 100}, {200, 100}};
  const auto layout = LayOutTiles(sizes, metrics);
  EXPECT_EQ(layout.rows[0].tileCount, 4) << "600 does not pass 600; the fourth closes the row";
}

TEST(GalleryLayout, ATilesLabelStripLeavesItsPictureItsShape) {
  const GridMetrics metrics{.width = 700, .rowHeight = 100, .gap = 10};
  // A row of four squares, scaled down to fit; one tile without labels.
  const std::vector<Vec2> sizes(4, Vec2(300, 300));
  const std::vector<float> strips{44, 44, 0, 44};
  const auto layout = LayOutTiles(sizes, metrics, strips);
  // The strip adds to a tile's height and takes no part in the picture's scaling. The third tile
  // has none, so its height equals its width, and it still hangs from the same top as its
  // neighbours.
  for (int i = 0; i < 4; ++i) {
    const Rect tile = layout.tiles[i].rect;
    EXPECT_FLOAT_EQ(tile.height - strips[i], tile.width) << "The picture above the strip is square";
    EXPECT_FLOAT_EQ(tile.y + tile.height, layout.rows[0].top) << "Tiles hang from the row's top";
  }
  EXPECT_FLOAT_EQ(layout.rows[0].height, layout.tiles[0].rect.height) << "As high as its tallest";
}

TEST(GalleryLayout, TheFeaturedGalleryHasRoomAroundItsTopRow) {
  // Seven squares of 100 make exactly 700, so the eighth closes the first row and four are left
  // for a second one, which the last check needs.
  const std::vector<Vec2> sizes(12, Vec2(300, 300));
  const auto plain = LayOutTiles(sizes, {.width = 700, .rowHeight = 100, .gap = 10});
  const auto featured =
      LayOutTiles(sizes, {.width = 700, .rowHeight = 100, .gap = 10, .firstRowGap = 8});
  EXPECT_FLOAT_EQ(featured.rows[0].top, plain.rows[0].top - 8);
  // The gap of 8 lies above and below the first row, so the second row moves down by twice as
  // much.
  EXPECT_FLOAT_EQ(featured.rows[1].top, plain.rows[1].top - 16);
}

// Moving thumbnails and colours from the rows of other users

TEST(GalleryTile, FrameTimesThatAreNotFiniteAndPositiveStayOnTheFirstFrame) {
  constexpr float Inf = std::numeric_limits<float>::infinity();
  // Dividing by such a time gives no number that could be turned into a frame index, so both
  // functions have to catch it beforehand.
  for (const float dt : {0.0f, -0.1f, std::nanf(""), Inf, -Inf}) {
    EXPECT_EQ(gallery::AnimFrameAt(5, dt, 10), 0) << dt;
    EXPECT_EQ(gallery::AdvanceAnimTime(5, 0.1f, dt, 10), 0) << dt;
  }
}

TEST(GalleryTile, TheLoopWrapsWithoutStepping) {
  // 0.25 / 0.1 is 2.5, which lies within frame 2.
  EXPECT_EQ(gallery::AnimFrameAt(0.25f, 0.1f, 10), 2);
  // 0.95 and a step of 0.1 make 1.05; ten frames of 0.1 last 1, so 0.05 remains.
  EXPECT_NEAR(gallery::AdvanceAnimTime(0.95f, 0.1f, 0.1f, 10), 0.05f, 1e-5f);
  // A frame time so small that subtracting the period would take for ever.
  const float tiny = 1e-30f;
  const float time = gallery::AdvanceAnimTime(1e6f, 1, tiny, 3);
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 3 * tiny);
  // The quotient of about 1e31 is far beyond an int, so it has to be limited to the last frame
  // before it is converted.
  EXPECT_EQ(gallery::AnimFrameAt(1e30f, 0.1f, 10), 9) << "A huge time still names a frame";
}

TEST(GalleryTile, ColoursAreReadAsOnTheWeb) {
  using gallery::ParseHtmlColor;
  EXPECT_EQ(ParseHtmlColor("#fff"), Color(1, 1, 1, 1));
  // The fourth pair of digits is the alpha: hex 80 is 128 of 255.
  EXPECT_EQ(ParseHtmlColor("#FF000080"), Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(ParseHtmlColor("red"), Color(1, 0, 0, 1));
  // Refused are a wrong number of digits, a digit that is not hexadecimal, a missing "#" and a
  // notation that is not supported.
  for (const char* bad : {"", "#", "#12", "#12345", "#gggggg", "fff", "#ffffffffff", "url(x)"}) {
    EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
  }
}

// Counts

TEST(GalleryStats, CountsGetShorterOnlyPastAThousandOfEachUnit) {
  // The unit changes only above its limit, so 1000 stays whole. 999'999 is 999.999 thousands,
  // which rounds to 1000.0K, and a million exactly is still counted in thousands. A negative count
  // shows as 0.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5, "0"},
      {0, "0"},
      {1000, "1000"},
      {1001, "1.0K"},
      {999'999, "1000.0K"},
      {1'000'000, "1000.0K"},
      {1'000'001, "1.0M"},
      {2'500'000'000, "2.5B"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(FormatNumberString(number), text) << number;
}

// What was seen

class ViewQueues : public testing::Test {
 protected:
  static constexpr std::int64_t Hour = 3'600'000;

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a queue opens the file.
  void Write(const std::string& text) { std::ofstream(path) << text; }
  std::string Read() const { return std::string(ReadTextFile(path).value_or("")); }

  test::TempFolder folder;
  Path path = folder / "views.vq";
  // Taken once per test, so that the times written and the times asked about have the same base.
  std::int64_t now = QV::LongTime::GetNow();
};

TEST_F(ViewQueues, TheLastLineOfAKeyCountsAndTheFileIsCompacted) {
  // A key may hold commas, so the time is what follows the last one. The second "a,b" line wins
  // although its time is the earlier. The line of 13 hours ago is outside the window of 12, and
  // "12x" is no number.
  Write(fmt::format("a,b,{}\nnocomma\n\nold,{}\na,b,{}\nbad,12x\n", now - 1000, now - 13 * Hour,
                    now - 5000));
  QV::ViewQueue queue(path, 12 * Hour);
  EXPECT_FALSE(queue.IsViewed("a,b", now - 4000)) << "Seen before it changed";
  EXPECT_TRUE(queue.IsViewed("a,b", now - 6000));
  EXPECT_EQ(Read(), fmt::format("a,b,{}\n", now - 5000));
  // Lines older than the window are dropped, so their absence proves nothing; a scene that last
  // changed before it counts as seen.
  EXPECT_TRUE(queue.IsViewed("never", now - 13 * Hour)) << "Older than the window";
  EXPECT_FALSE(queue.IsViewed("never", now));
}

TEST_F(ViewQueues, AViewIsAppendedAndAResetDeletesTheFile) {
  QV::ViewQueue queue(path, Hour);
  EXPECT_FALSE(std::filesystem::exists(path));
  queue.Viewed("scene");
  EXPECT_TRUE(queue.IsViewed("scene", now));
  // A second queue on the same path knows the view only from the file.
  EXPECT_TRUE(QV::ViewQueue(path, Hour).IsViewed("scene", now)) << "It lasts";
  // A key with a line break would split its record in two, so it must not reach the file.
  queue.Viewed("line\nbreak");
  EXPECT_THAT(Read(), testing::Not(testing::HasSubstr("break")));
  queue.Reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(queue.IsViewed("scene", now));
}

}  // namespace

namespace {

// The featured gallery in the first hour

QV::SceneRow Row(std::string sceneId, std::string link = {}, std::int64_t time = 0,
                 bool rotation = false) {
  // The rotation flag marks the rows that belong to the top row; the tests that leave it false
  // make category tiles.
  auto row = std::make_shared<QV::SceneQueryItem>();
  row->SceneId = std::move(sceneId);
  row->TileLink = std::move(link);
  row->AddRotTimeUTC = time;
  row->isRotationScene = rotation;
  return row;
}

std::vector<std::string> Names(const QV::SceneRows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows)
    names.push_back(row->TileLink.empty() ? row->SceneId : row->TileLink);
  return names;
}

TEST(FeaturedOrder, TheExperimentsFavouritesLeadAndTakeTheTimesOfThePlacesTheyTake) {
  const QV::SceneRows rows{Row("a", "", 10, true), Row("b", "", 20, true), Row("c", "", 30, true),
                           Row("x", "#cats", 1),   Row("y", "$how to", 2), Row("z", "#dogs", 3)};
  const QV::SceneRows catsAll{Row("p", "#pets"), Row("q", "#dogs"), Row("r", "#pets")};
  const std::vector<std::string> lead{"c", "missing", "a"}, cats{"#dogs", "#pets"};
  // "missing" names no row and is skipped, and "b", which is not ranked, follows the ranked ones.
  // "#dogs" and "#pets" come in their ranking, "#pets" from catsAll alone. "#cats" is not ranked
  // and drops out, while the catSkip link stays, behind them.
  const auto order = gallery::OrderFeatured(
      rows, {.lead = lead, .cats = cats, .catsAll = catsAll, .catSkip = "$how to"});
  EXPECT_THAT(Names(order.rows), ElementsAre("c", "a", "b", "#dogs", "#pets", "$how to"));
  // The places carry the times 10, 20 and 30 in turn, so "c" gives up its own 30 for the 10 of the
  // place it now has.
  EXPECT_EQ(order.rows[0]->AddRotTimeUTC, 10) << "The first place's time";
  EXPECT_EQ(order.rows[3]->AddRotTimeUTC, 1);
  EXPECT_EQ(order.rows[4]->SceneId, "r") << "The last tile of a link wins, and comes once";
  EXPECT_EQ(order.presentedCats.size(), 2u);
}

TEST(FeaturedOrder, WithoutRankingsTheServersOrderStays) {
  const QV::SceneRows rows{Row("a", "", 10, true), Row("x", "#cats", 1)};
  const auto unranked = gallery::OrderFeatured(rows, {});
  EXPECT_THAT(Names(unranked.rows), ElementsAre("a", "#cats"));
  EXPECT_FALSE(unranked.reordered) << "The top row keeps the colours of its own places";
  const std::vector<std::string> lead{"a"};
  const auto ranked = gallery::OrderFeatured(rows, {.lead = lead});
  EXPECT_THAT(Names(ranked.rows), ElementsAre("a", "#cats")) << "No categories to choose from";
  // The flag tells that a ranking was applied, even where the order comes out the same.
  EXPECT_TRUE(ranked.reordered);
  EXPECT_FALSE(gallery::OrderFeatured({Row("x", "#cats", 1)}, {.lead = lead}).reordered)
      << "No top row to order";
}

}  // namespace

/*
 * Draws images, lines and texts on a canvas and checks single pixels or quarters of the
 * screenshot. Nearly all tests share one image of 100 by 100 at the bottom left corner, and Shot
 * cuts out just that square, so its coordinates double as percentages of the image. The last test
 * counts draw items instead, because batching leaves no trace in the pixels.
 */
#include "app/kit/widgets.h"
#include "platform/ui/line.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/platform/ui/widget_scene.h"
#include "tests/support/pictures.h"

namespace {

using test::Black, test::Blue, test::Green, test::Red, test::White;
using test::Crop, test::IsColor, test::Quarters;
using testing::ElementsAre;

class DrawingTest : public test::UiTest {
 protected:
  static ui::Sprite Lopsided(int width = 16, int height = 16) {
    auto texture = std::make_shared<render::Texture>(test::Lopsided(width, height));
    // Smooth filtering would blend the colours near the seams, and exact comparisons would fail
    // there.
    texture->filter = render::Filter::Point;
    return {texture};
  }

  Picture Shot() { return Crop(Screenshot(), {0, 0}, {100, 100}); }

  ui::Image& image = AddImage("Image", {0, 0, 100, 100});
};

TEST_F(DrawingTest, ASpriteIsUprightUnlessItIsMirrored) {
  image.sprite = Lopsided();
  EXPECT_THAT(Shot(), test::IsLopsided(0));

  image.Owner().SetLocalScale({1, -1, 1});
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Blue, White, Red, Green));

  image.Owner().SetLocalScale(Vec3(1));
  // A negative width runs from 16 back to 0 and mirrors the sprite. The rows from 8 to 16 are its
  // upper half, so red and green change sides and fill the full height.
  image.sprite.area = Rect{16, 8, -16, 8};
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Green, Red, Green, Red));
}

TEST_F(DrawingTest, AFitKeepsTheSpritesShape) {
  image.sprite = Lopsided(32, 16);
  // The area is 24 by 12, twice as wide as high. Contain makes it 100 by 50, between rows 25 and
  // 75, with black above and below.
  image.sprite.area = Rect{8, 4, 24, 12};
  image.fit = ui::Fit::Contain;
  Picture shot = Shot();
  EXPECT_THAT((std::array{shot.At(5, 77), shot.At(5, 73), shot.At(95, 27), shot.At(95, 23)}),
              ElementsAre(Black, Red, White, Black));

  image.fit = ui::Fit::Cover;
  shot = Shot();
  // Cover makes the area 200 by 100 and cuts 50 from each side. Red ends 8 texels into the area,
  // at 8 * 100 / 12 - 50, which is about 16.7, between the two pixels.
  EXPECT_THAT((std::array{shot.At(14, 99), shot.At(19, 99)}), ElementsAre(Red, Green));
}

TEST_F(DrawingTest, AFillAmountShowsThatMuch) {
  struct Case {
    ui::Fill fill;
    float amount;
    std::vector<Rgba8> quarters;
  };
  image.sprite = Lopsided();
  // The clockwise fill starts at the top: 0.3 is 108 degrees and passes the middle of the top
  // right quarter at 45 but not the next at 135, while 0.8 is 288 degrees and stops short of the
  // last at 315. Zero must show nothing at all.
  for (const auto& [fill, amount, quarters] : std::vector<Case>{
           {ui::Fill::Rightwards, 0.3f, {Red, Black, Blue, Black}},
           {ui::Fill::Upwards, 0.7f, {Black, Black, Blue, White}},
           {ui::Fill::Clockwise, 0, {Black, Black, Black, Black}},
           {ui::Fill::Clockwise, 0.3f, {Black, Green, Black, Black}},
           {ui::Fill::Clockwise, 0.8f, {Black, Green, Blue, White}},
       }) {
    image.fill = fill;
    image.fillAmount = amount;
    EXPECT_EQ(Quarters(Shot()), quarters) << amount;
  }
}

TEST_F(DrawingTest, ABorderKeepsItsThicknessAroundAHollowCentre) {
  image.sprite = Lopsided();
  image.sprite.border = {.left = 2, .top = 4, .right = 6, .bottom = 7};
  image.fillCenter = false;
  const Picture shot = Shot();
  // The border keeps its own size while the image is stretched: the left edge covers columns 0 and
  // 1, the right edge 94 to 99. Likewise the bottom covers rows 0 to 6 and the top 96 to 99.
  EXPECT_THAT((std::array{shot.At(1, 80), shot.At(2, 80), shot.At(93, 80), shot.At(94, 80)}),
              ElementsAre(Red, Black, Black, Green));
  EXPECT_THAT((std::array{shot.At(20, 6), shot.At(20, 7), shot.At(20, 95), shot.At(20, 96)}),
              ElementsAre(Blue, Black, Black, Red));
}

TEST_F(DrawingTest, ARingIsSmoothAndHasItsArea) {
  // The radius is limited to half the side, so the square becomes a circle of radius 50, and the
  // stroke lies inside it, down to 40.
  image.cornerRadius = 1000;
  image.strokeWidth = 10;
  float area = 0;
  int partlyCovered = 0;
  for (const Rgba8& pixel : Shot().pixels) {
    // Partly covered pixels count by their brightness, so the sum approaches the true area of
    // about 2827 only if the edges are smoothed in proportion.
    area += pixel.r / 255.0f;
    partlyCovered += pixel != Black && pixel != White;
  }
  EXPECT_NEAR(area, 3.1416 * (50 * 50 - 40 * 40), 10);
  EXPECT_GT(partlyCovered, 300);
}

TEST_F(DrawingTest, MasksGroupsAndOwnMaterialsKeepTheOrderOfTheTree) {
  image.color = Rgb(0xFF0000);
  ui::Image& custom = AddImage("Custom", {50, 0, 50, 100});
  // A material of its own takes this image out of the shared batch, yet it still has to be drawn
  // after the red image and before the veil.
  custom.material = render::MakeMaterial("unlit");
  custom.material->SetColor(Rgb(0x00FF00));

  engine::Object& window = AddBox("Window", {0, 0, 100, 50});
  window.Add<ui::Mask>();
  window.Add<ui::Group>().alpha = 0.5f;
  // The veil is twice as high as its window. The mask cuts it at row 50, and the group's alpha of
  // 0.5 mixes it half and half with red and with green.
  AddImage("Veil", {0, 0, 100, 100}, &window).color = Rgb(0x0000FF);

  EXPECT_THAT(Quarters(Shot()), ElementsAre(Red, Green, IsColor(Rgba8{128, 0, 128, 255}, 1),
                                            IsColor(Rgba8{0, 128, 128, 255}, 1)));
}

TEST_F(DrawingTest, ALineHasItsWidthAroundABend) {
  // The image fills the whole square and would hide the line's edges.
  image.SetEnabled(false);
  auto& line = image.Owner().Add<ui::Line>();
  // Points count from the middle of the image at (50, 50). The repeated point makes a segment
  // without length or direction, which must not disturb the bend.
  line.points = {{-40, 0}, {0, 0}, {0, 0}, {0, 40}};
  line.width = 4;
  const Picture shot = Shot();
  EXPECT_THAT((std::array{shot.At(20, 47), shot.At(20, 48), shot.At(51, 80), shot.At(52, 80)}),
              ElementsAre(Black, White, White, Black));
  // This pixel lies at the outer corner of the bend, beyond the ends of both segments, and is
  // covered only if they are joined.
  EXPECT_EQ(shot.At(51, 48), White);
}

TEST_F(DrawingTest, ShapesIconsAndTextsShareABatch) {
  BuildWidgetScene();
  Step();
  auto& scene = *ui::Canvas::AllActive().back();
  std::vector<render::DrawItem> items;
  // Collect is called by hand to get at the items, since a screenshot would look the same however
  // many there were.
  scene.Collect(*scene.camera, items);
  // Only the masks and the photos split it.
  EXPECT_THAT(items.size(), testing::AllOf(testing::Gt(0), testing::Le(10)));
}

}  // namespace

/*
 * Puts quads before an orthographic camera, renders them into a small target and compares the
 * pixels read back, so that projection, culling, order, depth, clipping and blits are judged by
 * what they leave in the picture. Pixels count from the bottom left, while the quarters of a
 * picture are listed as top left, top right, bottom left, bottom right. A target keeps its
 * contents between shots except where the camera clears it, and several tests build on that.
 */
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/media/picture_codec.h"
#include "tests/platform/render/stage.h"

namespace render {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Cameras = Stage;

TEST_F(Cameras, KeepAPictureUprightFromFileToReadBack) {
  // PNG stores its top row first and a Picture its bottom row, so a flip left out at one point of
  // the round trip would swap the colours of top and bottom.
  const Picture picture = media::DecodePicture(media::EncodePng(Lopsided(16, 16))).value();
  AddQuad(Textured(std::make_shared<Texture>(picture)));
  EXPECT_EQ(Shot(), Lopsided(16, 16));
}

TEST_F(Cameras, TurnedAboutSeeXGrowToTheLeft) {
  camera.Owner().SetPosition({0, 0, 5});
  camera.Owner().SetRotation(Euler({0, 180, 0}));
  camera.Owner().SetLocalScale(Vec3(3));
  AddQuad(Textured(LopsidedTexture(), "unlit_transparent"));

  EXPECT_THAT(Quarters(Shot()), ElementsAre(Green, Red, White, Blue));
  // World x runs to the left in this view: 8 - 0.5 * 8 = 4 across, 8 + 0.25 * 8 = 10 up, and 5 - 1
  // = 4 in depth. The camera's own scale of 3 must not enter into it.
  EXPECT_THAT(camera.WorldToScreen({0.5, 0.25, 1}), IsNear(Vec3(4, 10, 4)));
  EXPECT_THAT(camera.ScreenToWorld({4, 10, 4}), IsNear(Vec3(0.5, 0.25, 1)));
}

TEST_F(Cameras, FitTheHeightAndCutAtTheClipPlanes) {
  camera.target = std::make_shared<RenderTexture>(IVec2(32, 16));
  engine::Object& quad = AddQuad(Flat(Red)).Owner();
  // The height of two units fills 16 pixels, so the quad is 16 pixels wide too and covers columns
  // 8 to 23 of the 32.
  EXPECT_EQ(Shot().At(7, 0), Black);
  EXPECT_EQ(Shot().At(8, 0), Red);

  camera.nearClip = 1;
  camera.farClip = 10;
  // From the camera at z = -5 the planes lie at -5 + 1 = -4 and -5 + 10 = 5, and the values step
  // just across each of them.
  for (const auto& [z, seen] : {std::pair{-4.1, Black}, {-3.9, Red}, {4.9, Red}, {5.1, Black}}) {
    quad.SetPosition({0, 0, z});
    EXPECT_EQ(Shot().At(16, 8), seen) << z;
  }
}

TEST_F(Cameras, CullBacksButNotMirrorImages) {
  engine::Object& quad = AddQuad(Textured(LopsidedTexture())).Owner();
  // A negative scale reverses the winding on the screen, yet the quad still faces the camera and
  // has to be drawn. Turned by 180 degrees it shows its back and vanishes, mirrored or not.
  quad.SetLocalScale({-1, 1, 1});
  EXPECT_EQ(Seen(), Green);
  quad.SetRotation(Euler({0, 180, 0}));
  EXPECT_EQ(Seen(), Black);
  quad.SetLocalScale(Vec3(1));
  EXPECT_EQ(Seen(), Black);
}

TEST_F(Cameras, DrawBySortingOrderThenQueueThenDistanceThenTree) {
  MeshRenderer& red = AddQuad(Flat(Red, "unlit_transparent"));
  MeshRenderer& green = AddQuad(Flat(Green, "unlit_transparent"));
  EXPECT_EQ(Seen(), Green);
  red.Owner().SetPosition({0, 0, -1});
  EXPECT_EQ(Seen(), Red);
  // Green now lies behind red but is drawn after it, and it covers red because this shader tests
  // the depth without writing it.
  green.materials[0]->SetQueue(3001);
  EXPECT_EQ(Seen(), Green);
  red.sortingOrder = 1;
  EXPECT_EQ(Seen(), Red);
}

TEST_F(Cameras, HideWhatIsBehindAndClearTheDepthEachTime) {
  MeshRenderer& near = AddQuad(Flat(Red), -1);
  AddQuad(Flat(Green, "unlit_transparent"));
  EXPECT_EQ(Seen(), Red);

  near.SetEnabled(false);
  // With nothing cleared, the depth that the red quad left still holds green back. Once the depth
  // alone is cleared, green draws over the old colour.
  camera.clear = Clear::Nothing;
  EXPECT_EQ(Seen(), Red);
  camera.clear = Clear::Depth;
  EXPECT_EQ(Seen(), Green);
}

TEST_F(Cameras, ShareTheScreenInOrderOfDepthEachWithItsLayers) {
  engine::Screen::SetResolution({16, 16});
  AddQuad(Flat(Red));
  engine::Object& corner = AddQuad(Flat(Green), 1).Owner();
  corner.SetLayer(9);
  corner.SetPosition({1, 1, 1});
  Camera& below = AddCamera();
  below.depth = -1;
  below.cullingMask = LayerBit(0);
  camera.target = nullptr;
  // The green corner at z = 1 lies behind the red quad at z = 0. It shows because this camera
  // draws second, by its higher depth, and clears the depth buffer first.
  camera.clear = Clear::Depth;
  camera.cullingMask = LayerBit(9);

  RenderCameras();
  EXPECT_THAT(Quarters(ScreenTexture()->ReadPixels()), ElementsAre(Red, Green, Red, Red));
  below.SetEnabled(false);
  RenderCameras();
  // The red of the previous call is gone although the remaining camera clears no colour.
  EXPECT_THAT(Quarters(ScreenTexture()->ReadPixels()), ElementsAre(Black, Green, Black, Black));
}

TEST_F(Cameras, ClipOnlyTheItemThatAsks) {
  struct ClippedQuad : Drawable {
    DrawItem item;
    void Collect(const Camera&, std::vector<DrawItem>& items) override { items.push_back(item); }
  };
  MeshRenderer& ground = AddQuad(Flat(Red), 1);
  // A Rect is a corner and a size: -100 + 108 = 8, so this clip leaves the top left quarter, and
  // it may reach far beyond the target.
  ground.Owner().Add<ClippedQuad>().item = {
      .mesh = ground.mesh, .material = Flat(Green), .clip = Rect{-100, 8, 108, 1e9}};

  EXPECT_THAT(Quarters(Shot()), ElementsAre(Green, Red, Red, Red));
  ground.SetEnabled(false);
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Green, Black, Black, Black));
}

TEST_F(Cameras, ClearAndDrawOnlyTheirAreaAndLeaveTheRestAsItWas) {
  struct ClippedQuad : Drawable {
    DrawItem item;
    void Collect(const Camera&, std::vector<DrawItem>& items) override { items.push_back(item); }
  };
  MeshRenderer& red = AddQuad(Flat(Red));
  Shot();
  red.SetEnabled(false);
  camera.area = [] { return Rect{-100, 8, 108, 1e9}; };
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Black, Red, Red, Red));

  // An item's own clip holds within the area.
  red.SetEnabled(true);
  red.materials = {Flat(Blue)};
  red.Owner().Add<ClippedQuad>().item = {
      .mesh = red.mesh, .material = Flat(Green), .clip = Rect{0, 0, 16, 8}};
  camera.area = [] { return Rect{0, 0, 8, 16}; };
  // The right half keeps the red of the first shot. In the left half the blue quad fills the area,
  // and green appears where the area and the item's clip overlap.
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Blue, Red, Green, Red));
  // An area without a value stands for the whole target.
  camera.area = [] { return std::nullopt; };
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Blue, Blue, Green, Green));
}

TEST_F(Cameras, ClearAllOfTheDepthAgainAfterOnlyAnArea) {
  MeshRenderer& near = AddQuad(Flat(Red), -1);
  AddQuad(Flat(Green, "unlit_transparent"));
  Shot();
  near.SetEnabled(false);
  camera.area = [] { return Rect{0, 0, 8, 8}; };
  Shot();
  camera.area = nullptr;
  // Had the clear kept to the last area, the old depth of the red quad would still hide green in
  // the other three quarters.
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Green, Green, Green, Green));
}

TEST_F(Cameras, DrawOverWhatWasBlittedBeforeThem) {
  const auto between = std::make_shared<RenderTexture>(IVec2(8));
  const MaterialPtr tint = Flat({255, 0, 255, 255});
  camera.onPreRender.Add([&] {
    Blit(LopsidedTexture(), between);
    Blit(between, camera.target, tint);
    // Reading back in the middle of the handler must not redirect the camera, which still has its
    // quad to draw into its own target.
    between->ReadPixels();
  });
  AddQuad(Flat(Green), 100).Owner().SetPosition({1, -1, 900});

  // Magenta times the texture keeps red and blue and turns green to black. The blit survives
  // because the target is cleared before the handler runs, and it leaves no depth that would hide
  // a quad as far away as z = 900.
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Red, Black, Blue, Green));
  EXPECT_EQ(tint->MainTexture(), nullptr);
}

TEST_F(Cameras, CopyATargetPixelForPixelAndReadItBackByRows) {
  // Half of it stays clear and transparent.
  AddQuad(Textured(LopsidedTexture())).Owner().SetPosition({1, 0, 0});
  camera.background = {0, 0, 0, 0};
  const Picture drawn = Shot();
  ASSERT_EQ(drawn.At(0, 0), Rgba8{});
  const auto copy = std::make_shared<RenderTexture>(IVec2(16));
  // White shows up a copy that blends or skips: the transparent half has to replace it too.
  Blit(Texture::White(), copy);
  Copy(camera.target, copy);
  EXPECT_EQ(copy->ReadPixels(), drawn);

  Picture rows(16, 3);
  copy->ReadRows(13, rows);
  for (int y = 0; y < rows.height; ++y)
    EXPECT_THAT(rows.Row(y), ElementsAreArray(drawn.Row(13 + y)));

  EXPECT_THROW(Copy(copy, std::make_shared<RenderTexture>(IVec2(16, 8))), std::invalid_argument);
  EXPECT_THROW(Copy(copy, copy), std::invalid_argument);
  // Three rows from row 14 would end at 17, past the height of 16. A picture of another width than
  // the target is refused as well.
  EXPECT_THROW(copy->ReadRows(14, rows), std::out_of_range);
  Picture narrow(8, 1);
  EXPECT_THROW(copy->ReadRows(0, narrow), std::out_of_range);
}

}  // namespace
}  // namespace render

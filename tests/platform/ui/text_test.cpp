/*
 * Checks text from layout to pixels. The first tests call LayOutText without a world and look at
 * glyphs, line counts, sizes and caret stops; one fills a glyph atlas beyond its first texture.
 * The tests on the fixture draw a text component on the screen and compare the picture with
 * computed places, with another picture or with a mesh built from the same quads.
 */
#include "platform/ui/text.h"

#include "platform/ui/glyph_atlas.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/pictures.h"

namespace {

using ui::LayOutText;
namespace Align = ui::Align;

constexpr Vec2 Roomy{ui::Unbounded, ui::Unbounded};

// Rests on the bounds being as high as the lines together; rounding takes up small errors in the
// division.
int LineCount(const ui::TextLayout& layout) {
  return static_cast<int>(std::lround(layout.bounds.height / layout.lineHeight));
}

/// Around the pixels that are not black.
Rect InkOf(const Picture& picture) {
  Vec2 min = picture.Size();
  Vec2 max;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == test::Black) continue;
      min = glm::min(min, Vec2(x, y));
      // The far edge is exclusive: a lone pixel at (3, 4) gives a rectangle from (3, 4) to (4, 5).
      max = glm::max(max, Vec2(x + 1, y + 1));
    }
  }
  return Rect::FromCorners(min, max);
}

TEST(TextLayoutTest, EveryScriptHasItsGlyphsWhateverTheUserConfigured) {
  setenv("FONTCONFIG_FILE", "/dev/null", 1);
  for (const ui::Font font : {ui::Font::Regular, ui::Font::Bold, ui::Font::Caption}) {
    const ui::TextLayout layout = LayOutText("aßЖ让あカ한😀", {.font = font}, Roomy);
    ASSERT_EQ(layout.glyphs.size(), 8);
    for (const auto& glyph : layout.glyphs) {
      // Index 0 is the glyph a font shows for a character it lacks.
      EXPECT_NE(glyph.id.index, 0);
      EXPECT_EQ(glyph.id.hasColors, &glyph == &layout.glyphs.back());
    }
  }
  EXPECT_NEAR(LayOutText("😀", {.size = 100}, Roomy).bounds.width, 125, 5);
}

TEST(TextLayoutTest, TheLanguageChoosesTheFormOfAChineseCharacter) {
  const auto formIn = [](std::string language) {
    // The language is a setting outside the style, so each form is laid out right after its
    // language is set.
    ui::SetTextLanguage(std::move(language));
    return LayOutText("直", {}, Roomy).glyphs.at(0).id.index;
  };
  EXPECT_NE(formIn("ja"), formIn("zh-CN"));
}

TEST(TextLayoutTest, HostileInputIsHarmless) {
  const ui::TextStyle style{.size = 40, .ellipsis = true, .bestFit = true};
  // The explicit length of 8 keeps the zero byte and what follows it; without it the string would
  // end there. The other two are a word with nowhere to break, and mixed line breaks with
  // right-to-left letters and a tab.
  for (const std::string& text : {std::string("a\xff\xc3(\0b\xf0\x9f", 8), std::string(99999, 'x'),
                                  std::string("\n\n\r\n\u2028\u05d0\u05d1 a\t")}) {
    for (const Vec2& extent : {Vec2(0), Vec2(-5), Vec2(100), Vec2(1e30f), Vec2(NAN)}) {
      // Even with no room, or a size that is not a number, the caret needs one place to stand.
      EXPECT_FALSE(LayOutText(text, style, extent, ui::CaretStops::With).stops.empty());
    }
  }
}

TEST(TextLayoutTest, BestFitTakesTheLargestSizeWithNoWordBroken) {
  const std::string text = "Absolutely not";
  const Vec2 extent(200, 400);
  // With best fit the style's size is the upper limit, and the layout reports the size it chose.
  const float size = LayOutText(text, {.size = 300, .bestFit = true}, extent).fontSize;
  EXPECT_EQ(LineCount(LayOutText(text, {.size = size}, extent)), 2);
  // One size larger, the longer word alone would be wider than the box, which shows that the
  // chosen size is the largest.
  EXPECT_GT(LayOutText("Absolutely", {.size = size + 1}, Roomy).bounds.width, extent.x);

  // The width is ample here, so the height decides: a line of size 40 fits into 50 units, one of
  // 41 does not.
  EXPECT_EQ(LayOutText(text, {.size = 300, .bestFit = true}, {5000, 50}).fontSize, 40);
}

TEST(TextLayoutTest, AnEllipsisEndsTheLastLineThatFits) {
  const ui::GlyphId ellipsis = LayOutText("…", {}, Roomy).glyphs.at(0).id;
  // The first text is cut after wrapping, the second at its own line breaks. There "Two" would fit
  // its line, but the ellipsis still has to show that a line is missing.
  for (const char* text : {"One two three four five six seven eight nine", "One\nTwo\nThree"}) {
    const ui::TextLayout layout = LayOutText(text, {.size = 20, .ellipsis = true}, {120, 60});
    EXPECT_EQ(LineCount(layout), 2);
    EXPECT_LE(layout.bounds.width, 120.1f);
    EXPECT_EQ(layout.glyphs.back().id, ellipsis);
  }
}

TEST(GlyphAtlasTest, AFullTextureIsLeftAsItIs) {
  const ui::GlyphId id = LayOutText("W", {}, Roomy).glyphs.at(0).id;
  ui::GlyphAtlas atlas(64);
  atlas.Find({id, 40});
  const render::TexturePtr first = atlas.Texture();
  const Picture before = first->Pixels();

  // Each of the 424 sizes asks for another large image of the glyph, far more than the first
  // texture can hold.
  for (float size = 256; size > 150; size -= 0.25f) {
    const Rect uv = atlas.Find({id, size}).uv;
    ASSERT_TRUE(uv.width > 0 && uv.Max().x <= 1 && uv.Max().y <= 1);
  }
  // The atlas goes on in another texture, so quads made earlier can still be drawn from the one
  // they refer to.
  EXPECT_EQ(first->Pixels(), before);
  EXPECT_EQ(atlas.Texture()->Width(), ui::GlyphAtlas::MaxSide);
}

class TextTest : public test::UiTest {
 protected:
  TextTest() { text.style.size = 40; }

  ui::Text& text = AddBox("Text", {100, 200, 300, 400}).Add<ui::Text>();
};

TEST_F(TextTest, TheNineAlignmentsPlaceTheInk) {
  text.text = "HH";
  for (const float x : {0.0f, 0.5f, 1.0f}) {
    for (const float y : {0.0f, 0.5f, 1.0f}) {
      text.style.alignment = {x, y};
      const Vec2 size(text.PreferredWidth(), text.PreferredHeight(300));
      // The alignment shares out the room that the text leaves free. At 0.5 the center is that of
      // the box, (250, 400); at 0 it is half the text's size from the lower left corner.
      const Vec2 center = Vec2(100, 200) + (Vec2(300, 400) - size) * Vec2(x, y) + size / 2.0f;
      EXPECT_THAT(InkOf(Screenshot()).Center(), test::IsNear(center, 1.5f)) << x << ", " << y;
    }
  }
}

TEST_F(TextTest, AScaledTextIsDrawnAtItsSizeInPixels) {
  text.text = "Crisp";
  text.style.alignment = Align::Center;
  const Picture unscaled = Screenshot();
  // Size 10 at scale 4 covers the same pixels as size 40, and matches it this closely only if the
  // glyphs are drawn for the final size rather than enlarged.
  text.style.size = 10;
  text.Owner().SetLocalScale(Vec3(4));
  EXPECT_GT(test::Psnr(Screenshot(), unscaled), 60);
}

TEST_F(TextTest, AMeshOfTheQuadsLooksLikeTheText) {
  text.text = "Jump 跳 😀";
  text.style.size = 60;
  const Picture drawn = Screenshot();
  // The text itself must not draw any more, or the second picture would match without the mesh.
  text.SetEnabled(false);

  const ui::GlyphQuads quads = text.Quads();
  // Six visible glyphs with four corners each; the spaces have no quad.
  ASSERT_EQ(quads.vertices.size(), 4 * 6);
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<int> triangles;
  for (const auto& vertex : quads.vertices) {
    positions.push_back(vertex.position);
    uvs.push_back(vertex.uv);
  }
  for (int i = 0; i < std::ssize(positions); i += 4) {
    // Two triangles share the diagonal from the first corner to the third.
    triangles.insert(triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  }
  auto& renderer = text.Owner().Add<render::MeshRenderer>();
  renderer.mesh = std::make_shared<render::Mesh>();
  renderer.mesh->SetVertices(positions);
  renderer.mesh->SetUvs(0, uvs);
  renderer.mesh->SetTriangles(triangles);
  renderer.materials = {render::MakeMaterial("unlit_transparent")};
  renderer.materials[0]->SetMainTexture(quads.texture);

  EXPECT_GT(test::Correlation(Screenshot(), drawn), 0.9);
  EXPECT_EQ(text.Quads().texture, quads.texture);
}

}  // namespace

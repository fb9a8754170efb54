/*
 * Checks shaders, materials, meshes and textures by the colours they produce, often by drawing
 * once, changing a value and drawing again, so that stale copies on the graphics side would show.
 * Small shaders built from an expression turn the value under test into a colour. Failures while
 * drawing are logged and the rest of the picture goes on, whereas compiling a shader directly
 * throws.
 */
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/render/device.h"
#include "tests/platform/render/stage.h"

namespace render {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using Resources = Stage;

/// A shader whose colour is an expression of the vertex stage.
ShaderPtr Showing(std::string_view expression, std::string_view declarations = "") {
  return Shader::FromSource("showing", fmt::format(R"({}
    varying vec4 color;
    #ifdef VERTEX
    void main() {{ color = {}; gl_Position = _ViewProjection * _Model * vec4(aPosition, 1.0); }}
    #else
    void main() {{ fragColor = color; }}
    #endif)",
                                                   declarations, expression));
}

TEST_F(Resources, BlendsKeepAnOpaqueTargetOpaque) {
  camera.background = ToColor({100, 100, 100, 255});
  const MaterialPtr material = AddQuad(Flat({200, 0, 100, 128})).materials[0];
  const std::pair<std::string, Rgba8> cases[] = {
      {"alpha", {150, 50, 100, 255}},
      {"premultiplied", {250, 50, 150, 255}},
      {"add", {255, 100, 200, 255}},
      {"multiply", {78, 0, 39, 255}},
  };
  // With an alpha of 128, about one half, red works out as 200 / 2 + 100 / 2 = 150 for alpha, 200
  // + 50 = 250 for premultiplied, 300 cut to 255 for add, and 200 * 100 / 255 = 78 for multiply.
  // The alpha of the target stays at 255 in all four.
  for (const auto& [blend, expected] : cases) {
    material->SetShader(Showing("_Color", "#pragma blend " + blend + "\nuniform vec4 _Color;"));
    EXPECT_THAT(Seen(), IsColor(expected, 1)) << blend;
  }
}

TEST_F(Resources, AShaderWritesOnlyTheChannelsItNamesYetTheNextClearWritesAll) {
  camera.background = ToColor({100, 100, 100, 255});
  AddQuad(
      std::make_shared<Material>(Showing("vec4(0.8, 0.6, 0.4, 0.2)", "#pragma color_write gb")));
  EXPECT_THAT(Seen(), IsColor(Rgba8{100, 153, 102, 255}, 1));
  // OpenGL applies the colour mask to clears as well, so the mask of the last draw has to be
  // lifted first. Otherwise red would stay at 100 and alpha at 255 instead of both becoming 50.
  camera.background = ToColor({50, 50, 50, 50});
  EXPECT_THAT(Seen(), IsColor(Rgba8{50, 153, 102, 50}, 1));
}

TEST_F(Resources, MaterialsOfOneShaderKeepTheirOwnValues) {
  const auto full = std::make_shared<Material>(
      Showing("vec4(_List[2].y, _Pair.y, _Number, 1.0 - _Matrix[3].x)",
              "uniform vec4 _List[3]; uniform vec2 _Pair; uniform float _Number;"
              "uniform mat4 _Matrix;"));
  // The copy is taken before any value is set, so the two materials share the shader and nothing
  // else.
  const auto bare = std::make_shared<Material>(*full);
  // One vector more than the shader declares: the surplus has to be ignored.
  full->SetVectorArray("_List", std::array{Vec4(1), Vec4(1), Vec4(0, 0.2, 0, 0), Vec4(1)});
  full->SetVector("_Pair", {1, 0.4, 1, 1});
  full->SetFloat("_Number", 0.6);
  full->SetMatrix("_Matrix", Mat4(Vec4(0), Vec4(0), Vec4(0), Vec4(0.2, 0, 0, 0)));
  bare->SetVectorArray("_List", std::array{Vec4(1)});
  camera.background = Color(1);
  AddQuad(full);
  AddQuad(bare).Owner().SetPosition({1, 0, -1});

  EXPECT_THAT(Shot().At(2, 8), IsColor(Rgba8{51, 102, 153, 204}, 1));
  // What a material does not set counts as zero, here with an alpha of 1 - 0, and must not be left
  // over from the other material. The white background tells this black from an empty spot.
  EXPECT_EQ(Shot().At(12, 8), Black);
}

TEST_F(Resources, MeshChannelsFollowTheirChanges) {
  const auto material = std::make_shared<Material>(
      Showing("aColor * vec4(aUv2.w + aUv1.z, aNormal.z, aTangent.w, 1.0)"));
  MeshRenderer& quad = AddQuad(material);
  const MeshPtr mesh = quad.mesh;
  // Absent normals, tangents and coordinates read as zero, even in w, where OpenGL by itself would
  // supply 1. Absent colours count as white, as the next shot shows.
  EXPECT_EQ(Seen(), Black);

  mesh->SetUvs(2, std::vector(4, Vec4(0, 0, 0, 1)));
  mesh->SetNormals(std::vector(4, Vec3(0, 0, 1)));
  mesh->SetTangents(std::vector(4, Vec4(0, 0, 0, 1)));
  EXPECT_EQ(Seen(), White);

  // The copy gets its own colours, and the original must stay without them for when it returns
  // below.
  quad.mesh = std::make_shared<Mesh>(*mesh);
  quad.mesh->SetColors(std::vector(4, ToColor(Green)));
  EXPECT_EQ(Seen(), Green);
  // Three colours do not fit four vertices, so the channel is treated as absent and the quad turns
  // white again.
  quad.mesh->SetColors(std::vector(3, ToColor(Green)));
  EXPECT_EQ(Seen(), White);

  quad.mesh = mesh;
  mesh->SetUvs(2, std::vector(4, Vec4(0)));
  mesh->SetNormals({});
  // The tangents are still in place and give blue, while the zeroed coordinates and the removed
  // normals take away red and green.
  EXPECT_EQ(Seen(), Blue);
}

TEST_F(Resources, EachSubMeshHasItsMaterialAndABadOneIsSkipped) {
  MeshRenderer& quad = AddQuad(Flat(Red));
  quad.materials.push_back(Flat(Green));
  quad.mesh->SetTriangles(std::array{0, 1, 2}, 0);
  quad.mesh->SetTriangles(std::array{0, 2, 3}, 1);
  EXPECT_EQ(Seen(), Red);
  EXPECT_EQ(Shot().At(12, 4), Green);

  // The mesh has vertices 0 to 3, so index 4 is out of range. That sub-mesh is left out, the other
  // still draws, and two shots log one failure.
  quad.mesh->SetTriangles(std::array{0, 2, 4}, 1);
  EXPECT_EQ(Seen(), Red);
  EXPECT_EQ(Shot().At(12, 4), Black);
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("vertex 4")));
}

TEST_F(Resources, PartsOfASubMeshDrawWithTheShaderAsTheirDefinesTurnIt) {
  const ShaderPtr shader = Shader::FromSource("parts", R"(
    #ifdef VERTEX
    void main() { gl_Position = _ViewProjection * _Model * vec4(aPosition, 1.0); }
    #else
    void main() {
    #ifdef GREEN
      fragColor = vec4(0.0, 1.0, 0.0, 1.0);
    #else
      fragColor = vec4(1.0, 0.0, 0.0, 1.0);
    #endif
    }
    #endif)");
  const MeshPtr mesh = AddQuad(std::make_shared<Material>(shader)).mesh;
  const auto halves = [&] { return std::pair(Seen(), Shot().At(12, 4)); };
  // A part is a number of triangles and the words defined for them, and the parts follow the order
  // of the triangles. BLUE, which the shader never names, changes nothing.
  mesh->SetParts({{1, ""}, {1, "GREEN BLUE"}});
  EXPECT_EQ(halves(), std::pair(Red, Green));
  mesh->SetParts({{2, "GREEN"}});
  EXPECT_EQ(halves(), std::pair(Green, Green));
  mesh->SetParts({{1, "GREEN"}});  // Half the triangles: the whole is drawn as it is.
  EXPECT_EQ(halves(), std::pair(Red, Red));

  mesh->SetParts({{1, "GREEN"}, {1, "GREEN"}});
  // New triangles discard the parts, even though 1 + 1 would still match their number. Parts
  // therefore have to be set after the triangles.
  mesh->SetTriangles(std::array{0, 2, 3, 0, 1, 2});
  EXPECT_EQ(halves(), std::pair(Red, Red));
  EXPECT_EQ(&shader->WithDefines("BLUE"), shader.get()) << "A word that it never names";
}

TEST_F(Resources, TexturesFollowTheirChanges) {
  const TexturePtr texture = LopsidedTexture();
  AddQuad(Textured(texture));
  Shot();
  texture->SetPixels({1, 2}, Picture(3, 2, Green));
  // Two separate changes before the next draw: both have to arrive, not just the later one.
  texture->SetPixels({9, 12}, Picture(2, 4, Black));
  EXPECT_EQ(Shot(), texture->Pixels());
  EXPECT_THROW(texture->SetPixels({15, 0}, Picture(2, 1)), std::out_of_range);

  texture->SetPixels(Lopsided(2, 2));
  // New pixels may also change the size. Smooth filtering blends the four texels across the quad,
  // while Point gives sharp blocks of 8 by 8.
  EXPECT_NE(Shot(), Lopsided(16, 16));
  texture->filter = Filter::Point;
  EXPECT_EQ(Shot(), Lopsided(16, 16));
}

TEST_F(Resources, TextureOptionsTakeEffect) {
  Picture stripes(64, 64, {0, 0, 0, 0});
  for (int y = 0; y < 64; y += 4) std::ranges::fill(stripes.Row(y), White);
  const TextureOptions options{.format = TextureFormat::Rgb, .mipmaps = true};
  const MaterialPtr material = Textured(std::make_shared<Texture>(stripes, options));
  AddQuad(material);
  // Four texel rows fall on one pixel, and one of them is white: 255 / 4 is about 64. Without
  // mipmaps the sample would land between two black rows. The format has no alpha, so the
  // transparent texels come out opaque.
  EXPECT_THAT(Seen(), IsColor(Rgba8{64, 64, 64, 255}, 1));

  material->SetMainTexture(std::make_shared<RenderTexture>(IVec2(4)));
  // A render texture that was never drawn to reads as transparent black, not as random memory.
  EXPECT_EQ(Seen(), Rgba8{});
}

TEST_F(Resources, OutliveTheirContext) {
  // Being static, this texture is destroyed after the test body has long ended, so its destructor
  // must cope without a context.
  static const TexturePtr freedAtExit = LopsidedTexture();
  auto freedWithoutContext = std::make_shared<RenderTexture>(IVec2(4));
  AddQuad(Textured(freedAtExit));
  Blit(freedAtExit, freedWithoutContext);
  Shot();

  Device::Release();
  freedWithoutContext.reset();
  // After the release, the target, the mesh, the shader and the texture all have to be created
  // again from what is kept in memory.
  EXPECT_EQ(Shot(), Lopsided(16, 16));
}

TEST_F(Resources, ShaderErrorsNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"\n#pragma blend sideways", "bad.glsl:2: cannot understand"},
      {"#pragma color_write bg", "bad.glsl:1: cannot understand"},
      {"#include \"absent.glsl\"", "bad.glsl:1: there is no file absent.glsl"},
      {"#pragma cull off\n#include \"unlit.glsl\"\nfloat f() { return x; }", "bad.glsl:3: error"},
      {"#define aUv0 nothing\n#include \"unlit.glsl\"", "unlit.glsl:8: error"},
  };
  // Lines are counted per file: an error after an include keeps the number of its own file, and
  // one inside the include names that file instead. Channels have to come in order, so bg is
  // refused where gb was accepted above.
  for (const auto& [source, message] : cases) {
    EXPECT_THAT([text = source] { Shader::FromSource("bad", text)->Compile(); },
                ThrowsMessage<ShaderError>(HasSubstr(message)));
  }
  EXPECT_THROW(Shader::Find("absent"), ShaderError);
}

TEST_F(Resources, ABrokenShaderIsLoggedOnceAndSparesTheRest) {
  AddQuad(Flat(Red), 2);
  AddQuad(std::make_shared<Material>(Showing("nonsense")), 1);
  AddQuad(Flat(Green)).Owner().SetPosition({1, 0, 0});
  Shot();
  EXPECT_THAT(Quarters(Shot()), ElementsAre(Red, Green, Red, Green));
  // Two shots were drawn, yet the failure is logged once.
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("showing.glsl:4")));
}

TEST(Shaders, EveryOneOfTheAppCompiles) {
  const Path folder = AssetPath("shaders");
  int compiled = 0;
  for (const Path& file : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string text = ReadTextFile(file).value_or("");
    // Pieces meant for inclusion have no stages of their own and cannot compile alone. Directories
    // come along in the iteration too and are passed over here as empty text.
    if (text.find("void main") == text.npos || text.find("VERTEX") == text.npos) continue;
    EXPECT_NO_THROW(Shader::Find(file.lexically_relative(folder).replace_extension())->Compile());
    ++compiled;
  }
  // Guards against a wrong folder or filter, with which the loop would pass without compiling
  // anything.
  EXPECT_GT(compiled, 0);
}

}  // namespace
}  // namespace render

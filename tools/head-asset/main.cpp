// Makes the head that every face is fitted to, in the current folder. See docs/head.md.
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "tools/head-asset/byte_writer.h"
#include "tools/head-asset/mesh_files.h"
#include "tools/head-asset/shape_file.h"
#include "tools/head-asset/textures.h"

namespace sculpt {
namespace {

// Relative, so it lands in whatever folder the program is started from. main creates it before the
// first file is written.
const Path Folder = "head";

// None needs its entry although it has no textures: WriteWrinkleTables looks names up with at(),
// which throws on a missing key.
const std::map<Wrinkles, std::string> WrinkleNames{{Wrinkles::None, ""},
                                                   {Wrinkles::Raised, "raised"},
                                                   {Wrinkles::Knitted, "knitted"},
                                                   {Wrinkles::Pursed, "pursed"}};

// One Head serves all the files, since the weights and the named vertices refer to its vertices by
// their order.
void WriteGeometry() {
  const Head head = BuildHead();
  const Shroud shroud = BuildShroud(head);
  ReplaceFile(Folder / "head.mesh", EncodeHeadMesh(head));
  ReplaceFile(Folder / "shroud.mesh", EncodeShroudMesh(shroud));
  ReplaceFile(Folder / "landmarks.mesh", EncodeLandmarkMesh());
  ReplaceFile(Folder / "regions.weights", EncodeRegionWeights(head));
  ReplaceFile(Folder / "neck.weights", EncodeHeadNeckWeights(head));
  ReplaceFile(Folder / "shroud.weights", EncodeShroudWeights(shroud));
  ReplaceFile(Folder / "vertices.bin", EncodeNamedVertices(head));
  ReplaceFile(Folder / "shapes.bin", EncodeBlendShapes(head));
}

void WriteTextures() {
  media::SavePng(PaintSkinMask(), Folder / "skin_mask.png");
  media::SavePng(PaintFineNormals(), Folder / "fine_normals.png");
  media::SavePng(PaintMouth(), Folder / "mouth.png");
  for (const auto& [wrinkles, name] : WrinkleNames) {
    if (wrinkles == Wrinkles::None) continue;
    media::SavePng(PaintWrinkleNormals(wrinkles), Folder / (name + "_normals.png"));
    media::SavePng(PaintWrinkleShadows(wrinkles), Folder / (name + "_shadows.png"));
  }
}

/// Which folds each shape has, and how deep they are in each region.
void WriteWrinkleTables() {
  // Holds the number of shapes, then one name for each in the order of Shapes(), so a shape is
  // known by its position alone.
  ByteWriter sets;
  sets.WriteCount(Shapes().size());
  std::string masks = fmt::format("Shape,LightScale,{}\n", fmt::join(RegionNames, ","));
  for (const Shape& shape : Shapes()) {
    sets.WriteString(WrinkleNames.at(shape.wrinkles));
    const auto [brow, eye, mouth] = shape.folds;
    // The 1 is LightScale and the 0 belongs to the first region; brow, eye and mouth then fill two
    // columns each. Folds of 0.5, 0.2 and 1 give "1,0,0.5,0.5,0.2,0.2,1,1" after the name, so
    // RegionNames must hold seven names in that order.
    masks += fmt::format("{0},1,0,{1},{1},{2},{2},{3},{3}\n", shape.name, brow, eye, mouth);
  }
  ReplaceFile(Folder / "wrinkles.bin", sets.Written());
  // Goes to the current folder itself, not into Folder.
  ReplaceFile("WrinkleMasks.csv", AsBytes(masks));
}

}  // namespace
}  // namespace sculpt

// A failure ends the run with exit code 1, and files written before it stay.
int main() try {
  std::filesystem::create_directories(sculpt::Folder);
  sculpt::WriteGeometry();
  sculpt::WriteTextures();
  sculpt::WriteWrinkleTables();
} catch (const std::exception& error) {
  fmt::print(stderr, "head-asset: {}\n", error.what());
  return 1;
}

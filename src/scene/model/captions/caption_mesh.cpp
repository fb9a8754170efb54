/*
 * Turns a UI text into up to three meshes, laid down from back to front as shadow, outline and
 * letters, and hands them to a camera at the object's place. The glyphs are copied once, in the
 * constructor, so a text that changes later needs a new CaptionMesh. LetterBounds instead reads
 * the glyphs of the text it is given and uses only this object's transform.
 */
#include "scene/model/captions/caption_mesh.h"

#include <limits>

#include "platform/base/maths.h"

namespace {

render::MeshPtr TextGenToMesh(const ui::GlyphQuads& quads) {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  for (const auto& [position, uv, color] : quads.vertices) {
    positions.push_back(position);
    uvs.push_back(uv);
    colors.push_back(color);
  }
  std::vector<int> triangles;
  for (int first = 0; first < std::ssize(positions); first += 4) {
    // Each glyph has four vertices; the second one, from vertex 4, gives the triangles 4 5 6 and 4
    // 6 7.
    for (const int corner : {0, 1, 2, 0, 2, 3}) triangles.push_back(first + corner);
  }

  auto mesh = std::make_shared<render::Mesh>();
  mesh->SetVertices(positions);
  mesh->SetUvs(0, uvs);
  mesh->SetColors(colors);
  mesh->SetTriangles(triangles);
  return mesh;
}

}  // namespace

CaptionMesh& CaptionMesh::Create(const ui::Text& text) {
  return engine::Object::Create("CaptionMesh").Add<CaptionMesh>(text);
}

CaptionMesh::CaptionMesh(const ui::Text& text) {
  const ui::GlyphQuads thickened = text.Quads(text.outline ? text.outline->width : 0);
  if (text.shadow) AddLayer(thickened, text.shadow->color, text.shadow->offset);
  if (text.outline) AddLayer(thickened, text.outline->color, {});
  AddLayer(text.Quads(), Color(1), {});
}

void CaptionMesh::AddLayer(const ui::GlyphQuads& quads, Color tint, Vec2 offset) {
  if (quads.vertices.empty()) return;
  const render::MaterialPtr material = render::MakeMaterial("caption");
  material->SetMainTexture(quads.texture);
  material->SetColor(tint);
  _layers.push_back({.mesh = TextGenToMesh(quads),
                     .material = material,
                     .localToWorld = Trs(Vec3(offset, 0), {}, Vec3(1))});
}

void CaptionMesh::Collect(const render::Camera&, std::vector<render::DrawItem>& items) {
  // Works on a copy, so the stored layers stay relative to the object and follow it when it moves.
  for (render::DrawItem layer : _layers) {
    const Vec4 depth = Owner().LocalToWorld()[3];
    layer.localToWorld = Owner().LocalToWorld() * layer.localToWorld;
    // Rounding must not put one layer before another: at one depth they keep their order.
    layer.localToWorld[3].z = depth.z;
    items.push_back(std::move(layer));
  }
}

std::optional<Rect> CaptionMesh::LetterBounds(const ui::Text& text) const {
  // The box starts inside out, so the first vertex sets both ends; if it is still so afterwards,
  // there were no letters.
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const ui::GlyphQuads::Vertex& vertex : text.Quads().vertices) {
    const Vec2 at(Owner().TransformPoint(vertex.position));
    low = glm::min(low, at);
    high = glm::max(high, at);
  }
  if (low.x > high.x) return std::nullopt;
  return Rect::FromCorners(low, high);
}

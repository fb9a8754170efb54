/*
 * Shapes, shows and fades the quad that carries the photo, and works out whether it hides a whole
 * camera target. SetTexture only stores the photo; Apply then builds a mesh of its proportions and
 * puts it on the material. SwapTexture renews the material but keeps the mesh, so the smaller copy
 * must have the same proportions. Wake has to have found the renderer before the steps that draw
 * through it.
 */
#include "scene/model/bg_image.h"

#include <array>
#include <span>

#include "core/report.h"
#include "head/head_pose.h"
#include "platform/base/maths.h"

namespace {

constexpr float FadeInStart = 0.75f;

// Corners 0 and 1 are the ends of the diagonal that both triangles share. Covers walks the outline
// as 0, 2, 1, 3 and breaks if this order changes.
constexpr Vec2 CornerUvs[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
constexpr int Triangles[] = {0, 1, 2, 1, 0, 3};

render::MeshPtr CalcBackgroundGeometry(float aspectXY) {
  std::vector<Vec3> corners;
  for (const Vec2& uv : CornerUvs) corners.emplace_back(PhotoToScene(uv, aspectXY), 0);
  auto quad = std::make_shared<render::Mesh>();
  quad->SetVertices(corners);
  quad->SetUvs(0, CornerUvs);
  quad->SetTriangles(Triangles);
  return quad;
}

}  // namespace

const engine::Template& BGImage::Template() {
  static const engine::Template source{
      "BGImage", [](engine::Object& object) {
        object.Add<render::MeshRenderer>().materials = {render::MakeMaterial("scene_background")};
        object.Add<BGImage>();
        object.SetLayer(Layer);
      }};
  return source;
}

void BGImage::Wake() { _renderer = Owner().Require<render::MeshRenderer>(); }

void BGImage::Apply() {
  WriteGeometry();
  WriteMaterialParams(OwnMaterial());
}

void BGImage::WriteGeometry() {
  const bool hasShape = QV::Report::Assert(_tex != nullptr) && _tex->Height() > 0;
  _renderer->mesh =
      CalcBackgroundGeometry(hasShape ? static_cast<float>(_tex->Width()) / _tex->Height() : 1);
}

bool BGImage::Covers(const render::Camera& camera) const {
  // It is drawn opaque, without the depth test.
  if (!_renderer || !_renderer->IsActive() || !_renderer->mesh || _renderer->materials.empty())
    return false;
  const std::span<const Vec3> vertices = _renderer->mesh->Vertices();
  if (vertices.size() != std::size(CornerUvs)) return false;
  const Mat4 toWorld = _renderer->Owner().LocalToWorld();
  // The corners in turn about the quad.
  std::array<Vec2, 4> around;
  for (int i = 0; const int corner : {0, 2, 1, 3}) {
    const Vec3 seen = camera.WorldToScreen(TransformPoint(toWorld, vertices[corner]));
    if (seen.z < camera.nearClip || seen.z > camera.farClip) return false;
    around[i++] = Vec2(seen);
  }
  // Each pixel is drawn where its centre is covered; those of the target's corners are the last in.
  const Vec2 last = Vec2(camera.PixelSize()) - 0.5f;
  const auto inside = [&](Vec2 point, float turn) {
    for (int i = 0; i < 4; ++i) {
      const Vec2 edge = around[(i + 1) % 4] - around[i], to = point - around[i];
      if (turn * (edge.x * to.y - edge.y * to.x) < 0) return false;
    }
    return true;
  };
  // The quad can run either way round on the screen, so both turns are tried. It is convex, so if
  // the centres of the four corner pixels lie inside, so do the others; for 100 x 50 pixels those
  // are at 0.5 and 99.5 across, 0.5 and 49.5 up.
  for (const float turn : {1.0f, -1.0f}) {
    if (inside({0.5f, 0.5f}, turn) && inside({last.x, 0.5f}, turn) &&
        inside({0.5f, last.y}, turn) && inside(last, turn))
      return true;
  }
  return false;
}

BGImage::Look BGImage::CurrentLook() const {
  return {OwnMaterial(), _tex ? _tex->Revision() : 0, _renderer->mesh,
          _renderer->Owner().LocalToWorld(), _renderer->IsActive()};
}

void BGImage::SetWireframe(bool wireframe, float lineBlend) {
  // At a line blend of 0.875 the fade is 0.5 and the colour 0.25; up to 0.75 the quad is not drawn
  // at all.
  const float fade = wireframe ? InverseLerp(FadeInStart, 1, lineBlend) : 1;
  _renderer->SetEnabled(fade > 0);
  OwnMaterial().SetColor(Color(Vec3(fade * fade), 1));
}

void BGImage::SwapTexture(const TextureSwap& swap) {
  swap(_tex);
  WriteMaterialParams(OwnMaterial());
}

void BGImage::DestroyResources() {
  _tex = nullptr;
  _renderer->mesh = nullptr;
  WriteMaterialParams(OwnMaterial());
}

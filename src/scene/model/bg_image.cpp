#include "scene/model/bg_image.h"

#include "core/report.h"
#include "head/head_pose.h"
#include "platform/base/maths.h"

namespace {

constexpr float FadeInStart = 0.75f;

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

void BGImage::SetWireframe(bool wireframe, float lineBlend) {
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

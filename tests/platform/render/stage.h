#pragma once

#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"

namespace render {

inline Color ToColor(Rgba8 pixel) { return Color(pixel.r, pixel.g, pixel.b, pixel.a) / 255.0f; }

/// A camera at z = -5 that sees the square from -1 to 1, and ways to put things in front of it.
class Stage : public testing::Test {
 protected:
  Stage() { camera.target = std::make_shared<RenderTexture>(IVec2(16)); }

  static Camera& AddCamera() {
    Camera& added = engine::Object::Create("Camera").Add<Camera>();
    added.Owner().SetPosition({0, 0, -5});
    return added;
  }

  /// It fills the view and faces the camera.
  static MeshRenderer& AddQuad(MaterialPtr material, float z = 0) {
    auto& quad = engine::Object::Create("Quad").Add<MeshRenderer>();
    quad.Owner().SetPosition({0, 0, z});
    quad.mesh = std::make_shared<Mesh>();
    quad.mesh->SetVertices(std::array<Vec3, 4>{{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}});
    quad.mesh->SetUvs(0, std::array<Vec2, 4>{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    quad.mesh->SetTriangles(std::array{0, 1, 2, 0, 2, 3});
    quad.materials = {std::move(material)};
    return quad;
  }

  static MaterialPtr Flat(Rgba8 color, const std::string& shader = "unlit") {
    MaterialPtr material = MakeMaterial(shader);
    material->SetColor(ToColor(color));
    return material;
  }

  static MaterialPtr Textured(SampledPtr texture, const std::string& shader = "unlit") {
    MaterialPtr material = MakeMaterial(shader);
    material->SetMainTexture(std::move(texture));
    return material;
  }

  static TexturePtr LopsidedTexture() { return std::make_shared<Texture>(test::Lopsided(16, 16)); }

  Picture Shot() {
    camera.Render();
    return camera.target->ReadPixels();
  }
  /// A pixel of a new shot, in the triangle of the quad that comes first.
  Rgba8 Seen() { return Shot().At(4, 12); }

  test::LogCapture log;
  engine::World world;
  Camera& camera = AddCamera();
};

}  // namespace render

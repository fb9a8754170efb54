/*
 * Builds the reference that drawing goals are timed against. Floor makes the textures, the
 * material and the target once, and the Work it returns holds them, so that a timed call covers
 * only the passes and the read-back.
 */
#include "bench/goal.h"
#include "platform/render/camera.h"
#include "tests/support/pictures.h"

namespace bench {
namespace {

constexpr int Passes = 3;

constexpr const char* PassSource = R"(
#pragma blend alpha
varying vec2 uv;
#ifdef VERTEX
void main() { uv = aUv0.xy; gl_Position = vec4(aPosition, 1.0); }
#else
uniform sampler2D _MainTex, _Second, _Third;
void main() {
  vec3 mixed = texture(_MainTex, uv).rgb * texture(_Second, uv).rgb + texture(_Third, uv).rgb;
  fragColor = vec4(pow(mixed * 0.5, vec3(2.2)), 0.5);
}
#endif
)";

}  // namespace

Work Floor(IVec2 size) {
  // Each call loads a texture of its own, so the shader's three fetches read three separate
  // textures.
  const auto photo = [] { return std::make_shared<render::Texture>(test::LoadPortrait()); };
  const auto material =
      std::make_shared<render::Material>(render::Shader::FromSource("floor", PassSource));
  material->SetTexture("_Second", photo());
  material->SetTexture("_Third", photo());
  const auto target =
      std::make_shared<render::RenderTexture>(size, render::RenderTextureOptions{.depth = false});

  return [source = photo(), material, target, pixels = Picture()]() mutable {
    for (int pass = 0; pass < Passes; ++pass) render::Blit(source, target, material);
    // Reading the pixels waits for the passes to be drawn; otherwise the time might be only that
    // of queuing them.
    target->ReadPixels(pixels);
  };
}

}  // namespace bench

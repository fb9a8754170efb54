// Shaders are files of GLSL ES 3.00 under assets/shaders: both stages and the drawing state in
// one file.
//
//   #pragma queue 3000            lower queues draw first (default 2000)
//   #pragma blend alpha           off (default), alpha, premultiplied, add or multiply
//   #pragma depth_test off        less_equal (default), less or off
//   #pragma depth_write off       on (default) or off
//   #pragma cull off              back (default), front or off
//   #pragma color_write b         the channels written: rgba (default) or some of them, in order
//   #include "lighting.glsl"      relative to assets/shaders
//
//   varying vec2 uv;              what the vertex stage hands to the fragment stage
//   #ifdef VERTEX
//   void main() { uv = aUv0.xy; gl_Position = _ViewProjection * _Model * vec4(aPosition, 1.0); }
//   #else
//   uniform sampler2D _MainTex;
//   void main() { fragColor = texture(_MainTex, uv); }
//   #endif
//
// Declared already: the attributes aPosition, aNormal (vec3), aTangent, aColor, aUv0, aUv1, aUv2
// (vec4); the uniforms _Model, _View, _ViewProjection (mat4) and _TargetSize (vec4: width and
// height in pixels, then their reciprocals); and fragColor. Precision is high. Every other uniform
// is a property of the material. One that the material lacks is zero, or a white texture.
//
// The blends: alpha and premultiplied lay the fragment over the target, so that an opaque target
// stays opaque; add sums all four channels as they are; multiply leaves the target's alpha alone.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace render {

namespace detail {
class Pass;
class Program;
}  // namespace detail

class Shader;
using ShaderPtr = std::shared_ptr<const Shader>;

/// The message names the file and the line.
struct ShaderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Shader {
 public:
  /// The shader in assets/shaders/NAME.glsl, read once. Throws ShaderError when it or an include
  /// is missing, or a pragma is malformed.
  static ShaderPtr Find(const std::string& name);
  static ShaderPtr FromSource(std::string name, std::string source);

  const std::string& Name() const;
  int Queue() const;

  /// Compiles it now, or throws ShaderError. Otherwise it is compiled when it is first drawn with;
  /// if that fails, the error is logged once and nothing is drawn.
  void Compile() const;

  /// The same shader with the words of `defines` defined before its text, made once: for parts of
  /// a mesh that need less of it (see Mesh::SetParts). Words that its text never names are left
  /// out, and with none left it is this shader itself.
  const Shader& WithDefines(std::string_view defines) const;

 private:
  friend class detail::Pass;
  explicit Shader(std::shared_ptr<detail::Program> program) : _program(std::move(program)) {}

  std::shared_ptr<detail::Program> _program;
  mutable std::map<std::string, ShaderPtr, std::less<>> _variants;
};

}  // namespace render

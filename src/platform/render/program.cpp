/*
 * Turns a shader's source into a linked device program when it is first needed, and learns from
 * the result which uniforms it has. Use builds on demand; Build compiles and links both stages,
 * then has ListUniforms sort the uniforms into built-ins, samplers and properties. Uniform::Set
 * acts on whichever program is in use, so Use has to come before it. Driver messages go through
 * the source's Locate before they are thrown.
 */
#include "platform/render/program.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/base/log.h"
#include "platform/render/shader.h"

namespace render::detail {
namespace {

constexpr GLsizei MaxTextLength = 4096;

/// The text that `get(capacity, length, characters)` writes.
template <class Get>
std::string FetchText(const Get& get) {
  // The driver cuts longer text to this capacity. The length it reports leaves out the closing
  // zero, so the result is trimmed to it.
  std::string text(MaxTextLength, '\0');
  GLsizei length = 0;
  get(MaxTextLength, &length, text.data());
  return text.substr(0, length);
}

/// The first `width` components of `count` vectors, side by side. Valid until the next call.
template <class Number>
const Number* Pack(std::span<const Vec4> values, int count, int width) {
  static std::vector<Number> packed;
  packed.assign(static_cast<std::size_t>(count) * width, 0);
  // With count 2, width 3 and the single value (1, 2, 3, 4), this gives 1 2 3 0 0 0.
  for (int i = 0; i < std::min<int>(count, std::ssize(values)); ++i) {
    for (int c = 0; c < width; ++c) packed[i * width + c] = static_cast<Number>(values[i][c]);
  }
  return packed.data();
}

}  // namespace

bool Program::Use() {
  // A failure here is remembered, so later calls answer false at once and do not compile again.
  if (!_program && !_broken) _broken = !Log::Guarded([this] { Build(); });
  if (_broken) return false;
  glUseProgram(_program.Name());
  return true;
}

void Program::Build() {
  RequireContext();
  if (_program) return;

  Handle program(Handle::Kind::Program);
  const GLuint name = program.Name();
  Attach(name, Stage::Vertex);
  Attach(name, Stage::Fragment);
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (!linked) {
    throw ShaderError(
        _source.Locate(FetchText([&](auto... text) { glGetProgramInfoLog(name, text...); })));
  }
  // Stored only after linking has succeeded, so a throw above leaves _program empty and Build can
  // be called again. ListUniforms reads it, so it must be set first.
  _program = std::move(program);
  ListUniforms();
}

void Program::Attach(unsigned program, Stage stage) const {
  const GLuint shader =
      glCreateShader(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  glAttachShader(program, shader);
  glDeleteShader(shader);  // It lives as long as the program does.

  const std::string glsl = _source.Glsl(stage);
  const char* characters = glsl.c_str();
  glShaderSource(shader, 1, &characters, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    throw ShaderError(
        _source.Locate(FetchText([&](auto... text) { glGetShaderInfoLog(shader, text...); })));
  }
}

void Program::ListUniforms() {
  const GLuint program = _program.Name();
  const auto locate = [&](const std::string& name) {
    return glGetUniformLocation(program, name.c_str());
  };
  _builtIns = {locate("_Model"), locate("_View"), locate("_ViewProjection"), locate("_TargetSize")};
  const std::array builtIn{_builtIns.model, _builtIns.view, _builtIns.viewProjection,
                           _builtIns.targetSize};
  _properties.clear();
  _samplers.clear();
  // The glUniform1i below acts on the program in use, so a build also changes which program that
  // is.
  glUseProgram(program);

  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint index = 0; index < count; ++index) {
    Uniform uniform;
    uniform.name = FetchText([&](GLsizei capacity, GLsizei* length, char* name) {
      glGetActiveUniform(program, index, capacity, length, &uniform.count, &uniform.type, name);
    });
    uniform.location = locate(uniform.name);
    // The device reports an array as "name[0]"; materials give it by its bare name.
    if (uniform.name.ends_with("[0]")) uniform.name.erase(uniform.name.rfind('['));

    if (uniform.type == GL_SAMPLER_2D) {
      // A sampler's unit is its place in _samplers: 0 for the first, 1 for the second. The program
      // keeps this value, so it is set only here.
      glUniform1i(uniform.location, static_cast<GLint>(_samplers.size()));
      _samplers.push_back(std::move(uniform.name));
    } else if (std::ranges::count(builtIn, uniform.location) == 0) {
      _properties.push_back(std::move(uniform));
    }
  }
}

void Uniform::Set(std::span<const Vec4> values) const {
  const auto floats = [&](int width, int columns = 1) {
    return Pack<float>(values, count * columns, width);
  };
  // clang-format off
  switch (type) {
    case GL_FLOAT:      return glUniform1fv(location, count, floats(1));
    case GL_FLOAT_VEC2: return glUniform2fv(location, count, floats(2));
    case GL_FLOAT_VEC3: return glUniform3fv(location, count, floats(3));
    case GL_FLOAT_VEC4: return glUniform4fv(location, count, floats(4));
    // Each element takes three vectors, one a column, and drops their w; an array of 2 reads 6
    // vectors.
    case GL_FLOAT_MAT3: return glUniformMatrix3fv(location, count, GL_FALSE, floats(3, 3));
    case GL_FLOAT_MAT4: return glUniformMatrix4fv(location, count, GL_FALSE, floats(4, 4));
    // Sent as floats so that 0.5 counts as true; cast to int it would become 0.
    case GL_BOOL:       return glUniform1fv(location, count, floats(1));
    case GL_INT:        return glUniform1iv(location, count, Pack<int>(values, count, 1));
  }
  // clang-format on
}

}  // namespace render::detail

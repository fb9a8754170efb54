#include "platform/render/shader.h"

#include <map>

#include "platform/render/program.h"

namespace render {

using detail::Program;
using detail::ShaderSource;

ShaderPtr Shader::Find(const std::string& name) {
  static std::map<std::string, ShaderPtr> known;
  ShaderPtr& shader = known[name];
  if (!shader) shader.reset(new Shader(std::make_shared<Program>(ShaderSource::Load(name))));
  return shader;
}

ShaderPtr Shader::FromSource(std::string name, std::string source) {
  return ShaderPtr(new Shader(std::make_shared<Program>(ShaderSource(std::move(name), source))));
}

const std::string& Shader::Name() const { return _program->Source().Name(); }

int Shader::Queue() const { return _program->Source().Queue(); }

void Shader::Compile() const { _program->Build(); }

}  // namespace render

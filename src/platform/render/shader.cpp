/*
 * Hands out shaders, each around a Program that is compiled later, and keeps those found by name
 * and the variants made by defines for reuse.
 */
#include "platform/render/shader.h"

#include <map>

#include "platform/base/text.h"
#include "platform/render/program.h"

namespace render {

using detail::Program;
using detail::ShaderSource;

ShaderPtr Shader::Find(const std::string& name) {
  static std::map<std::string, ShaderPtr> known;
  // The entry is made before loading. If Load throws, it stays null and the next call tries again.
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

const Shader& Shader::WithDefines(std::string_view defines) const {
  // The key is the string as written, so "A B" and "B A" make two variants.
  auto known = _variants.find(defines);
  if (known == _variants.end()) {
    ShaderSource source = _program->Source();
    bool defined = false;
    for (const std::string_view word : Split(defines, ' ')) {
      if (word.empty() || !source.Names(word)) continue;
      source.Define(word);
      defined = true;
    }
    // A null entry records that no word applied, which spares later calls the search through the
    // text.
    ShaderPtr variant(defined ? new Shader(std::make_shared<Program>(std::move(source))) : nullptr);
    known = _variants.emplace(defines, std::move(variant)).first;
  }
  return known->second ? *known->second : *this;
}

}  // namespace render

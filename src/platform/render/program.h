#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/render/handle.h"
#include "platform/render/shader_source.h"

namespace render::detail {

/// A uniform that holds numbers, or an array of such.
struct Uniform {
  std::string name;
  int location = -1;
  unsigned type = 0;
  int count = 1;

  /// Sets it in the program in use, from one vector for each element or each column of a matrix.
  /// What `values` lack is zero; what the uniform has no room for is dropped.
  void Set(std::span<const Vec4> values) const;
};

/// A shader on the device.
class Program {
 public:
  /// Where the uniforms that every shader has are; -1 for those that it does not use.
  struct BuiltIns {
    int model, view, viewProjection, targetSize;
  };

  explicit Program(ShaderSource source) : _source(std::move(source)) {}

  const ShaderSource& Source() const { return _source; }

  /// Does nothing when it is built already. Throws ShaderError.
  void Build();
  /// Makes it the program in use. Answers false when it cannot be built, which is logged once.
  bool Use();

  const BuiltIns& BuiltInLocations() const { return _builtIns; }
  /// The numbers that a material gives.
  std::span<const Uniform> Properties() const { return _properties; }
  /// The names of its textures, in the order of their units.
  std::span<const std::string> Samplers() const { return _samplers; }

 private:
  void Attach(unsigned program, Stage stage) const;
  void ListUniforms();

  ShaderSource _source;
  Handle _program;
  bool _broken = false;
  BuiltIns _builtIns{};
  std::vector<Uniform> _properties;
  std::vector<std::string> _samplers;
};

}  // namespace render::detail

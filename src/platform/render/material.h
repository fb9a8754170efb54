#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace render {

/// A shader with values for its uniforms, by name. The values outlast a change of shader.
/// Copying a material gives an independent one. Getters answer zero, empty or null for what was
/// never set, except that the colour starts white.
class Material {
 public:
  explicit Material(ShaderPtr shader);

  const ShaderPtr& GetShader() const { return _shader; }
  void SetShader(ShaderPtr shader);

  /// The shader's queue, unless one was set.
  int Queue() const { return _queue.value_or(_shader->Queue()); }
  void SetQueue(int queue) { _queue = queue; }

  float GetFloat(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  std::span<const Vec4> GetVectorArray(std::string_view name) const;
  SampledPtr GetTexture(std::string_view name) const;

  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, Vec4 value);
  void SetVectorArray(std::string_view name, std::span<const Vec4> values);
  void SetMatrix(std::string_view name, const Mat4& value);
  void SetTexture(std::string_view name, SampledPtr texture);

  /// The same shader, queue and values; textures are the same when they are the same object.
  bool operator==(const Material&) const = default;

  SampledPtr MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(SampledPtr texture) { SetTexture("_MainTex", std::move(texture)); }
  Color GetColor() const { return GetVector("_Color"); }
  void SetColor(Color color) { SetVector("_Color", color); }

 private:
  ShaderPtr _shader;
  std::optional<int> _queue;
  /// A float is the x of one vector, and a matrix its four columns.
  std::map<std::string, std::vector<Vec4>, std::less<>> _numbers;
  std::map<std::string, SampledPtr, std::less<>> _textures;
};

using MaterialPtr = std::shared_ptr<Material>;

/// A new material of the shader of this name.
MaterialPtr MakeMaterial(const std::string& shaderName);

}  // namespace render

/*
 * Stores every number a shader may need as an array of vectors under its name, with textures in a
 * second map. The setters for floats, vectors and matrices replace the whole array, so a name
 * holds what was set last, whatever its type was.
 */
#include "platform/render/material.h"

#include <stdexcept>

namespace render {
namespace {

/// The map's entry of this name; unlike operator[], it makes no string when there is one.
template <class Map>
auto& Entry(Map& map, std::string_view name) {
  const auto found = map.find(name);
  return found != map.end() ? found->second : map[std::string(name)];
}

}  // namespace

Material::Material(ShaderPtr shader) {
  SetShader(std::move(shader));
  SetColor(Color(1));
}

void Material::SetShader(ShaderPtr shader) {
  // Checked here because Queue reads the shader without a test; the constructor comes through here
  // too.
  if (!shader) throw std::invalid_argument("A material needs a shader");
  _shader = std::move(shader);
}

float Material::GetFloat(std::string_view name) const { return GetVector(name).x; }

Vec4 Material::GetVector(std::string_view name) const {
  const std::span<const Vec4> values = GetVectorArray(name);
  // A name set to an empty array reads as zero, like one never set.
  return values.empty() ? Vec4(0) : values.front();
}

// The span points into the stored array, so it must not be kept past the next setting of that
// name.
std::span<const Vec4> Material::GetVectorArray(std::string_view name) const {
  const auto found = _numbers.find(name);
  return found == _numbers.end() ? std::span<const Vec4>() : found->second;
}

SampledPtr Material::GetTexture(std::string_view name) const {
  const auto found = _textures.find(name);
  return found == _textures.end() ? nullptr : found->second;
}

void Material::SetFloat(std::string_view name, float value) { SetVector(name, {value, 0, 0, 0}); }

void Material::SetVector(std::string_view name, Vec4 value) { Entry(_numbers, name) = {value}; }

void Material::SetVectorArray(std::string_view name, std::span<const Vec4> values) {
  // The copy is complete before the old array is replaced, so values may be a span that
  // GetVectorArray gave for the same name.
  Entry(_numbers, name) = std::vector(values.begin(), values.end());
}

void Material::SetMatrix(std::string_view name, const Mat4& value) {
  Entry(_numbers, name) = {value[0], value[1], value[2], value[3]};
}

void Material::SetTexture(std::string_view name, SampledPtr texture) {
  Entry(_textures, name) = std::move(texture);
}

MaterialPtr MakeMaterial(const std::string& shaderName) {
  return std::make_shared<Material>(Shader::Find(shaderName));
}

}  // namespace render

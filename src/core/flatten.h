// Arrays of vectors, matrices and pixels as the plain arrays that records hold. Rebuilding
// ignores a remainder that makes no whole element.
#pragma once

#include "platform/base/types.h"
#include "platform/zqplugins/matrix2x3.h"

namespace QV::Storage {

std::vector<float> Vector2sToFloats(std::span<const Vec2> vectors);
std::vector<float> Vector3sToFloats(std::span<const Vec3> vectors);
std::vector<float> Vector4sToFloats(std::span<const Vec4> vectors);
std::vector<float> Matrix2x3sToFloats(std::span<const Matrix2x3> matrices);
Bytes Color32sToBytes(std::span<const Rgba8> pixels);
Bytes Color32sToBytesRGB(std::span<const Rgba8> pixels);

std::vector<Vec2> FloatsToVector2s(std::span<const float> floats);
std::vector<Vec3> FloatsToVector3s(std::span<const float> floats);
std::vector<Vec4> FloatsToVector4s(std::span<const float> floats);
std::vector<Matrix2x3> FloatsToMatrix2x3s(std::span<const float> floats);
std::vector<Rgba8> BytesToColor32s(ByteSpan bytes);
/// The pixels are opaque.
std::vector<Rgba8> BytesToColor32sRGB(ByteSpan bytes);

}  // namespace QV::Storage

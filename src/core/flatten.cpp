/*
 * Turns arrays of vectors, matrices and colours into flat arrays of numbers and back. Matrices and
 * four-byte colours are copied as raw memory, so they rely on the size checks below; vectors go
 * number by number, and three-byte colours drop the alpha. On the way back, numbers that do not
 * fill a whole element at the end are left out.
 */
#include "core/flatten.h"

#include <cstring>

namespace QV::Storage {
namespace {

// Each of them is nothing but its numbers, in the order in which records hold them.
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
              sizeof(Vec4) == 4 * sizeof(float) && sizeof(Matrix2x3) == 6 * sizeof(float) &&
              sizeof(Rgba8) == 4);

template <class To, class From>
std::vector<To> Repack(std::span<const From> from) {
  // Rounds down: 10 bytes give two colours, and the last 2 bytes are ignored. The copy below
  // therefore takes its length from the target, so it stays inside both arrays.
  std::vector<To> to(from.size_bytes() / sizeof(To));
  // An empty array may have a null pointer, which memcpy must not get even for a length of 0.
  if (!to.empty()) std::memcpy(static_cast<void*>(to.data()), from.data(), to.size() * sizeof(To));
  return to;
}

// Vectors that fill their numbers on construction have constructors of their own, so they are
// not bytes to copy; they go number by number.
template <class Vector>
std::vector<float> VectorsToFloats(std::span<const Vector> vectors) {
  std::vector<float> floats;
  floats.reserve(vectors.size() * Vector::length());
  for (const Vector& vector : vectors) {
    // The numbers of one vector stay together: (1, 2) and (3, 4) become 1, 2, 3, 4.
    for (int i = 0; i < Vector::length(); ++i) floats.push_back(vector[i]);
  }
  return floats;
}

template <class Vector>
std::vector<Vector> FloatsToVectors(std::span<const float> floats) {
  // Seven floats make three Vec2, and the seventh is not read. Since the count is rounded down,
  // the iterator below cannot run past the end.
  std::vector<Vector> vectors(floats.size() / Vector::length());
  auto number = floats.begin();
  for (Vector& vector : vectors) {
    for (int i = 0; i < Vector::length(); ++i) vector[i] = *number++;
  }
  return vectors;
}

}  // namespace

std::vector<float> Vector2sToFloats(std::span<const Vec2> vectors) {
  return VectorsToFloats(vectors);
}
std::vector<float> Vector3sToFloats(std::span<const Vec3> vectors) {
  return VectorsToFloats(vectors);
}
std::vector<float> Vector4sToFloats(std::span<const Vec4> vectors) {
  return VectorsToFloats(vectors);
}
std::vector<float> Matrix2x3sToFloats(std::span<const Matrix2x3> matrices) {
  return Repack<float>(matrices);
}
Bytes Color32sToBytes(std::span<const Rgba8> pixels) { return Repack<std::uint8_t>(pixels); }

Bytes Color32sToBytesRGB(std::span<const Rgba8> pixels) {
  Bytes bytes;
  bytes.reserve(3 * pixels.size());
  for (const Rgba8 pixel : pixels) bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b});
  return bytes;
}

std::vector<Vec2> FloatsToVector2s(std::span<const float> floats) {
  return FloatsToVectors<Vec2>(floats);
}
std::vector<Vec3> FloatsToVector3s(std::span<const float> floats) {
  return FloatsToVectors<Vec3>(floats);
}
std::vector<Vec4> FloatsToVector4s(std::span<const float> floats) {
  return FloatsToVectors<Vec4>(floats);
}
std::vector<Matrix2x3> FloatsToMatrix2x3s(std::span<const float> floats) {
  return Repack<Matrix2x3>(floats);
}
std::vector<Rgba8> BytesToColor32s(ByteSpan bytes) { return Repack<Rgba8>(bytes); }

std::vector<Rgba8> BytesToColor32sRGB(ByteSpan bytes) {
  std::vector<Rgba8> pixels(bytes.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Three bytes hold no alpha, so each pixel becomes opaque: 10, 20, 30 gives (10, 20, 30, 255).
    // A trip through RGB and back thus loses the original alpha.
    pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], 255};
  }
  return pixels;
}

}  // namespace QV::Storage

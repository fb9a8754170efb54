#pragma once

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/types.h"

namespace QV {

/// Reads little-endian values, one after another, from bytes that outlive it. Strings and arrays
/// start with their length as a 32-bit number. Reading past the end throws std::runtime_error.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes, std::size_t position = 0) : _bytes(bytes) { Take(position); }

  int ReadInt() { return Read<std::int32_t>(); }
  float ReadFloat() { return Read<float>(); }
  Vec3 ReadVector3() { return Read<Vec3>(); }
  Quat ReadQuaternion() {
    const auto xyzw = Read<Vec4>();
    return {xyzw.w, xyzw.x, xyzw.y, xyzw.z};
  }
  std::string ReadString() { return std::string(AsText(Take(ReadCount(1)))); }

  /// A number or a vector of floats.
  template <class T>
  T Read() {
    T value;
    Fill(std::span(&value, 1));
    return value;
  }

  /// Into `values`, whose memory is reused.
  template <class T>
  void ReadArray(std::vector<T>& values) {
    values.resize(ReadCount(sizeof(T)));
    Fill(std::span(values));
  }

  template <class T>
  std::vector<T> ReadArray() {
    std::vector<T> values;
    ReadArray(values);
    return values;
  }

  /// The number of things that follow, each at least `itemSize` bytes long.
  int ReadCount(std::size_t itemSize) {
    const int count = ReadInt();
    if (count < 0 || count * itemSize > Remaining()) throw EndsEarly();
    return count;
  }

  std::size_t GetPos() const { return _position; }
  std::size_t Remaining() const { return _bytes.size() - _position; }

 private:
  static std::runtime_error EndsEarly() { return std::runtime_error("the data ends early"); }

  ByteSpan Take(std::size_t count) {
    if (count > Remaining()) throw EndsEarly();
    _position += count;
    return _bytes.subspan(_position - count, count);
  }

  template <class T>
  void Fill(std::span<T> values) {
    static_assert(std::is_standard_layout_v<T> && std::endian::native == std::endian::little);
    if (values.empty()) return;
    const ByteSpan source = Take(values.size_bytes());
    std::memcpy(static_cast<void*>(values.data()), source.data(), source.size());
  }

  ByteSpan _bytes;
  std::size_t _position = 0;
};

}  // namespace QV

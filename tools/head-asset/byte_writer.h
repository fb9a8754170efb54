/*
 * Appends values to one buffer just as they lie in memory, with a 32-bit count ahead of each array
 * or string, so they must be read back in the order written.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace sculpt {

/// Writes what QV::ByteReader reads.
class ByteWriter {
 public:
  /// A number or a vector of floats.
  template <class T>
  void Write(const T& value) {
    Append(std::span(&value, 1));
  }

  void WriteCount(std::size_t count) { Write(static_cast<std::int32_t>(count)); }

  template <class T>
  void WriteArray(const std::vector<T>& values) {
    WriteCount(values.size());
    Append(std::span(values));
  }

  void WriteString(std::string_view text) { WriteArray(ToBytes(text)); }

  const Bytes& Written() const { return _bytes; }

 private:
  template <class T>
  void Append(std::span<const T> values) {
    // Copies raw memory, so T must be plain data that holds no pointers.
    const auto* first = reinterpret_cast<const std::uint8_t*>(values.data());
    _bytes.insert(_bytes.end(), first, first + values.size_bytes());
  }

  Bytes _bytes;
};

}  // namespace sculpt

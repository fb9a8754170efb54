// Streams of bytes in memory, with little-endian integers. A stream that is written is a plain
// Bytes that grows at its end; ReplaceFile then makes it a file in one step.
#pragma once

#include <optional>

#include "platform/base/types.h"

namespace QV::Storage {

/// A position in bytes that somebody else owns.
class InputStream {
 public:
  explicit InputStream(ByteSpan bytes) : _bytes(bytes) {}
  explicit InputStream(Bytes&&) = delete;

  std::size_t Position() const { return _position; }
  std::size_t Remaining() const { return _bytes.size() - _position; }
  /// A position past the end is the end.
  void Seek(std::size_t position);

  /// The next `count` bytes. When fewer are left: nothing, and the stream is at its end.
  std::optional<ByteSpan> Read(std::size_t count);

 private:
  ByteSpan _bytes;
  std::size_t _position = 0;
};

// A byte past the end has all bits set, so a whole integer there is -1.
std::int16_t ReadInt16(InputStream& stream);
std::int32_t ReadInt32(InputStream& stream);
std::uint64_t ReadUInt64(InputStream& stream);

void WriteInt16(Bytes& stream, std::int16_t value);
void WriteInt32(Bytes& stream, std::int32_t value);
void WriteUInt64(Bytes& stream, std::uint64_t value);

}  // namespace QV::Storage

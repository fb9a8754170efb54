/*
 * Reads and writes integers byte by byte, lowest byte first, so the result does not depend on the
 * byte order of the machine. Reading moves the position in the stream; writing appends to the
 * Bytes.
 */
#include "core/byte_stream.h"

#include <algorithm>

namespace QV::Storage {
namespace {

template <class Integer>
Integer ReadLittleEndian(InputStream& stream) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(Integer); ++i) {
    const std::optional<ByteSpan> byte = stream.Read(1);
    // The bytes 34 12 (hexadecimal) give 0x1234. If the second is missing, 0xFF takes its place
    // and the result is 0xFF34.
    bits |= (byte ? std::uint64_t{byte->front()} : 0xFF) << (8 * i);
  }
  return static_cast<Integer>(bits);
}

template <class Integer>
void WriteLittleEndian(Bytes& stream, Integer value) {
  for (std::size_t i = 0; i < sizeof(Integer); ++i) {
    stream.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

}  // namespace

void InputStream::Seek(std::size_t position) { _position = std::min(position, _bytes.size()); }

std::optional<ByteSpan> InputStream::Read(std::size_t count) {
  const ByteSpan rest = _bytes.subspan(_position);
  // The position moves even when the read fails, so it never passes the end and Remaining cannot
  // wrap around.
  _position += std::min(count, rest.size());
  if (count > rest.size()) return std::nullopt;
  return rest.first(count);
}

std::int16_t ReadInt16(InputStream& stream) { return ReadLittleEndian<std::int16_t>(stream); }
std::int32_t ReadInt32(InputStream& stream) { return ReadLittleEndian<std::int32_t>(stream); }
std::uint64_t ReadUInt64(InputStream& stream) { return ReadLittleEndian<std::uint64_t>(stream); }

void WriteInt16(Bytes& stream, std::int16_t value) { WriteLittleEndian(stream, value); }
void WriteInt32(Bytes& stream, std::int32_t value) { WriteLittleEndian(stream, value); }
void WriteUInt64(Bytes& stream, std::uint64_t value) { WriteLittleEndian(stream, value); }

}  // namespace QV::Storage

// The container of every record that the app stores: a header, then JSON or raw bytes, perhaps
// compressed and scrambled. Records may follow one another in a stream. docs/core.md has the
// layout. Any thread.
//
// A load gives nothing for a missing file, a foreign header, or a record that is cut short, too
// large or does not inflate. It throws std::runtime_error for a negative length, and Json::Error
// for JSON that is malformed or does not fit. A save throws when it cannot write, and then the old
// file is still there.
#pragma once

#include "core/byte_stream.h"
#include "core/json_record.h"
#include "platform/base/files.h"

namespace QV::Storage {

/// Bits: 1 compressed, 2 quickly, 4 tightly, 8 scrambled.
enum class Flags : std::int32_t {
  Default = 0,
  Compressed = 1,
  CompressedFast = 3,
  CompressedBest = 5,
  Encrypted = 8,
  CompressedEncrypted = 13,
  Debug = 999999,  ///< Readable text. For an object record that is the last of its stream.
};

/// No record is written or read whose payload is longer.
inline constexpr std::size_t MaxPayloadSize = 128 << 20;

struct Header {
  static constexpr std::int32_t HeaderSize = 8;  ///< Without the word that states it.
  static constexpr std::int32_t MaxHeaderSize = 256;
  static constexpr std::int32_t MagicValue = 0x777611FE;

  // "Stor" and "age:", which open the text form, in both byte orders.
  static constexpr std::int32_t StorageDebug = 0x53746F72;
  static constexpr std::int32_t StorageDebugReverse = 0x726F7453;
  static constexpr std::int32_t StorageDebug2 = 0x6167653A;
  static constexpr std::int32_t StorageDebug2Reverse = 0x3A656761;

  static std::optional<Header> ReadHeader(InputStream& stream);

  Flags flags = Flags::Default;
};

// Byte records

void SaveStreamBytes(ByteSpan bytes, Bytes& stream, Flags flags);
void SaveFileBytes(ByteSpan bytes, const Path& filePath, Flags flags);

/// Leaves the stream just after the record.
std::optional<Bytes> LoadStreamBytes(InputStream& stream);
std::optional<Bytes> LoadBytesBytes(ByteSpan inbytes);
std::optional<Bytes> LoadFileBytes(const Path& filePath);

// Object records

void SaveStreamValue(const Json::Value& value, Bytes& stream, Flags flags);
/// Null when there is no record.
Json::Value LoadStreamValue(InputStream& stream);

template <class T>
void SaveStream(const T& obj, Bytes& stream, Flags flags) {
  SaveStreamValue(Json::ToValue(obj), stream, flags);
}

template <class T>
Bytes SaveToBytes(const T& obj, Flags flags) {
  Bytes stream;
  SaveStream(obj, stream, flags);
  return stream;
}

template <class T>
void SaveFile(const T& obj, const Path& filePath, Flags flags) {
  ReplaceFile(filePath, SaveToBytes(obj, flags));
}

/// Leaves the stream just after the record.
template <class T>
std::optional<T> LoadStream(InputStream& stream) {
  return Json::FromValue<T>(LoadStreamValue(stream));
}

template <class T>
std::optional<T> LoadFromBytes(ByteSpan bytes) {
  InputStream stream(bytes);
  return LoadStream<T>(stream);
}

template <class T>
std::optional<T> LoadFile(const Path& filePath) {
  const std::optional<Bytes> bytes = ReadFile(filePath);
  return bytes ? LoadFromBytes<T>(*bytes) : std::nullopt;
}

// Bare zlib streams

std::optional<Bytes> ZlibCompress2(ByteSpan source, int level);
/// Nothing unless the stream holds exactly that many bytes. The size may come from outside.
std::optional<Bytes> Decompress(ByteSpan compressed, std::int64_t uncompressedSize);

}  // namespace QV::Storage

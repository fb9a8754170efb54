#include "core/stored_file.h"

#include <stdexcept>

#include "core/scrambler.h"
#include "platform/zqplugins/zlib.h"

namespace QV::Storage {
namespace {

constexpr std::string_view TextMarker = "Storage:";
constexpr std::int32_t WordSize = sizeof(std::int32_t);

bool Has(Flags flags, Flags bits) {
  return (static_cast<int>(flags) & static_cast<int>(bits)) == static_cast<int>(bits);
}

Flags WithoutCompression(Flags flags) {
  return Has(flags, Flags::Encrypted) ? Flags::Encrypted : Flags::Default;
}

int CompressionLevel(Flags flags) {
  if (Has(flags, Flags::CompressedFast)) return zq::ZlibFastestLevel;
  return Has(flags, Flags::CompressedBest) ? zq::ZlibBestLevel : zq::ZlibDefaultLevel;
}

/// Nothing unless the flags ask for compression and it gains something.
std::optional<Bytes> CompressIfShorter(ByteSpan payload, Flags flags) {
  if (!Has(flags, Flags::Compressed)) return std::nullopt;
  std::optional<Bytes> compressed = ZlibCompress2(payload, CompressionLevel(flags));
  if (compressed && compressed->size() >= payload.size()) return std::nullopt;
  return compressed;
}

void Append(Bytes& stream, ByteSpan bytes) {
  stream.insert(stream.end(), bytes.begin(), bytes.end());
}

void WriteHeader(Bytes& stream, Flags flags) {
  WriteInt32(stream, Header::HeaderSize);
  WriteInt32(stream, static_cast<std::int32_t>(flags));
  WriteInt32(stream, Header::MagicValue);
}

/// Nothing when the stream ends first.
std::optional<std::size_t> ReadLength(InputStream& stream) {
  if (stream.Remaining() < WordSize) return std::nullopt;
  const std::int32_t length = ReadInt32(stream);
  if (length < 0) throw std::runtime_error("A stored record states a negative length");
  return length;
}

/// Reads what follows the header of a binary record.
std::optional<Bytes> ReadPayload(InputStream& stream, Flags flags) {
  const bool isCompressed = Has(flags, Flags::Compressed);
  const std::optional<std::size_t> length = ReadLength(stream);
  const std::optional<std::size_t> storedLength = isCompressed ? ReadLength(stream) : length;
  if (!length || !storedLength || *length > MaxPayloadSize) return std::nullopt;

  const std::optional<ByteSpan> stored = stream.Read(*storedLength);
  if (!stored) return std::nullopt;
  Bytes bytes(stored->begin(), stored->end());
  if (Has(flags, Flags::Encrypted)) Scrambler::Descramble(bytes);
  if (isCompressed) return Decompress(bytes, static_cast<std::int64_t>(*length));
  return bytes;
}

}  // namespace

void SaveStreamBytes(ByteSpan bytes, Bytes& stream, Flags flags) {
  if (flags == Flags::Debug) throw std::invalid_argument("A byte record has no text form");
  if (bytes.size() > MaxPayloadSize) throw std::length_error("The record is too large to store");

  const std::optional<Bytes> compressed = CompressIfShorter(bytes, flags);
  const ByteSpan stored = compressed ? *compressed : bytes;
  WriteHeader(stream, compressed ? flags : WithoutCompression(flags));
  WriteInt32(stream, static_cast<std::int32_t>(bytes.size()));
  if (compressed) WriteInt32(stream, static_cast<std::int32_t>(stored.size()));
  Append(stream, stored);
  if (Has(flags, Flags::Encrypted)) Scrambler::Scramble(std::span(stream).last(stored.size()));
}

void SaveStreamValue(const Json::Value& value, Bytes& stream, Flags flags) {
  if (flags != Flags::Debug) return SaveStreamBytes(AsBytes(Json::Write(value)), stream, flags);
  Append(stream, AsBytes(TextMarker));
  Append(stream, AsBytes(Json::Write(value, {.indented = true}) + '\n'));
}

void SaveFileBytes(ByteSpan bytes, const Path& filePath, Flags flags) {
  Bytes stream;
  SaveStreamBytes(bytes, stream, flags);
  ReplaceFile(filePath, stream);
}

std::optional<Header> Header::ReadHeader(InputStream& stream) {
  const std::int32_t size = ReadInt32(stream);
  if (size == StorageDebug || size == StorageDebugReverse) {
    const std::int32_t second = ReadInt32(stream);
    if (second != StorageDebug2 && second != StorageDebug2Reverse) return std::nullopt;
    return Header{Flags::Debug};
  }
  if (size < 0 || size > MaxHeaderSize) return std::nullopt;

  const std::optional<ByteSpan> bytes = stream.Read(size);
  if (!bytes) return std::nullopt;

  // A shorter header goes without the magic, or even the flags; the rest of a longer is skipped.
  InputStream fields(*bytes);
  Header header;
  if (size >= WordSize) header.flags = static_cast<Flags>(ReadInt32(fields));
  if (size >= HeaderSize && ReadInt32(fields) != MagicValue) return std::nullopt;
  return header;
}

std::optional<Bytes> LoadStreamBytes(InputStream& stream) {
  const std::optional<Header> header = Header::ReadHeader(stream);
  if (!header || header->flags == Flags::Debug) return std::nullopt;
  return ReadPayload(stream, header->flags);
}

Json::Value LoadStreamValue(InputStream& stream) {
  const std::optional<Header> header = Header::ReadHeader(stream);
  if (!header) return {};
  if (header->flags == Flags::Debug) {
    return Json::Parse(AsText(*stream.Read(stream.Remaining())), Json::Trailing::Anything);
  }
  const std::optional<Bytes> payload = ReadPayload(stream, header->flags);
  return payload ? Json::Parse(AsText(*payload), Json::Trailing::Anything) : Json::Value();
}

std::optional<Bytes> LoadBytesBytes(ByteSpan inbytes) {
  InputStream stream(inbytes);
  return LoadStreamBytes(stream);
}

std::optional<Bytes> LoadFileBytes(const Path& filePath) {
  const std::optional<Bytes> bytes = ReadFile(filePath);
  return bytes ? LoadBytesBytes(*bytes) : std::nullopt;
}

std::optional<Bytes> ZlibCompress2(ByteSpan source, int level) {
  Bytes compressed(zq::ZlibGetCompressBound(source.size()));
  const std::optional<std::size_t> length = zq::ZlibCompress2(source, compressed, level);
  if (!length) return std::nullopt;
  compressed.resize(*length);
  return compressed;
}

std::optional<Bytes> Decompress(ByteSpan compressed, std::int64_t uncompressedSize) {
  const std::size_t possible = std::min(compressed.size() * zq::ZlibMaxRatio, MaxPayloadSize);
  if (uncompressedSize < 0 || std::cmp_greater(uncompressedSize, possible)) return std::nullopt;
  Bytes bytes(uncompressedSize);
  if (!zq::ZlibDecompress(compressed, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace QV::Storage

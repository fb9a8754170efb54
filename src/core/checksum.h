// Digests in lower-case hexadecimal, ids, and base64. Empty input has no digest: it gives an empty
// text, or 0. Any thread.
#pragma once

#include <string>

#include "core/json_text.h"

namespace QV::Storage {

enum class HashAlgorithm { MD5, SHA256 };

std::string ChecksumBytes(ByteSpan bytes, HashAlgorithm algorithm = HashAlgorithm::MD5);
/// Empty when the file is missing.
std::string ChecksumFileBytes(const Path& path, HashAlgorithm algorithm = HashAlgorithm::MD5);

/// Of the text with "?" for each character outside ASCII; in lower case unless `caseSensitive`.
std::string ChecksumAsciiString(std::string_view str, bool caseSensitive,
                                HashAlgorithm algorithm = HashAlgorithm::MD5);
std::string ChecksumUTF8String(std::string_view str, bool caseSensitive,
                               HashAlgorithm algorithm = HashAlgorithm::MD5);
/// Of the text as little-endian UTF-16.
std::string ChecksumUnicodeString(std::string_view str,
                                  HashAlgorithm algorithm = HashAlgorithm::MD5);

/// Of the record's compact JSON.
template <class T>
std::string ChecksumObject(const T& obj, HashAlgorithm algorithm = HashAlgorithm::MD5) {
  return ChecksumAsciiString(ObjectToJson(obj), true, algorithm);
}

// The first four bytes of the MD5, little-endian. Letter case counts.
std::uint32_t ChecksumBytesUInt32(ByteSpan bytes);
std::uint32_t ChecksumAsciiStringUInt32(std::string_view str);
std::uint32_t ChecksumUnicodeStringUInt32(std::string_view str);

template <class T>
std::uint32_t ChecksumObjectUInt32(const T& obj) {
  return ChecksumAsciiStringUInt32(ObjectToJson(obj));
}

inline constexpr std::size_t Md5HexLength = 32;
/// Whether the text has the form of an MD5 digest, as ids and image checksums do.
bool IsMd5Hex(std::string_view text);

/// A new id of that form, unique across devices.
std::string GenerateGuid();

/// The whole file in standard base64; nothing when it is missing.
std::optional<std::string> FileToBase64(const Path& path);

/// Base64 that fits into a file name: no padding, and "-" for "/".
std::string BytesToModBase64(ByteSpan bytes);
std::optional<Bytes> ModBase64ToBytes(std::string_view text);

}  // namespace QV::Storage

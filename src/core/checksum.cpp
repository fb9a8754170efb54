/*
 * Each text digest brings its text into one fixed form, such as ASCII or UTF-16 bytes, and ends in
 * ChecksumBytes or ChecksumBytesUInt32, which also decide what empty input gives. Changing that
 * form or the byte order changes every digest made from such texts, so stored ones would no longer
 * match. The base64 pair at the end is separate from the digests.
 */
#include "core/checksum.h"

#include <atomic>

#include <fmt/format.h>

#include "core/byte_stream.h"
#include "core/long_time.h"
#include "core/unicode.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/host/device.h"

namespace QV::Storage {
namespace {

std::string InCase(std::string_view text, bool caseSensitive) {
  return caseSensitive ? std::string(text) : Unicode::ToLower(text);
}

Bytes Utf16Bytes(std::string_view text) {
  Bytes bytes;
  for (const char16_t unit : Unicode::ToUtf16(text)) {
    // Low byte first: "A" becomes 41 00, and a character outside the basic plane becomes two
    // units, so four bytes.
    WriteInt16(bytes, static_cast<std::int16_t>(unit));
  }
  return bytes;
}

}  // namespace

std::string ChecksumBytes(ByteSpan bytes, HashAlgorithm algorithm) {
  if (bytes.empty()) return {};
  switch (algorithm) {
    case HashAlgorithm::MD5:
      return ToHex(Md5(bytes));
    case HashAlgorithm::SHA256:
      return ToHex(Sha256(bytes));
  }
  return {};
}

std::string ChecksumFileBytes(const Path& path, HashAlgorithm algorithm) {
  // A missing file becomes empty bytes, so it gives the same empty text as an empty file.
  return ChecksumBytes(ReadFile(path).value_or(Bytes()), algorithm);
}

std::string ChecksumAsciiString(std::string_view str, bool caseSensitive, HashAlgorithm algorithm) {
  return ChecksumBytes(AsBytes(Unicode::ToAscii(InCase(str, caseSensitive))), algorithm);
}

std::string ChecksumUTF8String(std::string_view str, bool caseSensitive, HashAlgorithm algorithm) {
  return ChecksumBytes(AsBytes(InCase(str, caseSensitive)), algorithm);
}

std::string ChecksumUnicodeString(std::string_view str, HashAlgorithm algorithm) {
  return ChecksumBytes(Utf16Bytes(str), algorithm);
}

std::uint32_t ChecksumBytesUInt32(ByteSpan bytes) {
  if (bytes.empty()) return 0;
  const Bytes digest = Md5(bytes);
  // The digest needs a name of its own, because the stream does not own its bytes and refuses a
  // temporary. A digest that begins 01 02 03 04 gives 0x04030201.
  InputStream stream(digest);
  return static_cast<std::uint32_t>(ReadInt32(stream));
}

std::uint32_t ChecksumAsciiStringUInt32(std::string_view str) {
  return ChecksumBytesUInt32(AsBytes(Unicode::ToAscii(str)));
}

std::uint32_t ChecksumUnicodeStringUInt32(std::string_view str) {
  return ChecksumBytesUInt32(Utf16Bytes(str));
}

bool IsMd5Hex(std::string_view text) {
  // Capital hexadecimal digits are refused, as the digests here are in lower case.
  return text.size() == Md5HexLength && text.find_first_not_of("0123456789abcdef") == text.npos;
}

std::string GenerateGuid() {
  // The counter keeps two calls apart when they fall on the same time, also from different
  // threads.
  static std::atomic<int> guidCounter;
  return ChecksumAsciiString(
      fmt::format("{}{}{}", guidCounter++, host::Device::UniqueId(), LongTime::GetNow()), true);
}

std::optional<std::string> FileToBase64(const Path& path) {
  const std::optional<Bytes> bytes = ReadFile(path);
  return bytes ? std::optional(ToBase64(*bytes)) : std::nullopt;
}

std::string BytesToModBase64(ByteSpan bytes) {
  return ReplaceAll(ReplaceAll(ToBase64(bytes), "=", ""), "/", "-");
}

std::optional<Bytes> ModBase64ToBytes(std::string_view text) {
  // Restores the padding that was cut off: 16 bytes make 22 characters, 22 % 4 is 2, so two "="
  // are added. A multiple of 4 gets none.
  const std::size_t padding = (4 - text.size() % 4) % 4;
  return FromBase64(ReplaceAll(text, "-", "/").append(padding, '='));
}

}  // namespace QV::Storage

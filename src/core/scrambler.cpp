#include "core/scrambler.h"

#include "core/checksum.h"
#include "core/unicode.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "platform/zqplugins/scramble.h"

namespace QV::Scrambler {

std::string GlobalSecretKey() {
  return host::CurrentSettings().Text("storage.scramble_key", "q7Vz#r2L");
}

std::uint32_t GetSeed(std::string_view key) {
  const Bytes digest = Md5(AsBytes(Unicode::ToAscii(GlobalSecretKey().append(key))));
  std::uint32_t seed = 0;
  for (const std::uint8_t byte : ByteSpan(digest).last(sizeof seed)) seed = seed << 8 | byte;
  return seed;
}

std::string Scramble(std::string_view instr, std::string_view key, bool extended) {
  return zq::ScrambleString(extended ? Unicode::ToUtf7(instr) : instr, GetSeed(key));
}

std::string Descramble(std::string_view instr, std::string_view key, bool extended) {
  const std::string plain = zq::DescrambleString(instr, GetSeed(key));
  return extended ? Unicode::FromUtf7(plain) : plain;
}

void Scramble(std::span<std::uint8_t> data) { zq::ScrambleBinary(data); }
void Descramble(std::span<std::uint8_t> data) { zq::DescrambleBinary(data); }

}  // namespace QV::Scrambler

namespace QV::Storage {
namespace {

/// Unlike a checksum, the empty text has one too.
std::string Digest(std::string_view value) { return ToHex(Md5(AsBytes(value))); }

}  // namespace

std::string EncodeStoredString(std::string_view encodeKey, std::string_view value, bool extended) {
  return Scrambler::Scramble(std::string(value) + Digest(value), encodeKey, extended);
}

std::string DecodeStoredString(std::string_view encodedValue, std::string_view encodeKey,
                               std::string_view defaultValue, bool extended) {
  const std::string plain = Scrambler::Descramble(encodedValue, encodeKey, extended);
  if (plain.size() < Md5HexLength) return std::string(defaultValue);
  const std::string value = plain.substr(0, plain.size() - Md5HexLength);
  return plain.ends_with(Digest(value)) ? value : std::string(defaultValue);
}

void SetEncodedPlayerPrefString(std::string_view playerPrefKey, std::string_view encodeKey,
                                std::string_view value, bool extended) {
  host::Prefs().SetString(playerPrefKey, EncodeStoredString(encodeKey, value, extended));
}

std::string GetEncodedPlayerPrefString(std::string_view playerPrefKey, std::string_view encodeKey,
                                       std::string_view defaultValue, bool extended) {
  return DecodeStoredString(host::Prefs().GetString(playerPrefKey), encodeKey, defaultValue,
                            extended);
}

}  // namespace QV::Storage

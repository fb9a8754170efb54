/*
 * Wraps OpenSSL's one-shot digest, HMAC, base64 and random calls, with each output buffer sized
 * before the call. A digest, HMAC or random call that fails ends in an exception through Require,
 * while malformed base64 gives an empty optional.
 */
#include "platform/base/crypto.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace {

void Require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("The cryptography library failed");
}

Bytes Digest(const EVP_MD* algorithm, ByteSpan data) {
  Bytes digest(EVP_MD_get_size(algorithm));
  Require(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, algorithm, nullptr) == 1);
  return digest;
}

bool IsBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

Bytes Md5(ByteSpan data) { return Digest(EVP_md5(), data); }

Bytes Sha256(ByteSpan data) { return Digest(EVP_sha256(), data); }

Bytes HmacSha256(ByteSpan key, ByteSpan data) {
  Bytes digest(EVP_MD_get_size(EVP_sha256()));
  // The data pointer of an empty span may be null, so an empty key is passed as a valid pointer
  // with length 0.
  const void* keyData = key.empty() ? static_cast<const void*>("") : key.data();
  Require(HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), data.data(), data.size(),
               digest.data(), nullptr) != nullptr);
  return digest;
}

std::string ToBase64(ByteSpan data) {
  // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8. The zero
  // that EVP_EncodeBlock adds lands on the string's own terminator.
  std::string text((data.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                  static_cast<int>(data.size()));
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  const std::string_view digits = text.substr(0, text.size() - padding);
  // Only the padding at the end has been cut off, so a "=" further in fails the digit test.
  if (text.size() % 4 != 0 || !std::ranges::all_of(digits, IsBase64Digit)) return std::nullopt;

  Bytes data(text.size() / 4 * 3);
  EVP_DecodeBlock(data.data(), AsBytes(text).data(), static_cast<int>(text.size()));
  // The decoder writes padding out as zero bytes. "QQ==" fills 3 bytes, but its 2 digits carry
  // only 2 * 3 / 4 = 1.
  data.resize(digits.size() * 3 / 4);
  return data;
}

Bytes SecureRandomBytes(std::size_t count) {
  Bytes bytes(count);
  Require(RAND_bytes(bytes.data(), static_cast<int>(count)) == 1);
  return bytes;
}

bool SecretsEqual(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both sides, so the lengths must match first.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

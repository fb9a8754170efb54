/*
 * Encrypts short texts with AES-256-GCM and opens them again. Both directions share one routine
 * over a single buffer laid out as nonce, tag and text, and the finished box travels as Base64.
 * The key is an HMAC-SHA256 of the purpose under the signing secret, which yields the 32 bytes
 * that the cipher needs.
 */
#include "backend/seal.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace backend {
namespace {

// A sealed text is the nonce, the tag and the AES-256-GCM cipher text.
constexpr std::size_t NonceSize = 12;
constexpr std::size_t TagSize = 16;
constexpr std::size_t HeaderSize = NonceSize + TagSize;

// EVP_CipherInit takes these very numbers as its direction flag.
enum class Direction { Decrypt = 0, Encrypt = 1 };

/// Transforms the text behind the header in place, and writes or checks the tag.
bool Transform(Direction direction, ByteSpan key, std::span<std::uint8_t> box) {
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> owner(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
  EVP_CIPHER_CTX* cipher = owner.get();
  // Acts only in the direction it is given and counts as done in the other. Decryption must set
  // the expected tag before Final, and encryption can read its tag only after it.
  const auto exchangeTag = [&](Direction when, int command) {
    return direction != when || EVP_CIPHER_CTX_ctrl(cipher, command, TagSize, &box[NonceSize]) == 1;
  };
  const std::span<std::uint8_t> text = box.subspan(HeaderSize);
  int size = static_cast<int>(text.size());
  return cipher &&
         EVP_CipherInit(cipher, EVP_aes_256_gcm(), key.data(), box.data(),
                        static_cast<int>(direction)) == 1 &&
         exchangeTag(Direction::Decrypt, EVP_CTRL_GCM_SET_TAG) &&
         EVP_CipherUpdate(cipher, text.data(), &size, text.data(), size) == 1 &&
         EVP_CipherFinal(cipher, text.data() + size, &size) == 1 &&
         exchangeTag(Direction::Encrypt, EVP_CTRL_GCM_GET_TAG);
}

}  // namespace

Sealer::Sealer(std::string_view signingSecret, std::string_view purpose)
    : _key(HmacSha256(AsBytes(signingSecret), AsBytes(purpose))) {}

std::string Sealer::Seal(std::string_view text) const {
  Bytes box = SecureRandomBytes(NonceSize);
  // Grows the box behind the nonce, which must be new for each text: GCM breaks down when a key
  // meets a nonce twice.
  box.resize(HeaderSize + text.size());
  std::ranges::copy(AsBytes(text), box.begin() + HeaderSize);
  if (!Transform(Direction::Encrypt, _key, box)) throw std::runtime_error("Cannot encrypt");
  return ToBase64(box);
}

std::optional<std::string> Sealer::Open(std::string_view sealed) const {
  std::optional<Bytes> box = FromBase64(sealed);
  // The size is checked first, since Transform cuts 28 bytes off the front.
  if (!box || box->size() < HeaderSize || !Transform(Direction::Decrypt, _key, *box)) {
    return std::nullopt;
  }
  return std::string(AsText(*box).substr(HeaderSize));
}

std::string RandomHex(std::size_t digits) {
  // Rounds up to whole bytes: 5 digits take 3 bytes, whose 6 digits are cut to 5.
  return ToHex(SecureRandomBytes((digits + 1) / 2)).substr(0, digits);
}

}  // namespace backend

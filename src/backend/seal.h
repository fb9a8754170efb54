// Texts that only the backend can read or make: tokens, and secrets at rest.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace backend {

/// Authenticated encryption under a key that comes from the signing secret and a purpose, so what
/// was sealed for one purpose does not open for another. Any thread.
class Sealer {
 public:
  Sealer(std::string_view signingSecret, std::string_view purpose);

  /// Base64.
  std::string Seal(std::string_view text) const;
  /// Nothing unless `sealed` is exactly what Seal gave.
  std::optional<std::string> Open(std::string_view sealed) const;

 private:
  Bytes _key;
};

/// Hexadecimal digits that nobody can guess.
std::string RandomHex(std::size_t digits);

}  // namespace backend

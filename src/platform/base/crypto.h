// Digests, base64 and unguessable bytes. Any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

Bytes Md5(ByteSpan data);
Bytes Sha256(ByteSpan data);
Bytes HmacSha256(ByteSpan key, ByteSpan data);

std::string ToBase64(ByteSpan data);
/// Nothing unless `text` is padded base64.
std::optional<Bytes> FromBase64(std::string_view text);

/// Bytes from the system's generator, fit for secrets.
Bytes SecureRandomBytes(std::size_t count);

/// Compares in a time that does not tell where the two differ.
bool SecretsEqual(std::string_view a, std::string_view b);

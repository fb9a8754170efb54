// Keeps stored values from being read or changed in passing. It is not encryption.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace QV::Scrambler {

/// Goes before every key: the setting "storage.scramble_key". Served values are scrambled with
/// it, so all devices and their backend must agree on it.
std::string GlobalSecretKey();

std::uint32_t GetSeed(std::string_view key);

/// With `extended`, characters outside ASCII are hidden too, and the result is always ASCII.
std::string Scramble(std::string_view instr, std::string_view key, bool extended = false);
std::string Descramble(std::string_view instr, std::string_view key, bool extended = false);

/// In place, without a key.
void Scramble(std::span<std::uint8_t> data);
void Descramble(std::span<std::uint8_t> data);

}  // namespace QV::Scrambler

namespace QV::Storage {

/// The value and its digest, scrambled. The same value and key always give the same text.
std::string EncodeStoredString(std::string_view encodeKey, std::string_view value,
                               bool extended = false);
/// `defaultValue` when the text was altered, or made with another key or flag.
std::string DecodeStoredString(std::string_view encodedValue, std::string_view encodeKey,
                               std::string_view defaultValue, bool extended = false);

/// The same under a key of the preferences.
void SetEncodedPlayerPrefString(std::string_view playerPrefKey, std::string_view encodeKey,
                                std::string_view value, bool extended = false);
std::string GetEncodedPlayerPrefString(std::string_view playerPrefKey, std::string_view encodeKey,
                                       std::string_view defaultValue, bool extended = false);

}  // namespace QV::Storage

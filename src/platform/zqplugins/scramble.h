// Reversible scrambling that keeps the length. Stored files and served values depend on these
// exact results.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace zq {

/// Printable ASCII becomes other printable ASCII, and every other byte stays, so a text remains
/// fit for wherever it was fit before.
std::string ScrambleString(std::string_view text, std::uint32_t seed);
std::string DescrambleString(std::string_view text, std::uint32_t seed);

/// In place, without a key.
void ScrambleBinary(std::span<std::uint8_t> data);
void DescrambleBinary(std::span<std::uint8_t> data);

}  // namespace zq

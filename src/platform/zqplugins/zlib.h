// Whole zlib streams, with their header and checksum.
#pragma once

#include <optional>

#include "platform/base/types.h"

namespace zq {

inline constexpr int ZlibDefaultLevel = -1;
inline constexpr int ZlibFastestLevel = 1;
inline constexpr int ZlibBestLevel = 9;

/// No stream holds more than this many bytes for each of its own.
inline constexpr std::size_t ZlibMaxRatio = 1032;

/// The room that the stream of so many bytes needs at most.
std::size_t ZlibGetCompressBound(std::size_t sourceSize);

/// The length of the stream that was written to `dst`; nothing when it does not fit.
std::optional<std::size_t> ZlibCompress2(ByteSpan src, std::span<std::uint8_t> dst, int level);
inline std::optional<std::size_t> ZlibCompress(ByteSpan src, std::span<std::uint8_t> dst) {
  return ZlibCompress2(src, dst, ZlibDefaultLevel);
}

/// Whether the stream is sound and fills `dst` exactly.
bool ZlibDecompress(ByteSpan src, std::span<std::uint8_t> dst);

}  // namespace zq

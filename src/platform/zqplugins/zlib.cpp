/*
 * Packs and unpacks whole buffers in one call each, into memory that the caller provides.
 */
#include "platform/zqplugins/zlib.h"

#include <zlib.h>

namespace zq {

std::size_t ZlibGetCompressBound(std::size_t sourceSize) { return compressBound(sourceSize); }

std::optional<std::size_t> ZlibCompress2(ByteSpan src, std::span<std::uint8_t> dst, int level) {
  // On entry the room in `dst`, on return the bytes written.
  uLongf length = dst.size();
  if (compress2(dst.data(), &length, src.data(), src.size(), level) != Z_OK) return std::nullopt;
  return length;
}

bool ZlibDecompress(ByteSpan src, std::span<std::uint8_t> dst) {
  uLongf length = dst.size();
  // A shorter stream also gives Z_OK, hence the second test.
  return uncompress(dst.data(), &length, src.data(), src.size()) == Z_OK && length == dst.size();
}

}  // namespace zq

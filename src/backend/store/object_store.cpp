/*
 * Lets an ObjectName exist only if the schema lists its bucket and its key passes IsSafeKey, so
 * the code that receives one need not check the names again.
 */
#include "backend/store/object_store.h"

#include <algorithm>

#include "backend/store/refusal.h"
#include "backend/store/schema.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::size_t MaxKeyLength = 512;
constexpr std::string_view KeyCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:()+,/";

bool IsSafeKey(std::string_view key) {
  const auto isSafeSegment = [](std::string_view segment) {
    return IsPlainFileName(segment) && !segment.starts_with('.');
  };
  // The ".." test covers the whole key, so "a..b" is refused too. The length is in bytes and
  // includes the slashes.
  return key.size() <= MaxKeyLength && key.find_first_not_of(KeyCharacters) == key.npos &&
         key.find("..") == key.npos && std::ranges::all_of(Split(key, '/'), isSafeSegment);
}

}  // namespace

ObjectName::ObjectName(std::string_view bucket, std::string_view key) : _bucket(bucket), _key(key) {
  if (std::ranges::count(AllBuckets(), bucket) == 0) {
    throw Refusal(404, "NoSuchBucket", "The specified bucket does not exist");
  }
  if (!IsSafeKey(key)) throw Invalid("The object key is not acceptable");
}

}  // namespace backend

// Where the buckets' objects are kept.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace backend {

/// A bucket of the schema and a key that is safe as a path and in an address.
class ObjectName {
 public:
  /// Throws a Refusal for an unknown bucket, and for a key with "..", an empty or hidden segment
  /// or anything but letters, digits and -_.:()+, between its slashes.
  ObjectName(std::string_view bucket, std::string_view key);

  const std::string& Bucket() const { return _bucket; }
  const std::string& Key() const { return _key; }
  /// "/bucket/key"
  std::string UrlPath() const { return "/" + _bucket + "/" + _key; }

 private:
  std::string _bucket;
  std::string _key;
};

/// Any thread may call it. A write lasts once it has returned.
class ObjectStore {
 public:
  virtual ~ObjectStore() = default;

  virtual std::optional<Bytes> Get(const ObjectName& name) = 0;
  virtual void Put(const ObjectName& name, ByteSpan contents) = 0;
  /// Succeeds when there is no such object.
  virtual void Delete(const ObjectName& name) = 0;
};

}  // namespace backend

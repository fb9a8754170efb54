/*
 * Maps names straight onto directories and files, so the file tree is the only record of what is
 * stored.
 */
#pragma once

#include "backend/store/object_store.h"

namespace backend {

/// Keeps each object as the file root/bucket/key.
class FileObjectStore : public ObjectStore {
 public:
  explicit FileObjectStore(Path root) : _root(std::move(root)) {}

  std::optional<Bytes> Get(const ObjectName& name) override;
  void Put(const ObjectName& name, ByteSpan contents) override;
  void Delete(const ObjectName& name) override;

 private:
  // Relies on ObjectName's check: a key with ".." or a leading slash could lead out of _root.
  Path FileOf(const ObjectName& name) const { return _root / name.Bucket() / name.Key(); }

  Path _root;
};

}  // namespace backend

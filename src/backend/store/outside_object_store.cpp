/*
 * Forwards each object operation to an outside service and waits for its answer. Construction
 * tries a read in each bucket first and creates those reported missing; another service error ends
 * it.
 */
#include "backend/store/outside_object_store.h"

#include "backend/store/schema.h"

namespace backend {

OutsideObjectStore::OutsideObjectStore(const OutsideService& service)
    : _client(service.Connect<cloud::StorageClient>()) {
  for (const std::string_view bucket : AllBuckets()) {
    try {
      // The key need not exist: Get turns NoSuchKey into an empty result, so an absent key does
      // not reach the handler below.
      Get({bucket, "any-key"});
    } catch (const cloud::ServiceError& error) {
      if (error.code != "NoSuchBucket") throw;
      _client.CreateBucket(bucket).Get();
    }
  }
}

std::optional<Bytes> OutsideObjectStore::Get(const ObjectName& name) {
  try {
    return _client.GetObject({.bucket = name.Bucket(), .key = name.Key()}).Get().body;
  } catch (const cloud::ServiceError& error) {
    if (error.code == "NoSuchKey") return std::nullopt;
    throw;
  }
}

void OutsideObjectStore::Put(const ObjectName& name, ByteSpan contents) {
  _client.PutObject({name.Bucket(), name.Key(), {contents.begin(), contents.end()}}).Get();
}

void OutsideObjectStore::Delete(const ObjectName& name) {
  _client.DeleteObject(name.Bucket(), name.Key()).Get();
}

}  // namespace backend

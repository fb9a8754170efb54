#pragma once

#include "backend/store/object_store.h"
#include "backend/store/outside_service.h"
#include "platform/cloud/storage.h"

namespace backend {

/// A service that speaks the S3 protocol. Its buckets stay private.
class OutsideObjectStore final : public ObjectStore {
 public:
  /// Creates the schema's buckets that the service lacks.
  explicit OutsideObjectStore(const OutsideService& service);

  std::optional<Bytes> Get(const ObjectName& name) override;
  void Put(const ObjectName& name, ByteSpan contents) override;
  void Delete(const ObjectName& name) override;

 private:
  cloud::StorageClient _client;
};

}  // namespace backend

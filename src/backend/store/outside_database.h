#pragma once

#include "backend/store/database.h"
#include "backend/store/outside_service.h"
#include "platform/cloud/database.h"

namespace backend {

/// A service that speaks the DynamoDB protocol.
class OutsideDatabase : public Database {
 public:
  /// Creates the schema's tables that the service lacks, and waits until all are ready.
  explicit OutsideDatabase(const OutsideService& service);

  Item Get(std::string_view table, const Item& key) override;
  Page Read(const Query& query) override;
  Written Apply(const Write& write) override;

 private:
  cloud::DatabaseClient _client;
};

}  // namespace backend

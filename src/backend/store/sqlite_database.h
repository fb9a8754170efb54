#pragma once

#include <mutex>

#include "backend/store/database.h"
#include "backend/store/sqlite.h"

namespace backend {

/// The backend's own database: one SQLite file in WAL mode. A query costs the same however large
/// the table is, and does not wait for a write to reach the disk.
class SqliteDatabase : public Database {
 public:
  /// What an acknowledged write survives.
  enum class Durability { PowerFailure, ProcessDeath };

  explicit SqliteDatabase(const Path& file, Durability durability = Durability::PowerFailure);

  Item Get(std::string_view table, const Item& key) override;
  Page Read(const Query& query) override;
  Written Apply(const Write& write) override;

 private:
  std::mutex _writing;
  Sqlite _writer;
  std::mutex _reading;
  Sqlite _reader;
};

}  // namespace backend

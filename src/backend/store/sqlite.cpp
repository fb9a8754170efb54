/*
 * Wraps one SQLite connection. Statements pass through Select, which takes a compiled statement
 * from the cache, binds the values, steps through the rows and resets it for the next use. A
 * Transaction brackets several such calls on the same connection.
 */
#include "backend/store/sqlite.h"

#include <stdexcept>

#include <fmt/format.h>
#include <sqlite3.h>

namespace backend {
namespace {

/// How long to wait for another process that has the same file open.
constexpr int BusyTimeoutMs = 10'000;

}  // namespace

Sqlite::Sqlite(const Path& file) {
  sqlite3* handle = nullptr;
  const int result = sqlite3_open(file.c_str(), &handle);
  // Owned before the check, because a failed open can still leave a handle, which holds the error
  // message and must be closed.
  _handle.reset(handle);
  Check(result);
  sqlite3_busy_timeout(handle, BusyTimeoutMs);
}

void Sqlite::Run(std::string_view sql, Values values) { Select(sql, values, SIZE_MAX); }

std::vector<std::string> Sqlite::Select(std::string_view sql, Values values, std::size_t maxRows,
                                        std::size_t maxBytes) {
  sqlite3_stmt* statement = Compiled(sql);
  // Also resets when something below throws; a cached statement left midway would keep its read
  // open.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> resetter(statement, sqlite3_reset);
  for (int position = 1; const std::string_view value : values) {
    const char* data = value.empty() ? "" : value.data();  // A null pointer would bind NULL.
    // SQLITE_STATIC makes no copy, so the caller's bytes must last until Select returns.
    Check(sqlite3_bind_blob64(statement, position++, data, value.size(), SQLITE_STATIC));
  }

  std::vector<std::string> rows;
  // The row that crosses the byte limit is kept: with a limit of 100, rows of 60 bytes give two.
  for (std::size_t bytes = 0; rows.size() < maxRows && bytes < maxBytes;) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE) break;
    if (result != SQLITE_ROW) Check(result);
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    bytes += rows.emplace_back(data, data + sqlite3_column_bytes(statement, 0)).size();
  }
  return rows;
}

sqlite3_stmt* Sqlite::Compiled(std::string_view sql) {
  if (const auto known = _statements.find(sql); known != _statements.end()) {
    return known->second.get();
  }
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(_handle.get(), sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr));
  _statements[std::string(sql)].reset(statement);
  return statement;
}

void Sqlite::Check(int result) const {
  if (result == SQLITE_OK) return;
  throw std::runtime_error(fmt::format("The database failed: {}", sqlite3_errmsg(_handle.get())));
}

// Closing needs all statements finalized. `_statements` is declared after `_handle`, so it is
// destroyed first.
void Sqlite::Closer::operator()(sqlite3* handle) const { sqlite3_close(handle); }
void Sqlite::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Sqlite::Transaction::Transaction(Sqlite& connection) : _connection(connection) {
  connection.Run("BEGIN IMMEDIATE");
}

Sqlite::Transaction::~Transaction() {
  sqlite3* handle = _connection._handle.get();
  // Autocommit is back on after a commit, so this rolls back only an open transaction.
  if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace backend

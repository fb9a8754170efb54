// The little of SQLite that the store needs. Failures throw std::runtime_error.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "platform/base/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

/// A connection, for one thread at a time. Every value travels as a blob.
class Sqlite {
 public:
  using Values = std::initializer_list<std::string_view>;

  explicit Sqlite(const Path& file);

  /// Runs one statement, which is compiled only once.
  void Run(std::string_view sql, Values values = {});

  /// Gives the first column of each row, and stops after `maxRows` or once it has `maxBytes`.
  std::vector<std::string> Select(std::string_view sql, Values values, std::size_t maxRows,
                                  std::size_t maxBytes = SIZE_MAX);

  /// Holds the file's write lock while it lives, and undoes what was not committed.
  class Transaction {
   public:
    explicit Transaction(Sqlite& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() { _connection.Run("COMMIT"); }

   private:
    Sqlite& _connection;
  };

 private:
  struct Closer {
    void operator()(sqlite3* handle) const;
    void operator()(sqlite3_stmt* statement) const;
  };

  sqlite3_stmt* Compiled(std::string_view sql);
  void Check(int result) const;

  std::unique_ptr<sqlite3, Closer> _handle;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, Closer>, std::less<>> _statements;
};

}  // namespace backend

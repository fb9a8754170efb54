// `items` holds each item as JSON under its primary key. `entries` lists it once for each index
// that it belongs to, the primary key included, in the index's order; the primary key breaks ties,
// so a page can resume after an item that has since moved or gone.
#include "backend/store/sqlite_database.h"

#include <fmt/format.h>

#include "backend/store/number.h"
#include "platform/base/text.h"
#include "platform/cloud/wire_json.h"

namespace backend {
namespace {

using namespace std::string_literals;
namespace wire = cloud::wire;

constexpr std::size_t MaxPageBytes = 1 << 20;
constexpr std::size_t MaxMappedBytes = 1 << 30;

// In SQLite, CROSS JOIN fixes the order of the loops: it walks `entries` by position and fetches
// each item by its key. Rows therefore arrive sorted, and a limit stops the walk early.
constexpr std::string_view ReadAscending =
    "SELECT json FROM entries CROSS JOIN items USING (key) "
    "WHERE run = ? AND position > ? ORDER BY position";
constexpr std::string_view ReadDescending =
    "SELECT json FROM entries CROSS JOIN items USING (key) "
    "WHERE run = ? AND position < ? ORDER BY position DESC";

// No encoded value begins with this byte: UTF-8 lacks it, and a number begins with a digit.
constexpr std::string_view AfterAllPositions = "\xff";

/// Bytes that sort as the values do, also when more follow them.
std::string Encoded(const AttributeValue& value) {
  if (value.N()) return Number(*value.N()).SortKey();
  // A zero byte becomes 0 1, and 0 0 ends the text. So "a" gives 61 00 00 and "ab" gives 61 62 00
  // 00, and the shorter sorts first whatever is appended. The end mark also keeps joined values
  // apart: "a" with "bc" differs from "ab" with "c".
  return ReplaceAll(*value.S(), "\0"s, "\0\1"s) + "\0\0"s;
}

std::string EncodedKey(const Item& item, const Table& table) {
  std::string key;
  for (const KeyAttribute& attribute : table.key.Attributes()) {
    // Find's result is used without a null check, so the item must already be known to hold its
    // whole primary key.
    key += Encoded(*Find(item, attribute.name));
  }
  return key;
}

std::string StoredKey(const Item& item, const Table& table) {
  return fmt::format("{}/{}", table.name, EncodedKey(item, table));
}

std::string RunOf(const AttributeValue& partition, const Table& table, const Index& index) {
  // All entries with one partition value in one index share a run. The primary key's empty name
  // leaves two slashes together, as in "VelvaneScenes//" before the encoded user id.
  return fmt::format("{}/{}/{}", table.name, index.name, Encoded(partition));
}

std::string PositionOf(const Item& item, const Table& table, const Index& index) {
  // The range value leads, so it decides the order. The full primary key follows and makes the
  // position unique within its run: two scenes with the same Tag1 and Rank still get separate
  // entries.
  return (index.range ? Encoded(*Find(item, index.range->name)) : "") + EncodedKey(item, table);
}

struct Entry {
  std::string run;
  std::string position;

  bool operator==(const Entry&) const = default;
};

/// Nothing for an item that lacks one of the index's attributes.
std::optional<Entry> EntryOf(const Item& item, const Table& table, const Index& index) {
  const AttributeValue* partition = Find(item, index.hash.name);
  if (!partition || (index.range && !item.contains(index.range->name))) return std::nullopt;
  return Entry{RunOf(*partition, table, index), PositionOf(item, table, index)};
}

Item Decoded(std::string_view json) { return wire::FromJson<Item>(wire::Json::parse(json)); }

Item Load(Sqlite& connection, std::string_view storedKey) {
  const auto rows = connection.Select("SELECT json FROM items WHERE key = ?", {storedKey}, 1);
  // An absent row becomes an empty Item, which Write::ResultOn takes to mean that there is no
  // item.
  return rows.empty() ? Item() : Decoded(rows.front());
}

void Save(Sqlite& connection, const Table& table, std::string_view storedKey,
          const Written& written) {
  if (written.after.empty()) {
    connection.Run("DELETE FROM items WHERE key = ?", {storedKey});
  } else {
    connection.Run("INSERT INTO items VALUES (?1, ?2) ON CONFLICT DO UPDATE SET json = ?2",
                   {storedKey, wire::Dump(wire::ToJson(written.after))});
  }

  const auto moveEntry = [&](const Index& index) {
    const std::optional<Entry> from = EntryOf(written.before, table, index);
    const std::optional<Entry> to = EntryOf(written.after, table, index);
    // An entry stores only the key, so changes to other attributes leave it alone. When a scene's
    // Rank goes from 5 to 6, its entries in the Rank indexes move, while those under the primary
    // key and ModTimeUTC stay. Two missing entries also compare equal.
    if (from == to) return;
    if (from) {
      connection.Run("DELETE FROM entries WHERE run = ? AND position = ?",
                     {from->run, from->position});
    }
    if (to) {
      connection.Run("INSERT INTO entries VALUES (?, ?, ?)", {to->run, to->position, storedKey});
    }
  };
  moveEntry(table.key);
  std::ranges::for_each(table.secondaryIndexes, moveEntry);
}

}  // namespace

SqliteDatabase::SqliteDatabase(const Path& file, Durability durability)
    : _writer(file), _reader(file) {
  _writer.Run("PRAGMA journal_mode = WAL");
  _writer.Run(durability == Durability::PowerFailure ? "PRAGMA synchronous = FULL"
                                                     : "PRAGMA synchronous = OFF");
  Sqlite::Transaction transaction(_writer);
  _writer.Run("CREATE TABLE IF NOT EXISTS items (key BLOB PRIMARY KEY, json BLOB)");
  _writer.Run(
      "CREATE TABLE IF NOT EXISTS entries "
      "(run BLOB, position BLOB, key BLOB, PRIMARY KEY (run, position)) WITHOUT ROWID");
  transaction.Commit();
  // A page's items lie all over a large file, and every write empties the reader's own cache.
  _reader.Run(fmt::format("PRAGMA mmap_size = {}", MaxMappedBytes));
}

Item SqliteDatabase::Get(std::string_view tableName, const Item& key) {
  const Table& table = TableNamed(tableName);
  // Checked before StoredKey, which needs every key attribute to be present.
  CheckKey(key, table, table.key);
  const std::scoped_lock lock(_reading);
  return Load(_reader, StoredKey(key, table));
}

Page SqliteDatabase::Read(const Query& query) {
  const Table& table = TableNamed(query.table);
  const Index& index = table.IndexNamed(query.index);
  CheckKeyValue(index.hash, query.partition);
  // Every position is longer than the empty string, so an ascending read starts at the first
  // entry; a descending one starts beyond the last.
  std::string start(query.descending ? AfterAllPositions : "");
  if (!query.startAfter.empty()) {
    CheckKey(query.startAfter, table, index);
    // Computed from the key alone, without looking the item up.
    start = PositionOf(query.startAfter, table, index);
  }
  const std::size_t maxRows = query.limit ? static_cast<std::size_t>(*query.limit) : SIZE_MAX;

  std::unique_lock lock(_reading);
  const std::vector<std::string> rows =
      _reader.Select(query.descending ? ReadDescending : ReadAscending,
                     {RunOf(query.partition, table, index), start}, maxRows, MaxPageBytes);
  // Released before the JSON is parsed, so that other readers wait only for the fetch.
  lock.unlock();

  Page page;
  std::size_t bytes = 0;
  for (const std::string& row : rows) {
    page.items.push_back(Decoded(row));
    bytes += row.size();
  }
  // Either limit may have cut the read short, so the page says where to resume. If exactly 10
  // items match a limit of 10, `last` is still set and the next page comes back empty. The check
  // for no rows guards `back()` when the limit is 0.
  if (!rows.empty() && (rows.size() == maxRows || bytes >= MaxPageBytes)) {
    page.last = KeyOf(page.items.back(), table, index);
  }
  return page;
}

Written SqliteDatabase::Apply(const Write& write) {
  CheckKey(write.key, write.table, write.table.key);
  const std::string storedKey = StoredKey(write.key, write.table);

  const std::scoped_lock lock(_writing);
  // Declared after the lock, so a rollback finishes before another writer gets in. The load below
  // runs inside the transaction, so the condition is judged on the very item that Save replaces.
  // If ResultOn throws, nothing is stored.
  Sqlite::Transaction transaction(_writer);
  Written written{.before = Load(_writer, storedKey)};
  written.after = write.ResultOn(written.before);
  Save(_writer, write.table, storedKey, written);
  transaction.Commit();
  return written;
}

}  // namespace backend

/*
 * Builds the shorthand calls on the virtual Read and Apply: ReadAll joins pages, and the writes
 * each become one Write for Apply to carry out.
 */
#include "backend/store/database.h"

#include <algorithm>
#include <iterator>

#include "backend/store/refusal.h"

namespace backend {

std::vector<Item> Database::ReadAll(Query query) {
  std::vector<Item> items;
  // Ends on an empty `last`, not on a short page. The query's limit stays on each Read, so it
  // sizes the pages and does not cap the result.
  do {
    Page page = Read(query);
    std::ranges::move(page.items, std::back_inserter(items));
    query.startAfter = std::move(page.last);
  } while (!query.startAfter.empty());
  return items;
}

Written Database::Put(std::string_view tableName, Item item, Condition condition) {
  const Table& table = TableNamed(tableName);
  // Copied out before the item is moved into the write.
  Item key = KeyOf(item, table, table.key);
  return Apply({.kind = Write::Kind::Put,
                .table = table,
                .key = std::move(key),
                .item = std::move(item),
                .condition = std::move(condition)});
}

Written Database::Update(std::string_view table, Item key, std::vector<Change> changes,
                         Condition condition) {
  return Apply({.kind = Write::Kind::Update,
                .table = TableNamed(table),
                .key = std::move(key),
                .changes = std::move(changes),
                .condition = std::move(condition)});
}

Written Database::Delete(std::string_view table, Item key, Condition condition) {
  return Apply({.kind = Write::Kind::Delete,
                .table = TableNamed(table),
                .key = std::move(key),
                .condition = std::move(condition)});
}

bool Database::PutIfAbsent(std::string_view table, Item item) {
  try {
    // A stored item has its hash attribute, so lacking it means that no item has this key.
    // Refusals other than ConditionFailed pass through.
    Put(table, std::move(item), {{Test::Missing(TableNamed(table).key.hash.name)}});
    return true;
  } catch (const ConditionFailed&) {
    return false;
  }
}

}  // namespace backend

// Where the tables' items are kept.
#pragma once

#include "backend/store/write.h"

namespace backend {

/// A run of the items that share one value of an index's hash attribute.
struct Query {
  std::string_view table;
  std::string_view index;  ///< Empty for the primary key.
  AttributeValue partition;
  bool descending = false;
  std::optional<int> limit;
  Item startAfter;  ///< The page before's `last`.
};

struct Page {
  std::vector<Item> items;
  /// Empty when there is no more. A page that ends at its limit, or at a megabyte, has it even if
  /// nothing follows.
  Item last;
};

/// An item on either side of a write.
struct Written {
  Item before;
  Item after;
};

/// Applies no access rules. An empty item stands for none. Any thread may call it, and a write
/// lasts once it has returned.
class Database {
 public:
  virtual ~Database() = default;

  virtual Item Get(std::string_view table, const Item& key) = 0;
  virtual Page Read(const Query& query) = 0;
  /// Throws as Write::ResultOn does, and has then changed nothing.
  virtual Written Apply(const Write& write) = 0;

  /// The items of every page.
  std::vector<Item> ReadAll(Query query);

  Written Put(std::string_view table, Item item, Condition condition = {});
  Written Update(std::string_view table, Item key, std::vector<Change> changes,
                 Condition condition = {});
  Written Delete(std::string_view table, Item key, Condition condition = {});
  /// Tells whether the key was free.
  bool PutIfAbsent(std::string_view table, Item item);
};

}  // namespace backend

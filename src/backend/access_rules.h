// Who may do what. The operator may do anything; for everybody else, what no rule allows is denied.
#pragma once

#include "backend/caller.h"
#include "backend/logins.h"
#include "backend/store/database.h"
#include "backend/store/object_store.h"

namespace backend {

/// Flags, so that one rule can name several.
enum Action : unsigned { Get = 1, List = 2, Put = 4, Update = 8, Delete = 16 };

/// What a rule may look up besides the request.
struct Facts {
  Database& database;
  Logins& logins;
  std::span<const std::string> moderators;  ///< User ids, and names in lower case.
  ObjectStore* objects = nullptr;           ///< Without it, no rule finds an object.
};

/// A request to the database, parsed.
struct ItemAccess {
  const Caller& caller;
  Action action;
  const Table& table;
  const Item& key;               ///< For a list, only the attribute that selects the partition.
  const Write* write = nullptr;  ///< Null for a read.
  const Facts& facts;
};

/// Throws Denied, or gives the guards: what the stored item must meet for the write to be allowed.
/// They join the write's own condition, so nothing can change between the check and the write.
Condition Authorise(const ItemAccess& access);

/// The item without what the caller may not know about its owner.
Item VisibleTo(const Caller& caller, const Table& table, Item item);

/// A request to the object storage.
struct ObjectAccess {
  const Caller& caller;
  Action action;
  const ObjectName& name;
  ByteSpan contents;  ///< Of a put.
};

/// What an allowed put does to an object that exists.
enum class Existing { Replace, Keep };

/// Throws Denied or TooLarge.
Existing Authorise(const ObjectAccess& access);

}  // namespace backend

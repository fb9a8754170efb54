/*
 * Projection names the attributes a query should return, and UsersIn reads the same four from each
 * row, so both depend on the same column names.
 */
#include "cloud/social/user_columns.h"

#include <fmt/format.h>

namespace QV {

std::string UserColumns::Projection() const {
  return fmt::format("{}, {}, {}, {}", id, name, likes, avatar);
}

UserList UserColumns::UsersIn(const cloud::QueryResponse& page) const {
  auto users = std::make_shared<std::vector<UserQueryItem>>();
  for (const cloud::Item& item : page.items) {
    const UserQueryItem user{.Id = AttributeOf<std::string>(item, id),
                             .Name = AttributeOf<std::string>(item, name),
                             .AvatarThumb = AttributeOf<std::string>(item, avatar),
                             .SortKey = AttributeOf<int>(item, likes)};
    // The check comes after reading, so a row without a picture or a count still gets in.
    if (!user.Id.empty() && !user.Name.empty()) users->push_back(user);
  }
  UserQueryItem::SortByUsername(*users);
  return users;
}

}  // namespace QV

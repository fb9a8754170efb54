#include "cloud/session/user_query_item.h"

#include <algorithm>

#include "core/unicode.h"

namespace QV {

void UserQueryItem::SortBySortKey(std::vector<UserQueryItem>& list) {
  std::ranges::stable_sort(list, std::greater(), &UserQueryItem::SortKey);
}

void UserQueryItem::SortByUsername(std::vector<UserQueryItem>& list) {
  std::ranges::stable_sort(list, std::less(),
                           [](const UserQueryItem& user) { return Unicode::ToLower(user.Name); });
}

}  // namespace QV

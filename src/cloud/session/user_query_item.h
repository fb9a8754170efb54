#pragma once

#include <string>
#include <vector>

namespace QV {

/// One row of a list of users: followers, followed users, or the likers of a scene.
struct UserQueryItem {
  std::string Id;
  std::string Name;
  std::string AvatarThumb;
  int SortKey = 0;

  /// The largest first.
  static void SortBySortKey(std::vector<UserQueryItem>& list);
  /// Whatever the letter case.
  static void SortByUsername(std::vector<UserQueryItem>& list);
};

}  // namespace QV

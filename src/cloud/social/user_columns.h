#pragma once

#include "cloud/social/social_facet.h"

namespace QV {

/// The attributes in which rows of likes or follows hold their copy of a user.
struct UserColumns {
  std::string_view id, name, likes, avatar;

  std::string Projection() const;
  /// Sorted by name. A row that lacks the id or the name is left out.
  UserList UsersIn(const cloud::QueryResponse& page) const;
};

}  // namespace QV

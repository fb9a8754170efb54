#include "gallery/gallery_stats.h"

#include "app/controller/screen_user.h"
#include "cloud/session/user_records.h"

std::string FormatNumberString(std::int64_t number) {
  const std::int64_t n = std::max<std::int64_t>(0, number);
  std::string result = std::to_string(n);
  // In single precision, as the counts have always been shown.
  float f = static_cast<float>(n) / 1000;
  for (const char* unit : {"K", "M", "B"}) {
    if (!(f > 1)) break;
    result = fmt::format("{:.1f}{}", f, unit);
    f /= 1000;
  }
  return result;
}

void GalleryStats::UpdateAllStats() {
  const ScreenUser& screen = Facet<ScreenUser>();
  const auto& user = screen._selectedUser ? screen._selectedUser : screen.GetUser();
  if (!mastheadName) return;
  if (!user) {
    for (const auto& label : {mastheadName, mastheadFollowers, mastheadFollowing, mastheadLikes}) {
      label->text.clear();
    }
    return;
  }
  mastheadName->text = user->Name;
  mastheadFollowers->text = FormatNumberString(user->Followers);
  mastheadFollowing->text = FormatNumberString(user->Following);
  mastheadLikes->text = FormatNumberString(user->Likes);
}

// The counts and names that the masthead shows, and the short form of a count.
#pragma once

#include <cstdint>
#include <string>

#include "app/controller/screen_facet.h"
#include "platform/ui/text.h"

/// "999", "1000", "1.0K", "1000.0K", "1.0M": each unit needs strictly more than a thousand of the
/// one before. Below 0 is "0".
std::string FormatNumberString(std::int64_t number);

/// The labels of the masthead: whose gallery shows, and how many follow them, and so on.
class GalleryStats : public virtual ScreenFacet {
 public:
  void UpdateAllStats();

  engine::Ref<ui::Text> mastheadName, mastheadFollowers, mastheadFollowing, mastheadLikes;
};

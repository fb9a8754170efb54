#pragma once

#include <string_view>

#include "app/controller/screen_facet.h"

/// Opens a page of the product's web site, such as "/faq", in the browser. The site is at the
/// setting links.website, or else at the backend's address. Answers whether it was opened.
bool OpenWebsitePage(std::string_view path);

/// The buttons that lead there.
class WebsiteLinks : public virtual ScreenFacet {
 protected:
  void Build();
};

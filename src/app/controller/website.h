#pragma once

#include <string_view>

#include "app/controller/screen_facet.h"

/// Opens a page of the product's web site, such as "/faq", in the browser. The site is at the
/// setting links.website, or else at the backend's address. Answers whether it was opened.
bool OpenWebsitePage(std::string_view path);

class Script_SingleModalDialog;
/// The same; where no program can open the page, the dialog tells its address, which is put on the
/// clipboard.
void ShowWebsitePage(std::string_view path, Script_SingleModalDialog& dialog);
/// The same for a whole web address.
void ShowLink(std::string_view address, Script_SingleModalDialog& dialog);
/// What ShowLink says when no program opened the address; a mail address is told as one.
void TellUnopened(std::string_view address, Script_SingleModalDialog& dialog, bool mail = false);

/// The buttons that lead there.
class WebsiteLinks : public virtual ScreenFacet {
 public:
  /// ShowWebsitePage, in the screen's dialog.
  void OpenPage(std::string_view path);

 protected:
  void Build();
};

#pragma once

#include <functional>
#include <string_view>

#include "app/controller/screen_facet.h"

class Script_SingleModalDialog;
/// Opens a page of the product's web site, such as "/faq", in the browser. The site is at the
/// setting links.website, or else at the backend's address. Where no program can open the page,
/// the dialog tells its address, which is put on the clipboard. `then` runs once the page is open,
/// or once the user has closed that message.
void ShowWebsitePage(std::string_view path, Script_SingleModalDialog& dialog,
                     std::function<void()> then = {});
/// The same for a whole web address.
void ShowLink(std::string_view address, Script_SingleModalDialog& dialog,
              std::function<void()> then = {});
/// What ShowLink says when no program opened the address; a mail address is told as one.
void TellUnopened(std::string_view address, Script_SingleModalDialog& dialog, bool mail = false,
                  std::function<void()> then = {});

/// The buttons that lead there.
class WebsiteLinks : public virtual ScreenFacet {
 public:
  /// ShowWebsitePage, in the screen's dialog.
  void OpenPage(std::string_view path);

 protected:
  void Build();
};

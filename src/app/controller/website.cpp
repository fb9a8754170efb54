/*
 * Opens pages of the website and other links on the desktop, and falls back to a dialog that shows
 * the address. ShowWebsitePage completes the path and passes it to ShowLink, which calls
 * TellUnopened if opening fails. The follow-up action runs at once after a success, or else when
 * the dialog closes.
 */
#include "app/controller/website.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/screen_dialogs.h"
#include "app/kit/dialogs.h"
#include "cloud/session/aws_settings.h"
#include "core/localizer.h"
#include "platform/host/desktop.h"
#include "platform/host/profile.h"

namespace {

std::string AddressOf(std::string_view path) {
  std::string site = host::CurrentSettings().Text("links.website", QV::AwsConstants::BackendURL());
  // The paths begin with a slash, so one at the end of the site would be doubled before "/faq".
  if (site.ends_with('/')) site.pop_back();
  return site.append(path);
}

}  // namespace

void ShowWebsitePage(std::string_view path, Script_SingleModalDialog& dialog,
                     std::function<void()> then) {
  ShowLink(AddressOf(path), dialog, std::move(then));
}

void ShowLink(std::string_view address, Script_SingleModalDialog& dialog,
              std::function<void()> then) {
  if (!host::CurrentDesktop().OpenLink(std::string(address))) {
    // Returns here so that the follow-up is not also run below, while the dialog is still open.
    return TellUnopened(address, dialog, false, std::move(then));
  }
  if (then) then();
}

void TellUnopened(std::string_view address, Script_SingleModalDialog& dialog, bool mail,
                  std::function<void()> then) {
  // With no program to open it, the user still gets the address, to use elsewhere.
  const bool copied = host::CurrentDesktop().CopyText(std::string(address));
  // The text claims a copy only if the clipboard took the address.
  const char* key = mail ? (copied ? "mailNotOpenedCopied" : "mailNotOpened")
                         : (copied ? "pageNotOpenedCopied" : "pageNotOpened");
  const std::string message = Localizer::LocalizeString(key) + "\n" + std::string(address);
  Script_SingleModalDialog::InputCallback closed;
  // Wrapped only if there is an action, since calling an empty std::function throws.
  if (then) closed = [then = std::move(then)](bool) { then(); };
  dialog.SetDialog(message, Localizer::LocalizeString("ok"), std::move(closed),
                   ModalDialog::NoGarnish, true);
}

void WebsiteLinks::Build() {
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("FAQ", [this] { OpenPage("/faq"); });
  buttons.OnClick("Legal", [this] { OpenPage("/legal"); });
  buttons.OnClick("ReportAbuse", [this] { OpenPage("/"); });
  buttons.OnClick("CopyrightPolicy", [this] { OpenPage("/"); });
}

void WebsiteLinks::OpenPage(std::string_view path) {
  // The dialog is fetched at the click and not in Build, when it may not have been made yet.
  ShowWebsitePage(path, Facet<ScreenDialogs>().GetSingleModalDialog());
}

#include "app/controller/website.h"

#include "app/controller/button_dispatch.h"
#include "cloud/session/aws_settings.h"
#include "platform/host/desktop.h"
#include "platform/host/profile.h"

bool OpenWebsitePage(std::string_view path) {
  std::string site = host::CurrentSettings().Text("links.website", QV::AwsConstants::BackendURL());
  if (site.ends_with('/')) site.pop_back();
  return host::CurrentDesktop().OpenLink(site.append(path));
}

void WebsiteLinks::Build() {
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("FAQ", [] { OpenWebsitePage("/faq"); });
  buttons.OnClick("Legal", [] { OpenWebsitePage("/legal"); });
  buttons.OnClick("ReportAbuse", [] { OpenWebsitePage("/"); });
  buttons.OnClick("CopyrightPolicy", [] { OpenWebsitePage("/"); });
}

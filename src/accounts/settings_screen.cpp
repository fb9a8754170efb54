/*
 * Builds the settings panel, the name dialog and the language chooser, and carries out what their
 * buttons ask. Build has to run first, because it binds the widgets that the other methods use
 * without a test. Opening the panel brings labels and visible entries up to date from preferences,
 * settings and other facets; a toggle changes the stored value and then redraws from it. Answers
 * that come later, from dialogs, the cloud or a delay, hold an engine::Ref and test it before use.
 */
#include "accounts/settings_screen.h"

#include <filesystem>

#include "accounts/account_linking.h"
#include "accounts/velvane_fb.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/controller/website.h"
#include "app/kit/widgets.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/consent.h"
#include "cloud/session/names.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/server_lists.h"
#include "core/describe.h"
#include "core/device_screen_scale.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/log_recorder.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "gallery/deep_links.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_search.h"
#include "gallery/gallery_stats.h"
#include "gallery/viewed_lists.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/host/desktop.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "platform/ui/scroll_view.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "tuning/record/tunables.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr char FilterModeKey[] = "LanguageFilterMode";
// A stored 1 hides the watermark. The toggle writes nothing but 0 and 1.
constexpr char RemoveWatermarkKey[] = "RemoveWatermark";
// The check and the record of consent must use the same type, or an accepted policy would not be
// found again.
constexpr char PrivacyConsentType[] = "TermsAndPP";
/// Screens this short have no room for every page of the product.
constexpr float ShortScreenPoints = 480;
constexpr char MailType[] = "application/octet-stream";
constexpr float CloseDelay = 0.25f;
constexpr float PanelWidth = 640;

// One row of the chooser. The button name links three places: the widget, its click handler and
// the search for the row to highlight.
struct Language {
  const char* button;
  const char* label;  ///< Its own name, the same in every language.
  SystemLanguage language;
};
// clang-format off
constexpr Language Languages[] = {
    {"English",  "langEnglish",  SystemLanguage::English},
    {"French",   "langFrench",   SystemLanguage::French},
    {"German",   "langGerman",   SystemLanguage::German},
    {"Spanish",  "langSpanish",  SystemLanguage::Spanish},
    {"Russian",  "langRussian",  SystemLanguage::Russian},
    {"Chinese",  "langChinese",  SystemLanguage::Chinese},
    {"Japanese", "langJapanese", SystemLanguage::Japanese},
};
// clang-format on

Node Entry(const char* name, const char* label, const char* icon) {
  // For entries handled here, the name is also the one that Build gives to OnClick, so a rename
  // has to be made in both places.
  return Dispatched(Button(name, label, ButtonStyle::Secondary, icon));
}

// Empty if the setting is; ShowProductPages then hides the support entry, and the logs message
// leaves the address out.
std::string Mailbox(std::string_view setting) { return host::CurrentSettings().Text(setting); }

/// The product's pages of the follow row, and the settings that hold their addresses.
struct ProductPage {
  const char* button;
  const char* setting;
};
// The button names must match those in BuildFollowRow, because ShowProductPages uses the result of
// its search without a test.
constexpr ProductPage ProductPages[] = {{"LikeFacebook", "links.facebook"},
                                        {"FollowInstagram", "links.instagram"},
                                        {"FollowTwitter", "links.twitter"},
                                        {"SubscribeYouTube", "links.video_channel"}};

}  // namespace

// Building

void SettingsScreen::Build() {
  // The widgets are made before the handlers are registered, since the handlers use the references
  // bound here.
  BuildPanel();
  BuildNameDialog();
  BuildLanguagePanel();

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("SettingsButton", [this] { OpenSettingsDialog(); });
  // The close button acts at once. Entries that close the panel after doing their work pass true
  // for a short delay.
  dispatch.OnClick("CloseSettings", [this] { CloseSettingsDialog(false); });
  dispatch.OnClick("Username", [this] { Username(); });
  dispatch.OnClick("AcceptUsername", [this] { EnterUsername(); });
  dispatch.OnClick("CloseChangeNameField", [this] { CloseChangeNameField(); });
  dispatch.OnClick("FilteringMode", [this] { FilterMode(); });
  dispatch.OnClick("SetLanguage", [this] { ShowLanguagePanel(); });
  dispatch.OnClick("CloseLocalize", [this] { localizationUIPanel->SetActive(false); });
  // What the cache held takes a while to come back, so a stray tap must not throw it away.
  dispatch.OnClick("ClearCache", [this] {
    // The answer may come long after the tap, so the callback holds a Ref. It gets true for
    // "clearCache" and false for "cancel".
    Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
        "DialogClearCache", "clearCache", "cancel", [self = engine::Ref(this)](bool clear) {
          if (!self || !clear) return;
          self->ClearCache();
          self->CloseSettingsDialog(true);
        });
  });
  dispatch.OnClick("ContactSupport", [this] { ContactSupport(); });
  dispatch.OnClick("UploadLogs", [this] { UploadLogs(); });
  dispatch.OnClick("Watermark", [this] { ToggleWatermark(); });
  dispatch.OnClick("AppleConnect", [this] { CloseSettingsDialog(true); });
  dispatch.OnClick("AvatarIcon", [this] { ExplainAvatar(); });
  dispatch.OnClick("LikeFacebook", [this] { LikeFacebook(); });
  dispatch.OnClick("FollowInstagram", [this] { FollowInstagram(); });
  dispatch.OnClick("FollowTwitter", [this] { FollowTwitter(); });
  dispatch.OnClick("SubscribeYouTube", [this] { SubscribeYouTube(); });
  for (const Language& entry : Languages) {
    // Copies the language into the handler, which outlives this loop.
    dispatch.OnClick(entry.button, [this, language = entry.language] {
      // The language changes first, while both panels are still up; then the chooser goes at once
      // and the settings follow after the delay.
      SetLocalize(language);
      localizationUIPanel->SetActive(false);
      CloseSettingsDialog(true);
    });
  }
}

void SettingsScreen::BuildPanel() {
  const Node filter = Entry("FilteringMode", "filtermodeon", "shield");
  filter.Bind(filterModeButton);
  // Keeps a handle to the button's own text, so that ShowFilterMode can replace the label without
  // a search.
  filterModeButton->associatedText = filter.Find<ui::Text>();
  const Node watermark = Entry("Watermark", "showWatermark", "branding_watermark");
  watermark.Bind(WatermarkButton);
  WatermarkButton->associatedText = watermark.Find<ui::Text>();
  const Node link = Entry("FacebookConnect", "facebookConnect", "link");
  link.Bind(facebookConnectButton);
  // ShowFacebookLook rewrites this text, so the label and icon given here last only until the
  // panel is first opened.
  facebookConnectButton->associatedText = link.Find<ui::Text>();
  const Node header = Row("Header", {Dispatched(IconButton("CloseSettings", "close")),
                                     Label("Title", "settings", Theme::Title).OneLine().Grow()})
                          .Height(Theme::BarHeight);
  // ShowProductPages finds "FollowUs" and "ContactSupport" below the dialog by name, so these
  // names matter beyond this list.
  const Node body = Column("Entries", {
                                          Entry("Username", "changeUsername", "badge"),
                                          link,
                                          Entry("AppleConnect", "facebookConnect", "link").Hidden(),
                                          Entry("SetLanguage", "language", "translate"),
                                          filter,
                                          watermark,
                                          Entry("ClearCache", "clearCache", "cleaning_services"),
                                          Entry("ResetTutorials", "resetTutorials", "school"),
                                          Divider(),
                                          Entry("ContactSupport", "contactSupport", "mail"),
                                          Entry("UploadLogs", "sendLogs", "bug_report"),
                                          Entry("FAQ", "faq", "help"),
                                          Entry("Legal", "legal", "gavel"),
                                          Divider(),
                                          BuildFollowRow(),
                                      });
  const Node version = Label("Version", "", Theme::Note).Align(Align::Center);
  version.Bind(versionNumberField);
  // The version is set in code, and is no key. A short screen scrolls the entries.
  const Node entries = Scroller("EntryScroller", body.Localized()).Width(PanelWidth).Grow();
  // Stays hidden until OpenSettingsDialog activates it. Localized is applied to the header and the
  // entries separately, which leaves the version text out.
  Column("SettingsDialog", {header.Localized(), entries, version})
      .Padding(ui::Insets::Symmetric(Theme::Margin, Theme::Gap))
      .Align(Align::Top)
      .Background(Theme::Ground)
      .Stretch()
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .With<Script_UIPanelMover>(Vec2(1, 0))
      .Bind(settingsDialog);
}

Node SettingsScreen::BuildFollowRow() {
  const auto page = [](const char* name, const char* icon, const char* label) {
    return Dispatched(ToolButton(name, icon, label)).Grow();
  };
  // Heading and pages share one column, so that both can be hidden together when no page is on
  // offer.
  return Column("FollowUs",
                {Label("Heading", "followUs", Theme::Note).Align(Align::Center),
                 Row("Pages", {page("LikeFacebook", "thumb_up", "pageLike"),
                               page("FollowInstagram", "photo_camera", "pagePhotos"),
                               page("FollowTwitter", "campaign", "pageNews"),
                               page("SubscribeYouTube", "smart_display", "pageVideos")})});
}

void SettingsScreen::BuildNameDialog() {
  // NameField brings its own filter, length limit and warning, so this dialog adds no checks while
  // the user types.
  const Node field = NameField::Build("UsernameInputfield");
  field.Bind(nameChangeField);
  // Empty here, because Username writes the number of changes left each time the dialog opens.
  const Node left = Label("Remaining", "", Theme::Note).Align(Align::Center);
  left.Bind(usernamePlaceholderText);
  const Node buttons = Row(
      "Buttons", {Dispatched(Button("CloseChangeNameField", "cancel", ButtonStyle::Quiet)).Grow(),
                  Dispatched(Button("AcceptUsername", "save")).Grow()});
  // The heading and the buttons are localized, but not the count between them, whose text is put
  // together in code.
  const Node card =
      FloatingCard(
          "Card",
          {Label("Heading", "changeUsername", Theme::Title).Align(Align::Center).Localized(), field,
           left, buttons.Localized()})
          .Width(PanelWidth)
          .Pin(Align::Center, {0, Theme::BarHeight * 2});
  Box("UsernameChangeDialog", {card})
      .Background(Theme::Scrim)
      .Stretch()
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(usernameChangeDialog);
}

void SettingsScreen::BuildLanguagePanel() {
  Nodes rows{Label("Heading", "language", Theme::Title).Align(Align::Center)};
  for (const Language& entry : Languages) {
    // The handler for this name is registered in Build, from the same table, so a new language
    // needs only a new row there.
    rows.push_back(Dispatched(Button(entry.button, entry.label, ButtonStyle::Secondary)));
  }
  rows.push_back(Dispatched(Button("CloseLocalize", "cancel", ButtonStyle::Quiet)));
  Box("LocalizationUIPanel", {FloatingCard("Card", rows).Width(PanelWidth).Pin(Align::Center)})
      .Background(Theme::Scrim)
      .Stretch()
      .Localized()
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(localizationUIPanel);
}

// The panel

void SettingsScreen::OpenSettingsDialog() {
  // These three run while the panel is still out of sight, so the user does not see old labels or
  // pages change.
  ShowFilterMode();
  ShowWatermarkChoice();
  ShowProductPages();
  // The toast lies above the panels, and the empty gallery's hint is about what lies beneath.
  Facet<GalleryHome>().HideEmptyGalleryHint();
  // The panel is built hidden, so it has to be activated before it can be seen sliding in.
  settingsDialog->Owner().SetActive(true);
  // Each visit starts at the top, so that an entry is where the user saw it last time.
  if (auto* scroller = settingsDialog->Owner().FindDescendant("EntryScroller")) {
    scroller->Require<ui::ScrollView>().SetOffset(0);
  }
  // Parks the panel on the negative side first, so that it comes in from the side to which
  // CloseSettingsDialog sends it.
  settingsDialog->OffScreenNeg();
  settingsDialog->OnScreen(ShelfMoveRate);
  versionNumberField->text =
      Localizer::LocalizeString("version") + " " + NativeShare::GetFullBuildVersion();
  // Asked on each opening, as the account may have been linked or unlinked since the last one.
  ShowFacebookLook(Facet<AccountLinking>().IsLinked());
}

bool SettingsScreen::IsSettingsDialogOpen() const {
  // Goes by the active flag, not by the position. Before Build there is no panel, which counts as
  // closed.
  return settingsDialog && settingsDialog->Owner().IsActiveSelf();
}

void SettingsScreen::CloseSettingsDialog(bool delay) {
  // Captures the panel and not this, so a delayed call does not depend on the screen still being
  // there.
  const auto close = [panel = settingsDialog] {
    if (panel) panel->OffScreenNeg(ShelfMoveRate, true);
  };
  if (!delay) return close();
  // The slide starts a quarter of a second later; without the delay it starts within this call.
  QV::LambdaDelay::Seconds(CloseDelay, close);
}

// The user name

void SettingsScreen::UpdateCurrentUser() { Facet<ScreenUser>().SelectSignedInUser(); }

void SettingsScreen::Username() {
  // Each visit starts with an empty field, whatever was typed and cancelled before.
  nameChangeField->SetText("");
  usernameChangeDialog->SetActive(true);
  const ScreenUser& screen = Facet<ScreenUser>();
  // Null without a cloud or without a profile; the label then says 0 changes.
  const auto& profile = screen.HasCloud() ? screen.Cloud<CloudUsers>().GetZemblorUser() : nullptr;
  usernamePlaceholderText->text = fmt::format("{} {}", profile ? profile->NameChanges : 0,
                                              Localizer::LocalizeString("NameChangesRemaining"));
}

void SettingsScreen::EnterUsername() {
  // A copy, so that the request and a later search for a suggestion use the same name even if the
  // field changes meanwhile.
  const std::string typed = nameChangeField->GetText();
  // An empty name or one with a bad word flashes the field.
  if (!nameChangeField->Validate()) return;
  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) return;
  // Kept for the answer, which compares it with the name at that time to see whether anything
  // changed.
  const std::string previous = UserName();
  // NameChangeAnswered ends this block. It therefore comes after the early returns, which bring no
  // answer that could end it.
  Facet<InputBlock>().Timeout(0);
  screen.Cloud<CloudNames>().ChangeUserName(
      typed, [self = engine::Ref(this), typed, previous](CloudNames::ChangeUserNameResults result) {
        if (self) self->NameChangeAnswered(static_cast<int>(result), typed, previous);
      });
}

void SettingsScreen::NameChangeAnswered(int answer, const std::string& typed,
                                        const std::string& previous) {
  using Results = CloudNames::ChangeUserNameResults;
  // Comes before every branch, so that input is free again whatever the answer is and the message
  // can be dismissed.
  Facet<InputBlock>().Timein();
  Script_SingleModalDialog& dialog = Facet<ScreenDialogs>().GetSingleModalDialog();
  // Ignores its argument, which is there to fit the dialog's callback: closing the name dialog
  // does not depend on the answer.
  const auto hide = [dialog = usernameChangeDialog](bool) {
    if (dialog) dialog->SetActive(false);
  };
  switch (static_cast<Results>(answer)) {
    case Results::Success:
      // A success that leaves the name as it was closes the dialog without a message and without
      // new statistics.
      if (UserName() == previous) return hide(true);
      dialog.SetDialog("DialogUserNameChanged", "Ok", hide);
      // Starts as soon as the message is set up; it does not wait for the user's Ok.
      return Facet<GalleryStats>().UpdateAllStats();
    case Results::NameInvalid:
      // Without hide, the name dialog stays open behind the message, so the user can correct the
      // name.
      return dialog.SetDialog("DialogInvalidName", "Ok");
    case Results::OutOfNameChanges:
      // Another try would be no use without changes left, so Ok closes the name dialog too.
      return dialog.SetDialog("DialogOutOfNameChanges", "Ok", hide);
    case Results::NameTaken:
      // The suggestion is fetched while the message shows, and replaces the typed name when it
      // comes. If none comes, or an empty one, the field keeps what was typed.
      Facet<ScreenUser>().Cloud<CloudNames>().GetSuggestedName(
          typed, [field = nameChangeField](const std::optional<std::string>& suggestion) {
            if (field && suggestion && !suggestion->empty()) field->SetText(*suggestion);
          });
      return dialog.SetDialog("DialogNameTaken", "Ok");
    default:
      // Any other result is reported as a failed connection, and the name dialog stays open for
      // another try.
      return dialog.SetDialog("couldnotconnect", "Ok");
  }
}

void SettingsScreen::CloseChangeNameField() { usernameChangeDialog->SetActive(false); }

std::string SettingsScreen::UserName() const {
  const auto user = Facet<ScreenUser>().GetUser();
  // Without a user the name is empty, which the mail subjects then carry as it is.
  return user ? user->Name : std::string();
}

// The filter and the language

void SettingsScreen::FilterMode() {
  GalleryStatus& status = Facet<GalleryStatus>();
  // The status is switched first; the label and the stored value are then both read from it, so
  // the three agree.
  status.ToggleLanguageFilter();
  ShowFilterMode();
  host::Prefs().SetInt(FilterModeKey, status.IsLanguageFilterOn() ? 1 : 0);
}

void SettingsScreen::ShowFilterMode() {
  const bool on = Facet<GalleryStatus>().IsLanguageFilterOn();
  filterModeButton->associatedText->text =
      Localizer::LocalizeString(on ? "filtermodeon" : "filtermodeoff");
  // The flag drives the label and the button's state alike: on shows "filtermodeon" with the state
  // set.
  filterModeButton->state = on;
}

void SettingsScreen::ShowLanguagePanel() {
  // The language in use stands out from the others.
  const std::string shown = Localizer::GetLanguageFilter();
  for (const Language& entry : Languages) {
    // Compares in lower case and by prefix: "German" becomes "german", which matches "german" and
    // would also match "ger".
    const bool current = ToLowerAscii(QV::EnumName(entry.language)).starts_with(shown);
    // Restyles every row and not just the chosen one, so the highlight of an earlier language goes
    // away.
    Restyle(*localizationUIPanel->FindDescendant(entry.button),
            current ? ButtonStyle::Primary : ButtonStyle::Secondary);
  }
  localizationUIPanel->SetActive(true);
}

void SettingsScreen::SetLocalize(SystemLanguage language) {
  // The choice is stored, then made current, and only then are the texts updated, so that they are
  // looked up in the new language.
  Localizer::StoreChoice(language);
  Localizer::ChangeLanguage(language);
  Localizer::UpdateLocalize();
  Facet<GallerySearch>().ClearSearchField();
}

// Caches, support and logs

void SettingsScreen::ClearCache() {
  // Each store is emptied by its own owner, so a new cache has to be added to this list to be
  // covered by the button.
  QV::Storage::DeleteAllTempData();
  HeadScene::DeleteUnreferencedImages();
  ScreenUser& screen = Facet<ScreenUser>();
  // Only the server lists need a cloud; without one the local caches are still cleared.
  if (screen.HasCloud()) screen.Cloud<CloudServerLists>().ClearServerSceneListCache();
  ViewedLists::ResetViewed();
  Facet<Exporting>().ClearExportCache();
  // Comes last, so the message appears when the calls above have returned.
  Facet<ScreenDialogs>().GetQuickMessage().SetMessage("cacheCleared");
}

void SettingsScreen::ContactSupport() {
  // Nothing is put together or opened until the user accepts.
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "emailSupport", "email", "cancel", [self = engine::Ref(this)](bool accepted) {
        if (!self || !accepted) return;
        const ScreenUser& screen = self->Facet<ScreenUser>();
        // Without a cloud there are no credentials to derive an id from, and the subject shows
        // empty parentheses.
        const std::string supportId =
            screen.HasCloud() ? QV::AwsUtils::GetUserSupportId(
                                    screen.Cloud<CloudSession>().GetDuidFromCredentials())
                              : std::string();
        const std::string mailbox = Mailbox("mail.support");
        // When this returns false, the user is shown a message made from the mailbox instead.
        if (!NativeShare::ShareMail(
                fmt::format("Quorvel support for {} ({}) Linux", self->UserName(), supportId), "",
                {}, MailType, mailbox)) {
          TellUnopened(mailbox, self->Facet<ScreenDialogs>().GetSingleModalDialog(), true);
        }
      });
}

void SettingsScreen::UploadLogs() {
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "logprivacy", "email", "cancel", [self = engine::Ref(this)](bool accepted) {
        if (!self || !accepted) return;
        // The package arrives in a callback, by which time the screen may be gone, so self is
        // tested again.
        QV::LogRecorder::GenerateLogPackage([self](const std::optional<Path>& package) {
          if (!self) return;
          // A missing path and a path that is no regular file are treated alike: both tell the
          // user that there are no logs.
          if (!package || !std::filesystem::is_regular_file(*package)) {
            return self->Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog("nologsfound",
                                                                                 "ok");
          }
          // Waits one frame before the mail is opened. The path is copied, because the reference
          // to the package need not outlive this callback.
          QV::LambdaDelay::Frames(1, [self, file = *package] {
            if (!self) return;
            const std::string mailbox = Mailbox("mail.logs");
            if (!NativeShare::ShareMail("Quorvel logs from " + self->UserName(),
                                        "Notes (optional): ", file, MailType, mailbox)) {
              self->TellLogsUnmailed(file, mailbox);
            }
          });
        });
      });
}

// The watermark

void SettingsScreen::ToggleWatermark() {
  host::Preferences& preferences = host::Prefs();
  // Any value but 0 becomes 0, and 0 becomes 1, so two taps on a stored 1 lead back to 1.
  preferences.SetInt(RemoveWatermarkKey, preferences.GetInt(RemoveWatermarkKey) != 0 ? 0 : 1);
  ShowWatermarkChoice();
}

void SettingsScreen::ShowWatermarkChoice() {
  const bool hidden = host::Prefs().GetInt(RemoveWatermarkKey) == 1;
  WatermarkButton->associatedText->text =
      Localizer::LocalizeString(hidden ? "hideWatermark" : "showWatermark");
  // The state is the opposite of the preference: a stored 1 means hidden, which shows the button
  // as off.
  WatermarkButton->SetState(!hidden);
}

// The social network and the product's pages

void SettingsScreen::ShowFacebookLook(bool linked) {
  // Label, icon and state change together: a linked account gets "facebookConnected", the
  // "link_off" icon and the state off.
  facebookConnectButton->associatedText->text =
      Localizer::LocalizeString(linked ? "facebookConnected" : "facebookConnect");
  // A button without an icon is only relabelled.
  if (engine::Object* icon = facebookConnectButton->Owner().FindDescendant("Icon")) {
    icon->Require<ui::Image>().sprite = ui::Sprite::Icon(linked ? "link_off" : "link");
  }
  facebookConnectButton->SetState(!linked);
}

void SettingsScreen::TellLogsUnmailed(const Path& package, const std::string& mailbox) {
  // The user can still attach the package by hand: the file manager shows it where one opens,
  // and the message says where it lies and whom it goes to.
  host::CurrentDesktop().ShowFile(package);
  std::string message = Localizer::LocalizeString("logsNotMailed") + "\n" + package.string();
  // Without a mailbox the message ends at the path, with no heading for an address that is not
  // there.
  if (!mailbox.empty()) message += "\n" + Localizer::LocalizeString("logsMailTo") + "\n" + mailbox;
  // The message is finished text with a path in it and not a key, so the button's text is
  // localized here as well.
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(message, Localizer::LocalizeString("ok"),
                                                          {}, ModalDialog::NoGarnish, true);
}

void SettingsScreen::ExplainAvatar() {
  const ScreenUser& screen = Facet<ScreenUser>();
  const auto& shown = screen.GetSelectedUser();
  const auto me = screen.GetUser();
  // Explains the picture only on the user's own profile. With nobody selected, nobody signed in or
  // someone else shown, the tap does nothing.
  if (!shown || !me || shown->Id != me->Id) return;
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      Facet<AccountLinking>().IsLinked() ? "QuorvelUsesFacebookAvatar" : "ConnectFacebookForAvatar",
      "Ok");
}

// The page is opened while the arguments are evaluated; TellIfUnopened only sees whether that
// worked.
void SettingsScreen::LikeFacebook() { TellIfUnopened("links.facebook", VelvaneFB::Like()); }

void SettingsScreen::FollowInstagram() {
  TellIfUnopened("links.instagram", VelvaneFB::InstagramFollow());
}

void SettingsScreen::FollowTwitter() {
  TellIfUnopened("links.twitter", NativeShare::AddTwitterFollow());
}

void SettingsScreen::SubscribeYouTube() {
  TellIfUnopened("links.video_channel", NativeShare::YouTubeOpenChannel());
}

void SettingsScreen::ShowProductPages() {
  // A page that the settings do not name, or a mailbox, is not offered: its button would do
  // nothing.
  // The short-message network's page has no room on a short screen.
  const bool tall = QV::DeviceScreenScale::GetDevicePointHeight() > ShortScreenPoints;
  // Becomes true with the first page that is shown, and stays so.
  bool any = false;
  for (const auto& [button, setting] : ProductPages) {
    // At exactly 480 points the screen still counts as short. Only one page depends on the height;
    // the others need just an address.
    const bool shown = !host::CurrentSettings().Text(setting).empty() &&
                       (tall || std::string_view(button) != "FollowTwitter");
    settingsDialog->Owner().FindDescendant(button)->SetActive(shown);
    any = any || shown;
  }
  // Hides the heading as well when no page is left below it.
  settingsDialog->Owner().FindDescendant("FollowUs")->SetActive(any);
  settingsDialog->Owner()
      .FindDescendant("ContactSupport")
      ->SetActive(!Mailbox("mail.support").empty());
}

void SettingsScreen::TellIfUnopened(std::string_view setting, bool opened) {
  // The address is read from the settings only on failure, as a page that opened needs no message.
  if (!opened)
    TellUnopened(host::CurrentSettings().Text(setting),
                 Facet<ScreenDialogs>().GetSingleModalDialog());
}

// The privacy policy

void SettingsScreen::CheckPrivacyConsent() {
  // Asks nothing while a deep link waits or a tutorial runs. Nothing is stored, so a later call
  // can still ask.
  if (Facet<DeepLinks>().HasPendingDeepLink() ||
      Facet<ButtonDispatch>().Tutorial().isTutorialInProgress) {
    return;
  }
  const ScreenUser& screen = Facet<ScreenUser>();
  // Without a cloud, or while it does not allow consent calls, there is no way to tell whether the
  // user has agreed.
  if (!screen.HasCloud() || !screen.Cloud<CloudConsent>().AllowConsentOps()) return;
  using Results = CloudConsent::ConsentResults;
  screen.Cloud<CloudConsent>().CheckConsent(
      PrivacyConsentType,
      [self = engine::Ref(this)](Results result, const std::optional<QV::ConsentEvent>& stored) {
        if (!self) return;
        // Consent counts as outdated if its version is below the one in the tunables: a stored 1.0
        // against 2.0 compares below zero. The test for a stored event has to come before its
        // version is read.
        const bool outdated = result == Results::Granted && stored &&
                              QV::AwsUtils::CompareVersionStrings(
                                  stored->Version, Tuner::Data.PrivacyPrompt, true) < 0;
        // Only missing or outdated consent brings up the question; any other result, such as a
        // failed check, stays silent.
        if (result == Results::NotFound || outdated) self->CheckPrivacyConsentDialog();
      });
}

void SettingsScreen::CheckPrivacyConsentDialog() {
  // Tested again because a link may have come in while the check was on its way, or while the user
  // was reading the policy.
  if (Facet<DeepLinks>().HasPendingDeepLink()) return;
  // The user goes on only by accepting: a look at the policy brings the question back.
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "PrivacyPrompt", "accept", "view", [self = engine::Ref(this)](bool accepted) {
        if (!self) return;
        if (!accepted) {
          self->Facet<WebsiteLinks>().OpenPage("/legal");
          // Runs the whole method again, including the test for a deep link, so a link that has
          // come in ends the asking.
          return self->CheckPrivacyConsentDialog();
        }
        const ScreenUser& screen = self->Facet<ScreenUser>();
        // The cloud may have gone since the question was put. The acceptance is then not recorded,
        // and a later check can ask again.
        if (!screen.HasCloud()) return;
        // Records the question and the answer in the current language along with the type, so the
        // entry holds the wording and not just its keys.
        screen.Cloud<CloudConsent>().RecordConsentEvent(PrivacyConsentType, true,
                                                        Localizer::LocalizeString("PrivacyPrompt"),
                                                        Localizer::LocalizeString("accept"));
      });
}

#include "gallery/gallery_search.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "cloud/session/session.h"
#include "cloud/session/support_login.h"
#include "cloud/social/query_scene_helper.h"
#include "cloud/social/scene_downloads.h"
#include "core/lambda_delay.h"
#include "core/search_tag.h"
#include "core/storage.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/scene_opening.h"
#include "gallery/viewed_lists.h"
#include "platform/base/text.h"
#include "scene/model/head_scene.h"
#include "studio/new_scene.h"
#include "studio/studio_flow.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr char SupportPrefix[] = "su:";
/// Before the galleries show again after a search of nothing, so that the blocker does not flash.
constexpr float ClearBlockDelay = 0.25f;

struct Keyword {
  const char* text;
  void (GalleryFeeds::*open)();
};
// clang-format off
constexpr Keyword Keywords[] = {
    {"liked",       &GalleryFeeds::SetLikedGallery},
    {"featured",    &GalleryFeeds::SetFeaturedGallery},
    {"leaderboard", &GalleryFeeds::SetLeaderboardGallery},
    {"following",   &GalleryFeeds::SetFollowedGallery},
    {"my quors",    &GalleryFeeds::SetQuorsGallery},
    {"trending",    &GalleryFeeds::SetTrendingGallery},
};
constexpr const char* HowToWords[] = {"how to", "how to videos", "tutorials"};
// clang-format on

struct SupportSwitch {
  const char* command;
  OpenScene::Switch flag;
  const char* off;
  const char* on;
};
// clang-format off
constexpr SupportSwitch SupportSwitches[] = {
    {"su:limit",   OpenScene::Switch::timeLimit, "timelimitdisabled", "timelimitenabled"},
    {"su:idles",   OpenScene::Switch::idles,     "idlesdisabled",     "idlesenabled"},
    {"su:shake",   OpenScene::Switch::shake,     "shakedisabled",     "shakeenabled"},
    {"su:highres", OpenScene::Switch::hires,     "highresdisabled",   "highresenabled"},
};
// clang-format on

}  // namespace

// Building

void GallerySearch::Build() {
  BuildBar();
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("SearchButton", [this] { OpenSearch(); });
  dispatch.OnClick("CloseSearch", [this] {
    inputField->SetText("");
    CloseSearch();
  });
  Facet<FrameLoop>().EachFrame(FrameStep::Prompts, [this] { WatchTheField(); });
  Facet<ScreenFrame>().onShelvesOff.Add([this] { _searchButtonShown = false; });
}

void GallerySearch::BuildBar() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // The search tutorial points at the button, which opens the field.
  const Node button =
      Dispatched(IconButton("SearchButton", "search")).Add({Node("SearchFieldText").Stretch()});
  searchButton = frame.AddTopBarButton(button, Align::Left);
  const Node field = Field("SearchField", "searchHint", "search").Grow();
  field.Bind(inputField);
  searchPlaceholderText = inputField->placeholder;
  inputField->onEndEdit.Add([this](const std::string&) {
    if (_searchHasFocus) DoSearch(true);
  });
  const Node bar =
      Row("SearchBar", {field, Dispatched(Button("CloseSearch", "cancel", ButtonStyle::Quiet))})
          .Padding(ui::Insets::Symmetric(Theme::Gap, Theme::Tight))
          .Background(Theme::Surface)
          .Height(Theme::BarHeight)
          .Dock(Align::Top)
          .Localized();
  searchBar = frame.AddShelf(bar, {0, 1});
}

// The field

void GallerySearch::OpenSearch() {
  searchBar->Owner().SetActive(true);
  searchBar->OnScreen(ButtonMoveRate);
  inputField->SetText("");
  inputField->BeginEditing();
}

void GallerySearch::CloseSearch() {
  searchBar->OffScreen(true);
  inputField->EndEditing();
}

void GallerySearch::WatchTheField() {
  InputBlock& block = Facet<InputBlock>();
  if (inputField->IsEditing()) {
    if (!_searchHasFocus) {
      currentSearchText = searchPlaceholderText->text;
      _searchHasFocus = true;
    }
    block.GetGalleryBlocker().SetActive(true);
  }
  // The search leads from the feeds; elsewhere the back button has its place.
  const bool offered = GetUIState() == UIStates::Home && Facet<GalleryStatus>().ShowsMainFeed() &&
                       !searchBar->Owner().IsActiveSelf();
  if (offered != _searchButtonShown) {
    _searchButtonShown = offered;
    if (offered) {
      searchButton->OnScreen(ButtonMoveRate);
    } else {
      searchButton->OffScreen(true);
    }
  }
}

void GallerySearch::Restore() {
  searchPlaceholderText->text = currentSearchText;
  Facet<GalleryHome>().ClearGalleryBlock();
}

// Searching

void GallerySearch::SearchFor(const std::string& text, bool addToBackList) {
  inputField->SetText(text);
  DoSearch(addToBackList);
}

void GallerySearch::DoSearch(bool addToBackList) {
  _searchHasFocus = false;
  const std::string text = inputField->GetText();
  CloseSearch();
  if (text.empty()) return Restore();
  const std::string lowered = ToLowerAscii(text);
  // Before the text is trimmed: a command typed after a blank is none.
  if (lowered.starts_with(SupportPrefix)) {
    RunSupportCommand(lowered);
    return Restore();
  }

  GalleryStatus& status = Facet<GalleryStatus>();
  GalleryHome& home = Facet<GalleryHome>();
  InputBlock& block = Facet<InputBlock>();
  block.Timeout(0);
  Facet<GalleryFeeds>().NoteQueryStarted();
  const std::string term(Trim(text));
  const std::string command = ToLowerAscii(term);
  // The command's secret stays off the back list, which is shown and kept.
  const bool login = CloudSupportLogin::IsLoginCommand(command);
  if (status.GetCurrentGalleryState() != GalleryStates::user && addToBackList && !login) {
    Facet<GalleryNavigation>().AddGalleryToBackList();
    status.SetCurrentGallery(text);
  }
  if (Facet<OpenScene>().GetCurrentHeadScene()) Facet<NewScene>().CheckForHeadSceneDelete(false, 0);
  if (term.empty()) {
    QV::LambdaDelay::Seconds(ClearBlockDelay, [self = engine::Ref(this)] {
      if (self) self->Facet<GalleryHome>().ClearGalleryBlock();
    });
    return block.Timein();
  }
  Facet<GalleryNavigation>().ClearSearchTag();

  for (const Keyword& keyword : Keywords) {
    if (command != keyword.text) continue;
    (Facet<GalleryFeeds>().*keyword.open)();
    return home.SetBackOrSettingsButton();
  }
  if (std::ranges::find(HowToWords, command) != std::end(HowToWords)) {
    Facet<GalleryNavigation>().GoToServerListGallery("how to", "how to videos");
    return home.SetBackOrSettingsButton();
  }

  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) {
    block.Timein();
    return Restore();
  }
  if (login) {
    SwitchAccount(command);
  } else if (const auto userId = CloudSupportLogin::ParseUserId(command)) {
    status.SetCurrentGalleryState(GalleryStates::user);
    Facet<GalleryNavigation>().GoToUserGallery(*userId);
  } else if (const auto address = CloudSceneDownloads::ParseUserSceneId(command)) {
    home.ClearGalleryBlock();
    Facet<ScreenFrame>().SetTitle("");
    Facet<SceneOpening>().LoadScene(address->sceneId, address->userId);
    Facet<ScreenFrame>().HideAllTitlesAndGalleries();
  } else {
    status.SetCurrentGalleryState(GalleryStates::search);
    home.ClearGalleryBlock();
    GetImageSearchQuery(term);
  }
  home.SetBackOrSettingsButton();
}

bool GallerySearch::RunSupportCommand(const std::string& lowered) {
  for (const SupportSwitch& entry : SupportSwitches) {
    if (lowered != entry.command) continue;
    const bool on = Facet<OpenScene>().FlipSwitch(entry.flag);
    Facet<ScreenDialogs>().GetQuickMessage().SetMessage(on ? entry.on : entry.off);
    return true;
  }
  return false;
}

void GallerySearch::SwitchAccount(const std::string& command) {
  Facet<InputBlock>().Timeout(0);
  Facet<ScreenUser>().Cloud<CloudSupportLogin>().SwitchToLoginCommand(
      command, [self = engine::Ref(this)](CloudLogin::LogInResults result) {
        if (!self) return;
        self->Facet<InputBlock>().Timein();
        if (result == CloudLogin::LogInResults::Success)
          self->Facet<GalleryStats>().UpdateAllStats();
        self->Facet<GalleryFeeds>().SetQuorsGallery();
      });
}

void GallerySearch::GetImageSearchQuery(const std::string& search) {
  ScreenUser& screen = Facet<ScreenUser>();
  searchPlaceholderText->text = search;
  inputField->SetText("");
  Facet<GalleryStatus>().RequestStarted();
  const VelvaneTunables& tunables = Tuner::Data;
  _querySceneHelper =
      std::make_shared<QuerySceneHelper>(static_cast<CloudFacet&>(screen.Cloud<CloudSession>()));
  // The helper of an earlier search lives on until it has answered.
  _querySceneHelper->QuerySceneTagsBegin(
      search, tunables.SceneQueryListLength, tunables.MaxImageSearch, true, true, true,
      [self = engine::Ref(this), helper = _querySceneHelper, search,
       visit = Facet<ScreenFrame>().GetScreenVisit()](QV::SceneList list) {
        if (!self) return;
        if (self->_querySceneHelper == helper) self->_querySceneHelper = nullptr;
        GalleryHome& home = self->Facet<GalleryHome>();
        GalleryStatus& status = self->Facet<GalleryStatus>();
        status.ResultArrived();
        // Once the user has left, the results wait for the way back, and the screen that they are
        // on is left alone.
        const bool onScreen = self->Facet<ScreenFrame>().GetScreenVisit() == visit;
        if (!onScreen) home.EndLoadOffScreen();
        if (!list && !onScreen) return;
        if (onScreen) {
          self->Facet<InputBlock>().Timein();
          self->Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
        }
        if (!list) {
          // The grid keeps what it showed.
          self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
          return home.GoHomeGallery();
        }
        auto rows = std::make_shared<QV::SceneRows>(*list);
        self->Facet<ViewedLists>().RemoveBlockedUsers(rows.get());
        home.SetCurrentSceneQuery(rows);
        status.SetCurrentGalleryState(GalleryStates::search);
        self->Facet<GalleryNavigation>().SetSearchTag(
            QV::AwsUtils::PrepTag(search, true).value_or(""));
        if (!onScreen) return;
        self->Facet<ButtonDispatch>().ResetInputTimer();
        home.SetUpGallery();
        home.GoHomeGallery();
      });
  QV::Storage::DeleteOldestAccessed(QV::Storage::Folder::ImageSearchCache,
                                    tunables.MaxSearchThumbCache);
  // The search tutorial's word on the best choices waits for the first search.
  TutorialControl& tutorials = Facet<TutorialControl>();
  if (tutorials.CheckForTutorialCompletion("search", 0) &&
      !tutorials.CheckForTutorialCompletion("search", 1)) {
    tutorials.SetTutorialProgressionState("search", 1, ProgressionType::continues);
  }
}

void GallerySearch::SetSearchGallery(GalleryStates state) {
  GalleryStatus& status = Facet<GalleryStatus>();
  const std::string& tag = Facet<GalleryNavigation>().GetSearchTag();
  searchPlaceholderText->text = tag;
  status.SetCurrentGalleryState(state);
  // The gallery keeps the name it was opened under: a list's "$" label, not its description, is
  // what the back list can open again.
  Facet<GalleryHome>().SetUpGallery();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
}

void GallerySearch::SetupUIFromSearch(const std::string& ownerId) {
  OpenScene& open = Facet<OpenScene>();
  Facet<ScreenFrame>().GetStudioTitle().OnScreen(TitleMoveRate);
  open.InitializeHeadSceneInstance();
  Facet<NewScene>().SetHeadSceneOwner(ownerId);
  Facet<StudioFlow>().PreviewScene(true);
  if (HeadScene* scene = open.GetCurrentHeadScene()) open.Playback().SetScene(*scene, true);
}

void GallerySearch::ClearSearchField() {
  inputField->SetText("");
  searchPlaceholderText->text.clear();
  using enum GalleryStates;
  GalleryFeeds& feeds = Facet<GalleryFeeds>();
  switch (Facet<GalleryStatus>().GetCurrentGalleryState()) {
    case featured:
      return feeds.SetFeaturedGallery();
    case trending:
      return feeds.SetTrendingGallery();
    case following:
      return feeds.SetFollowedGallery();
    case leaderboard:
      return feeds.SetLeaderboardGallery();
    case myquors:
      return feeds.SetQuorsGallery();
    case likes:
      return feeds.SetLikedGallery();
    default:
      return;
  }
}

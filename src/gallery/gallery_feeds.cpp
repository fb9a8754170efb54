#include "gallery/gallery_feeds.h"

#include "accounts/settings_screen.h"
#include "app/controller/app_focus.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "cloud/records/thompson.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/social/following_feed.h"
#include "cloud/social/likes.h"
#include "cloud/social/my_scenes.h"
#include "cloud/social/server_lists.h"
#include "core/lambda_delay.h"
#include "core/long_time.h"
#include "gallery/featured_order.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_search.h"
#include "gallery/gallery_stats.h"
#include "gallery/viewed_lists.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "tuning/record/tunables.h"
#include "tuning/tuner/auto_tuner.h"
#include "tuning/tuner/tuner.h"
#include "tutorials/tutorial_control.h"

namespace {

constexpr std::int64_t FirstHourMilliseconds = 3'599'999;
constexpr char FeaturedCategoriesList[] = "featuredcatrot";

struct FeedKind {
  const char* name;
  const char* title;
  GalleryStates state;
  const char* reported;
};
constexpr FeedKind FeedKinds[] = {
    {"featured", "Featured", GalleryStates::featured, "Featured"},
    {"trending", "Trending", GalleryStates::trending, "Trending"},
    {"leaderboard", "Leaderboard", GalleryStates::leaderboard, "Leaderboard"},
    {"quors", "MyQuors", GalleryStates::myquors, "My Quors"},
    {"following", "Following", GalleryStates::following, "Following"},
    {"liked", "Liked", GalleryStates::likes, "Liked"},
};

const FeedKind* FindFeed(std::string_view name) {
  for (const FeedKind& feed : FeedKinds) {
    if (name == feed.name) return &feed;
  }
  return nullptr;
}

}  // namespace

void GalleryFeeds::Build() {
  Facet<AppFocus>().onReloadGallery.Add(
      [this] { GetQueryList(Facet<GalleryStatus>().GetCurrentGallery(), true); });
}

void GalleryFeeds::Initialize() {
  // The first gallery: the featured one, and the home screen once something has arrived.
  Facet<ScreenFrame>().SetInitialUI();
  Facet<InputBlock>().Timeout(0);
  Facet<GalleryStatus>().RequestStarted();
  SetFeaturedGallery();
  QV::LambdaDelay::Until(
      [self = engine::Ref(this)] { return !self || self->Facet<GalleryStatus>().GotResult(); },
      [self = engine::Ref(this)] {
        if (!self) return;
        self->Facet<GalleryHome>().GoHomeGallery();
        self->Facet<GalleryStatus>().MarkGalleryInitialized();
        self->Facet<GalleryStats>().UpdateAllStats();
      });
}

// The feeds

void GalleryFeeds::SetFeaturedGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::featured);
  GetQueryList("featured", true);
}

void GalleryFeeds::SetTrendingGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::trending);
  GetQueryList("trending", true);
}

void GalleryFeeds::SetFollowedGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::following);
  GetQueryList("following", true);
}

void GalleryFeeds::SetLeaderboardGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::leaderboard);
  GetQueryList("leaderboard", true);
}

void GalleryFeeds::SetQuorsGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::myquors);
  GetQueryList("quors", true);
}

void GalleryFeeds::SetLikedGallery() {
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::likes);
  Facet<GalleryNavigation>().AddGalleryToBackList();
  GetQueryList("liked", true);
}

void GalleryFeeds::ResetGalleryStateToFeatured() {
  Facet<GalleryNavigation>().ClearGalleryBackList();
  Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::featured);
}

void GalleryFeeds::GetQueryList(const std::string& query, bool addToBackList) {
  Facet<AppFocus>().GalleryLoadBegins();
  Facet<ButtonDispatch>().ResetInputTimer();
  startGettingQuery = true;
  Facet<GalleryHome>().Grid().ZeroGalleryVelocity();
  OpenScene& scene = Facet<OpenScene>();
  scene.SetAcquireMode(AcquireMode::gallery);
  if (scene.GetCurrentHeadScene()) Facet<NewScene>().CheckForHeadSceneDelete(false, 0);
  Facet<InputBlock>().Timeout(1);
  QV::LambdaDelay::Frames(1, [self = engine::Ref(this), query, addToBackList] {
    if (self) self->LoadFeed(query, addToBackList);
  });
}

void GalleryFeeds::LoadFeed(const std::string& name, bool addToBackList) {
  GalleryStatus& status = Facet<GalleryStatus>();
  ScreenUser& user = Facet<ScreenUser>();
  Facet<GalleryNavigation>().ClearSearchTag();
  status.RequestStarted();
  // A list of likes is of the user who shows.
  if (name != "liked") Facet<SettingsScreen>().UpdateCurrentUser();

  const FeedKind* feed = FindFeed(name);
  GallerySearch& search = Facet<GallerySearch>();
  if (!feed) {
    // Anything else is a search for what the field holds. An empty field leaves the screen as it
    // was, and asks nobody.
    Facet<AppFocus>().GalleryLoadEnds();
    Facet<InputBlock>().Timein();
    return search.DoSearch(addToBackList);
  }
  search.SearchField().SetText("");
  Facet<ScreenFrame>().SetTitle(feed->title);
  const int visit = Facet<ScreenFrame>().GetScreenVisit();
  // Without a cloud client, as in tests of the screens alone, every feed is empty.
  if (!user.HasCloud()) return FeedArrived(name, std::make_shared<QV::SceneRows>(), visit);

  const auto done = [self = engine::Ref(this), name, visit](QV::SceneList list) {
    if (!self) return;
    // The first feeds also fetch the samples of the mashup bar, once they can be had.
    if (name == "featured" || name == "trending") self->Facet<Mashups>().FillOutMashupQuery();
    self->FeedArrived(name, std::move(list), visit);
  };
  const VelvaneTunables& tunables = Tuner::Data;
  if (name == "featured") {
    user.Cloud<CloudServerLists>().GetFeaturedScenes([done](QV::SceneList list) {
      // The order of the top row follows the user's own tunables.
      Tuner::WaitForAutoTuner([done, list] { done(list); });
    });
  } else if (name == "trending") {
    user.Cloud<CloudServerLists>().GetTrendingScenes(done);
  } else if (name == "leaderboard") {
    user.Cloud<CloudServerLists>().GetLeaderboardScenes(done);
  } else if (name == "quors") {
    user.Cloud<CloudMyScenes>().QueryAllMyScenes(done);
  } else if (name == "following") {
    user.Cloud<CloudFollowingFeed>().QueryFollowingLatest(
        user.Cloud<CloudSession>().GetUserId(), tunables.MaxFollowResultsUsers,
        tunables.SceneQueryListLength, [done](auto, QV::SceneList list) { done(std::move(list)); });
  } else {
    const std::string id = user.GetSelectedUser() ? user.GetSelectedUser()->Id : std::string();
    user.Cloud<CloudLikes>().QueryUserLiked(
        id, tunables.SceneQueryListLength, {},
        [done](QV::SceneList list, const cloud::Item&) { done(std::move(list)); });
  }
}

void GalleryFeeds::FeedArrived(const std::string& name, QV::SceneList list, int visit) {
  if (!list) return FeedFailed(visit);
  const FeedKind& feed = *FindFeed(name);
  GalleryStatus& status = Facet<GalleryStatus>();
  // After the user has left the galleries the feed is kept for them, and the screen that they
  // are on is left alone; on the way back the gallery of its state loads again. The first gallery
  // is the start's own, whatever screens the start went through.
  const bool onScreen =
      Facet<ScreenFrame>().GetScreenVisit() == visit || !status.IsGalleryInitialized();
  if (onScreen) Facet<ButtonDispatch>().ResetInputTimer();

  // The rows are shared with the cloud's caches: the gallery filters a copy of the list.
  auto rows = std::make_shared<QV::SceneRows>(*list);
  if (name == "trending" || name == "leaderboard") {
    if (status.IsLanguageFilterOn()) QV::SceneQueryItem::RemoveBadLanguage(*rows);
  }
  if (name != "quors") Facet<ViewedLists>().RemoveBlockedUsers(rows.get());
  if (name == "trending" || name == "leaderboard") QV::SceneQueryItem::AddRankNumbers(*rows);
  // The order of the top row is of what is presented, and reports it.
  if (name == "featured" && onScreen) OrderFeatured(*rows);

  GalleryHome& home = Facet<GalleryHome>();
  home.SetCurrentSceneQuery(rows);
  status.SetCurrentGalleryState(feed.state);
  status.ResultArrived();
  if (name != "liked") Facet<GalleryNavigation>().ClearGalleryBackList();
  status.SetCurrentGallery(name);
  if (!onScreen) {
    home.EndLoadOffScreen();
    NoteQueryEnded();
    return Facet<AppFocus>().GalleryLoadEnds();
  }
  home.SetBackOrSettingsButton();
  home.SetUpGallery();
  home.HighlightFeed();
  home.ShowGalleryTitle();
  if (name == "quors" && !rows->empty()) Facet<TutorialControl>().RunTutorialOnce("myQuors");
  if (Facet<ScreenUser>().HasCloud()) {
    Facet<ScreenUser>().Cloud<CloudEvents>().EventViewGallery(feed.reported);
  }
  Facet<AppFocus>().GalleryLoadEnds();
}

void GalleryFeeds::OrderFeatured(QV::SceneRows& rows) {
  std::erase(rows, nullptr);
  for (const QV::SceneRow& row : rows) {
    row->isRotationScene = row->AddRotTimeUTC >= 1 && row->TileMessage.empty();
  }
  Script_GalleryNew& grid = Facet<GalleryHome>().Grid();
  grid.colorOffset = -1;
  // After the first hour the server's order holds, and each top tile's colour is its own.
  if (QV::LongTime::GetNow() - Tuner::GetFirstTime() > FirstHourMilliseconds) return;
  if (!Tuner::IsAutoTunerReady()) return;

  gallery::FeaturedVariants variants{
      .lead = Tuner::GetAutoTunerRankedVariants("D1Lead", true),
      .cats = Tuner::GetAutoTunerRankedVariants("D1Cat", true),
      .catSkip = Tuner::Data.CatSkip,
  };
  // Kept lists answer inside the call; lists that would have to be fetched are not waited for,
  // and their answer, which comes after this call has returned, goes nowhere.
  ScreenUser& user = Facet<ScreenUser>();
  if (user.HasCloud()) {
    auto categories = std::make_shared<QV::SceneList>();
    user.Cloud<CloudServerLists>().GetServerSceneList(
        FeaturedCategoriesList,
        [categories](QV::SceneList list) { *categories = std::move(list); });
    if (*categories) variants.catsAll = **categories;
  }
  gallery::FeaturedOrder order = gallery::OrderFeatured(rows, variants);
  rows = std::move(order.rows);
  if (!order.reordered) return;
  if (!order.presentedCats.empty() && user.HasCloud()) {
    std::vector<std::string> links;
    links.reserve(order.presentedCats.size());
    for (const QV::SceneRow& row : order.presentedCats) links.push_back(row->TileLink);
    user.Cloud<CloudEvents>().EventPresentedCats(links);
  }
  QV::Thompson::SetSeedWithDeviceId();
  grid.colorOffset = QV::Thompson::RandomInt(static_cast<int>(grid.featuredTrayColors.size()));
}

void GalleryFeeds::FeedFailed(int visit) {
  Facet<AppFocus>().GalleryLoadEnds();
  startGettingQuery = false;
  // The user, who has gone on to another screen, is not asked about the galleries there; but the
  // start waits for its first gallery.
  const bool first = !Facet<GalleryStatus>().IsGalleryInitialized();
  if (!first && Facet<ScreenFrame>().GetScreenVisit() != visit) {
    return Facet<GalleryHome>().EndLoadOffScreen();
  }
  Facet<InputBlock>().Timein();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<ScreenDialogs>().PopMessage("couldnotconnect");
  // Before any gallery has come, the home screen must still come, with its bar of feeds.
  if (first) {
    Facet<GalleryHome>().GoHomeGallery();
    Facet<GalleryStatus>().MarkGalleryInitialized();
  }
}

void GalleryFeeds::DoGoToGallery() {
  using enum GalleryStates;
  switch (Facet<GalleryStatus>().GetCurrentGalleryState()) {
    case trending:
      SetTrendingGallery();
      break;
    case following:
      SetFollowedGallery();
      break;
    case leaderboard:
      SetLeaderboardGallery();
      break;
    case myquors:
      SetQuorsGallery();
      break;
    case likes:
      GetQueryList("liked", true);
      break;
    case search:
    case tag:
    case serverlist:
      Facet<GallerySearch>().SetSearchGallery(Facet<GalleryStatus>().GetCurrentGalleryState());
      break;
    case user: {
      const auto& selected = Facet<ScreenUser>().GetSelectedUser();
      if (selected) {
        Facet<GalleryNavigation>().GoToUserGallery(selected->Id);
      } else {
        SetFeaturedGallery();
      }
      break;
    }
    default:
      SetFeaturedGallery();
  }
  Facet<GalleryHome>().GoHomeGallery();
}

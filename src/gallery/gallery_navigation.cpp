#include "gallery/gallery_navigation.h"

#include "accounts/engagement_prompts.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/query_scene_helper.h"
#include "cloud/social/scene_queries.h"
#include "cloud/social/server_lists.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_search.h"
#include "gallery/gallery_stats.h"
#include "gallery/scene_opening.h"
#include "gallery/viewed_lists.h"
#include "platform/host/desktop.h"
#include "platform/net/url.h"
#include "studio/mashups.h"
#include "tuning/record/tunables.h"

namespace {

/// A lone "#" or "$" names nothing, and goes to the search as an empty text.
bool HasPrefix(std::string_view entry, char prefix) {
  return entry.size() > 1 && entry.front() == prefix;
}

}  // namespace

// The back list

void GalleryNavigation::AddGalleryToBackList() {
  Facet<GalleryStatus>().PushBackGallery(Facet<GalleryHome>().Grid().getGalleryPosition());
}

void GalleryNavigation::ClearGalleryBackList() { Facet<GalleryStatus>().ClearBackGalleries(); }

void GalleryNavigation::GoBackGallery() {
  GalleryStatus& status = Facet<GalleryStatus>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.SetTitle("");
  if (status.GetBackGalleryList().empty()) {
    ClearGalleryBackList();
    return Facet<GalleryFeeds>().SetFeaturedGallery();
  }
  const auto [entry, position] = status.PopBackGallery();
  status.SetCurrentGallery(entry);

  // A list that is kept comes back inside the call that asks for it, so the place goes first.
  Script_GalleryNew& grid = Facet<GalleryHome>().Grid();
  grid.SetGalleryPosition(position);
  auto& events = Facet<ScreenUser>();
  const auto report = [&events, &entry] {
    if (events.HasCloud()) events.Cloud<CloudEvents>().EventViewGallery(entry);
  };
  if (HasPrefix(entry, '#')) {
    grid.CleanupGallery();
    GoToSearchTagGallery(entry.substr(1), true);
    report();
  } else if (HasPrefix(entry, '$')) {
    GoToServerListGallery(entry.substr(1), entry.substr(1));
    report();
  } else if (HasPrefix(entry, '@')) {
    GoToUserGallery(entry.substr(1));
  } else if (entry.size() > 4 && entry.starts_with("http")) {
    if (net::IsHttpUrl(entry)) host::CurrentDesktop().OpenLink(entry);
    report();
    Facet<InputBlock>().Timein();
  } else {
    // A feed by its name, and whatever else by the search of the field.
    const bool lonePrefix = entry == "#" || entry == "$";
    const std::string text = lonePrefix ? std::string() : entry;
    GallerySearch& search = Facet<GallerySearch>();
    search.ShowSearchText(text);
    Facet<GalleryFeeds>().GetQueryList(text, false);
  }
}

// Galleries of a user, a tag and a list

void GalleryNavigation::GoToUserGallery(const std::string& userId) {
  Facet<ViewedLists>().UserViewed(userId);
  InputBlock& block = Facet<InputBlock>();
  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) return;
  block.Timeout(0);
  if (userId == screen.Cloud<CloudSession>().GetUserId()) {
    return Facet<GalleryFeeds>().SetQuorsGallery();
  }
  // An answer that comes after the user has gone to another screen leaves that screen alone.
  const int visit = Facet<ScreenFrame>().GetScreenVisit();
  screen.Cloud<CloudUsers>().GetUserData(
      userId, [self = engine::Ref(this), userId, visit](auto record) {
        if (!self) return;
        ScreenUser& screen = self->Facet<ScreenUser>();
        if (self->Facet<ScreenFrame>().GetScreenVisit() != visit) {
          return self->Facet<GalleryHome>().EndLoadOffScreen();
        }
        if (!record) {
          Log::Warning("Error loading user {}", userId);
          if (self->GetUIState() != UIStates::Home) self->ReturnToGalleries(false);
          self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
          return self->Facet<GalleryFeeds>().SetQuorsGallery();
        }
        screen.SelectUser(record);
        self->_galleryUser = record;
        self->Facet<GalleryStats>().UpdateAllStats();
        // A name tapped over a scene, or in a list over it, leaves the scene for the gallery.
        if (self->GetUIState() != UIStates::Home) self->ReturnToGalleries(false);
        self->Facet<GalleryStatus>().RequestStarted();
        screen.Cloud<CloudSceneQueries>().QueryNewestScenes(
            userId, Tuner::Data.SceneQueryListLength, true, {},
            [self, visit = self->Facet<ScreenFrame>().GetScreenVisit()](
                auto result, QV::SceneList rows, const cloud::Item&) {
              if (!self) return;
              if (self->Facet<ScreenFrame>().GetScreenVisit() != visit) {
                self->Facet<GalleryStatus>().ResultArrived();
                return self->Facet<GalleryHome>().EndLoadOffScreen();
              }
              self->Facet<ButtonDispatch>().ResetInputTimer();
              self->Facet<InputBlock>().Timein();
              if (result != CloudSceneQueries::QueryScenesResults::Success || !rows) {
                // The screen stays as it was, with its bar, and says why.
                self->Facet<GalleryStatus>().ResultArrived();
                self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
                return self->Facet<GalleryHome>().GoHomeGallery();
              }
              GalleryHome& home = self->Facet<GalleryHome>();
              home.SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(*rows));
              self->Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::user);
              self->Facet<GalleryStatus>().ResultArrived();
              home.SetBackOrSettingsButton();
              home.SetUpGallery();
              home.GoHomeGallery();
              self->_searchTag.clear();
            });
      });
}

void GalleryNavigation::GoToSearchTagGallery(const std::string& tag, bool addRankNumbers,
                                             bool includeImageSearch) {
  InputBlock& block = Facet<InputBlock>();
  if (tag.empty() || !Facet<ScreenUser>().HasCloud()) return block.Timein();
  ScreenUser& screen = Facet<ScreenUser>();
  Facet<GalleryStatus>().RequestStarted();
  block.Timeout(0);
  screen.SelectSignedInUser();
  _querySceneHelper =
      std::make_shared<QuerySceneHelper>(static_cast<CloudFacet&>(screen.Cloud<CloudSession>()));
  const VelvaneTunables& tunables = Tuner::Data;
  _querySceneHelper->QuerySceneTagsBegin(
      tag, tunables.SceneQueryListLength, tunables.MaxImageSearch, includeImageSearch, false, false,
      [self = engine::Ref(this), tag, addRankNumbers,
       visit = Facet<ScreenFrame>().GetScreenVisit()](QV::SceneList list) {
        if (!self) return;
        self->_querySceneHelper = nullptr;
        GalleryHome& home = self->Facet<GalleryHome>();
        GalleryStatus& status = self->Facet<GalleryStatus>();
        status.ResultArrived();
        // Once the user has left, the list waits for the way back, and the screen that they are
        // on is left alone.
        const bool onScreen = self->Facet<ScreenFrame>().GetScreenVisit() == visit;
        if (!onScreen) home.EndLoadOffScreen();
        if (!list && !onScreen) return;
        if (onScreen) self->Facet<InputBlock>().Timein();
        if (!list) {
          self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
          home.SetUpGallery();
          home.GoHomeGallery();
          return;
        }
        auto rows = std::make_shared<QV::SceneRows>(*list);
        if (status.IsLanguageFilterOn()) QV::SceneQueryItem::RemoveBadLanguage(*rows);
        const auto most = static_cast<std::size_t>(std::max(0, Tuner::Data.SceneQueryListLength));
        if (rows->size() > most) rows->resize(most);
        if (addRankNumbers) QV::SceneQueryItem::AddRankNumbers(*rows);
        home.SetCurrentSceneQuery(rows);
        status.SetCurrentGalleryState(GalleryStates::tag);
        self->_searchTag = "#" + tag;
        if (!onScreen) return;
        self->Facet<ScreenUser>().Cloud<CloudEvents>().EventViewGallery("#" + tag);
        home.SetUpGallery();
        home.GoHomeGallery();
      });
}

void GalleryNavigation::GoToServerListGallery(const std::string& label,
                                              const std::string& description) {
  InputBlock& block = Facet<InputBlock>();
  if (label.empty() || !Facet<ScreenUser>().HasCloud()) return block.Timein();
  ScreenUser& screen = Facet<ScreenUser>();
  Facet<GalleryStatus>().RequestStarted();
  block.Timeout(0);
  screen.SelectSignedInUser();
  screen.Cloud<CloudServerLists>().GetServerSceneList(
      label, [self = engine::Ref(this), description,
              visit = Facet<ScreenFrame>().GetScreenVisit()](QV::SceneList list) {
        if (!self) return;
        GalleryHome& home = self->Facet<GalleryHome>();
        GalleryStatus& status = self->Facet<GalleryStatus>();
        status.ResultArrived();
        if (list) {
          home.SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(*list));
          status.SetCurrentGalleryState(GalleryStates::serverlist);
          self->_searchTag = description;
        }
        // Once the user has left, the list waits for the way back, and the screen that they are
        // on is left alone.
        if (self->Facet<ScreenFrame>().GetScreenVisit() != visit) return home.EndLoadOffScreen();
        self->Facet<ButtonDispatch>().ResetInputTimer();
        self->Facet<InputBlock>().Timein();
        if (!list) self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
        home.SetUpGallery();
        home.GoHomeGallery();
      });
}

// Back from a scene

void GalleryNavigation::ReturnToGalleries(bool setGallery) {
  OpenScene& scene = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  GalleryHome& home = Facet<GalleryHome>();
  home.Grid().Owner().SetActive(true);
  frame.GetMainCamera().clear = render::Clear::ColorAndDepth;
  Facet<SceneOpening>().DestroyOpenedTile();
  frame.ShelvesOff();
  scene.CloseHeadScene();
  scene.Clock().previewing = false;
  scene.onSceneLeft();

  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.GetSelectedUser()) screen.SelectSignedInUser();
  const auto& galleryUser = _galleryUser;
  if (galleryUser && screen.GetSelectedUser() && galleryUser->Id != screen.GetSelectedUser()->Id) {
    screen.SelectUser(galleryUser);
  }
  // A mashup looks for its scenes among the feeds, not in the search that was left.
  GalleryStatus& status = Facet<GalleryStatus>();
  if (Facet<Mashups>().GetMashupPending() &&
      status.GetCurrentGalleryState() == GalleryStates::search) {
    status.SetCurrentGalleryState(GalleryStates::trending);
  }
  if (setGallery) Facet<GalleryFeeds>().DoGoToGallery();
  home.SetBackOrSettingsButton();
  home.ShowMasthead(true);
  Facet<GalleryStats>().UpdateAllStats();
  home.ShowGalleryTitle();
  if (!Facet<Mashups>().GetMashupPending()) Facet<EngagementPrompts>().AfterReturnToGallery();
}

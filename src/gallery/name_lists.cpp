/*
 * Shows names in a modal panel (followers, followed users, or likers of a scene) and opens a
 * user's gallery from a name. A press on a count or the likers button sends a cloud query, whose
 * answer goes through ListArrived to PopNameGallery; that builds one row per user, or reports that
 * there are none. Each request remembers the screen visit it was sent on, and an answer that
 * arrives on a later visit is dropped. ShowNewestOf follows the same rule while it loads one
 * user's newest scenes into the home grid, in two requests, one after the other.
 */
#include "gallery/name_lists.h"

#include "accounts/settings_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "cloud/session/avatars.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/follows.h"
#include "cloud/social/likes.h"
#include "cloud/social/scene_queries.h"
#include "core/localizer.h"
#include "core/report.h"
#include "gallery/avatar_picture.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/like_and_follow.h"
#include "gallery/stat_field.h"
#include "gallery/viewed_lists.h"
#include "head/head_hooks.h"
#include "studio/mashups.h"
#include "studio/studio_flow.h"
#include "tuning/record/tunables.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr float PanelWidth = 640;
/// The list grows with its names up to this, and then scrolls.
constexpr float MaxListHeight = 900;
// Both the height of a row and the unit by which PopNameGallery sizes the list, so the two stay in
// step.
constexpr float NameRowHeight = Theme::TouchTarget + Theme::Gap;
constexpr float PillHeight = 64;

using Users = std::shared_ptr<std::vector<QV::UserQueryItem>>;

}  // namespace

// Building

void NameLists::Build() {
  BuildPanel();
  MakeTextsClickable();
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("CloseNameGallery", [this] { CloseNameGallery(); });
  // On the user's own scene it lists the likers; on another's it likes.
  dispatch.OnClick("SceneLikesButton", [this] {
    // With nobody selected the press goes on to ToggleLike, which itself does nothing unless
    // another user's scene is open.
    const auto& selected = Facet<ScreenUser>().GetSelectedUser();
    if (selected && selected->Id == GetAppUserId()) return PopSceneLikedList();
    Facet<LikeAndFollow>().ToggleLike();
  });

  const Node likers = Dispatched(Button("SceneLikesButton", "", ButtonStyle::Secondary, "favorite"))
                          .Height(PillHeight)
                          .Pin(Align::Bottom, {0, Theme::Margin})
                          .Hidden()
                          .In(Facet<ScreenFrame>().Layer(ScreenLayer::Bars));
  engine::Ref<engine::Object> likersObject;
  likers.Bind(likersObject);
  engine::Ref<ui::Text> count = likers.Find<ui::Text>();
  // Visibility is worked out anew each frame, so no other code has to hide the button when the
  // page, the mode or the likes change. IsUserSceneAndLiked is false at zero likes, so the button
  // goes away with the last like.
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this, likersObject, count] {
    const OpenScene& open = Facet<OpenScene>();
    // The scene's own page only: the mashup bar takes the bottom of the screen.
    const bool show = GetUIState() == UIStates::PresentHeads && open.GetCurrentHeadScene() &&
                      !open.IsImageEditMode() && !Facet<Mashups>().GetMashupPending() &&
                      Facet<LikeAndFollow>().IsUserSceneAndLiked();
    likersObject->SetActive(show);
    if (show) count->text = FormatNumberString(open.GetCurrentScene()->Likes);
  });
}

void NameLists::BuildPanel() {
  // No spacing between the rows: PopNameGallery takes the list's height as rows times
  // NameRowHeight, and gaps would make the content taller than that.
  const Node column = Column("Names").Spacing(0);
  column.Bind(nameGallery);
  const Nodes rows{
      Label("Heading", "", Theme::Title).Align(Align::Center).Bind(nameGalleryHeading),
      Scroller("NameScroller", column).Height(NameRowHeight).Bind(_scroller),
      Dispatched(Button("CloseNameGallery", "close", ButtonStyle::Quiet)).Localized(),
  };
  ModalSheet("NameGallery", FloatingCard("Card", rows).Width(PanelWidth).Pin(Align::Center))
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(nameGalleryParent);
}

void NameLists::MakeTextsClickable() {
  // Both lookups run at the press, not here at build time, so one handler serves whichever user or
  // scene is then on the screen. With no user selected, the masthead stands for the signed-in
  // user. An empty string means that there is nobody to open.
  const auto shownUser = [this] {
    ScreenUser& screen = Facet<ScreenUser>();
    const auto& user = screen.GetSelectedUser() ? screen.GetSelectedUser() : screen.GetUser();
    return user ? user->Id : std::string();
  };
  const auto sceneCreator = [this] {
    const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
    return scene ? scene->UserId : std::string();
  };
  engine::Object& masthead = Facet<GalleryHome>().GetMasthead();
  MakeClickable(masthead.FindDescendant("FollowersCount"), shownUser,
                [this](const std::string& id) { PopFollowerList(id); });
  MakeClickable(masthead.FindDescendant("FollowingCount"), shownUser,
                [this](const std::string& id) { PopFollowingList(id); });
  // The id goes unused, as SetLikedGallery takes none, but shownUser still matters: when it gives
  // an empty id, the press does nothing.
  MakeClickable(masthead.FindDescendant("LikesCount"), shownUser,
                [this](const std::string&) { OpenLikedGallery(); });
  MakeClickable(masthead.FindDescendant("UserName"), shownUser,
                [this](const std::string& id) { OpenUserOfName(id); });
  MakeClickable(Facet<StudioFlow>().SceneInfoPanel().FindDescendant("Creator"), sceneCreator,
                [this](const std::string& id) { OpenUserOfName(id); });
}

// Makes an existing text or count open something when pressed. `whose` gives the user id at the
// press, and `open` receives it only if it is not empty.
void NameLists::MakeClickable(engine::Object* text, std::function<std::string()> whose,
                              std::function<void(const std::string&)> open) {
  // FindDescendant gives null for a name that the layout lacks; that text simply stays
  // unpressable.
  if (!text) return;
  const std::string name = text->Name();
  Node node(*text);
  // A name is hit on its text; a count, a row, on the room it takes.
  if (!text->Get<ui::Text>()) node.Background(Theme::Clear);
  // The field may sit on the object itself or on its child named Value, and the object's own comes
  // first. Without either, the press skips the check for an empty count.
  Script_SetValue* field = text->Get<Script_SetValue>();
  if (engine::Object* value = text->FindDescendant("Value"); !field && value) {
    field = value->Get<Script_SetValue>();
  }
  if (field) field->MakeClickable();
  node.OnClick([this, name, whose, open, field = engine::Ref(field)] {
    // A text obeys a tutorial's hold on the buttons as a button does.
    const TutorialGate& gate = Facet<ButtonDispatch>().Tutorial();
    // While a tutorial runs, only the text that it names reacts. The step is confirmed before the
    // count and the id are looked at.
    if (gate.isTutorialInProgress) {
      if (gate.progressionControl != name) return;
      if (gate.confirm) gate.confirm();
    }
    // A count of nothing has nothing to open.
    if (field && !field->GetHasData()) return;
    if (const std::string id = whose(); !id.empty()) open(id);
  });
}

// Another user's id leads to their gallery. The signed-in user's own id leads back to their own
// gallery from a scene or an open list, and to the user name settings when the home screen already
// shows with no list over it.
void NameLists::OpenUserOfName(const std::string& userId) {
  GalleryStatus& status = Facet<GalleryStatus>();
  GalleryNavigation& navigation = Facet<GalleryNavigation>();
  if (userId != GetAppUserId()) {
    // The scene or the list gives way to the user's gallery, and back returns to the gallery
    // before.
    CloseNameGallery();
    status.SetCurrentGalleryState(GalleryStates::user);
    // Goes before SetCurrentGallery, which puts the new user's name in place of the present
    // gallery's. The rows of the name list keep the same order.
    navigation.AddGalleryToBackList();
    status.SetCurrentGallery("@" + userId);
    return navigation.GoToUserGallery(userId);
  }
  if (GetUIState() != UIStates::Home || nameGalleryParent->Owner().IsActiveSelf()) {
    status.SetCurrentGalleryState(GalleryStates::myquors);
    CloseNameGallery();
    return Facet<StudioFlow>().LeaveStudio(nullptr, false);
  }
  Facet<SettingsScreen>().Username();
}

void NameLists::OpenLikedGallery() {
  // The face finder is not needed in the galleries, nor are the samples of the mashup bar.
  HeadHooks::Current().unloadFaceModel();
  Facet<Mashups>().ClearOutMashupBar();
  Facet<GalleryFeeds>().SetLikedGallery();
}

// The lists

void NameLists::PopFollowerList(const std::string& userID) {
  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) return;
  // Asks for a single batch: the query starts from an empty key, and the key that comes with the
  // answer is ignored. The visit is read now, as the request leaves, for ListArrived to compare
  // with the visit at the answer.
  screen.Cloud<CloudFollows>().QueryFollowers(
      userID, Tuner::Data.UserQueryListLength, {},
      [self = engine::Ref(this), visit = Facet<ScreenFrame>().GetScreenVisit()](
          QV::UserList users, const cloud::Item&) {
        if (self) self->ListArrived(std::move(users), "Followers", true, visit);
      });
}

void NameLists::PopFollowingList(const std::string& userID) {
  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) return;
  screen.Cloud<CloudFollows>().QueryFollowingUsers(
      userID, Tuner::Data.UserQueryListLength, {},
      [self = engine::Ref(this), visit = Facet<ScreenFrame>().GetScreenVisit()](
          QV::UserList users, const cloud::Item&) {
        if (self) self->ListArrived(std::move(users), "Following", true, visit);
      });
}

// Unlike the two lists above, this one needs the open scene's record, takes its length from the
// scene setting, and leaves the idle timer running.
void NameLists::PopSceneLikedList() {
  ScreenUser& screen = Facet<ScreenUser>();
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  if (!screen.HasCloud() || !scene) return;
  screen.Cloud<CloudLikes>().QuerySceneLikes(
      scene->UserId, scene->SceneId, Tuner::Data.SceneQueryListLength, {},
      [self = engine::Ref(this), visit = Facet<ScreenFrame>().GetScreenVisit()](
          QV::UserList users, const cloud::Item&) {
        if (self) self->ListArrived(std::move(users), "LikedBy", false, visit);
      });
}

void NameLists::ListArrived(Users users, const char* heading, bool resetIdleTimer, int visit) {
  // A list is of the screen it was asked on; the user who has left it is not shown it elsewhere.
  if (Facet<ScreenFrame>().GetScreenVisit() != visit)
    return Facet<GalleryHome>().EndLoadOffScreen();
  if (resetIdleTimer) Facet<ButtonDispatch>().ResetInputTimer();
  // Edits the list in place, so it must come before the move below. It also comes before the test
  // for an empty list: if the only two likers are both blocked, the user gets the message for no
  // results and not an empty panel.
  Facet<ViewedLists>().RemoveBlockedUsers(users.get());
  _currentUserQuery = std::move(users);
  PopNameGallery(heading);
}

// Fills and shows the panel from _currentUserQuery. Without a selected user it takes the same way
// out as an empty list, even when names have arrived.
void NameLists::PopNameGallery(const std::string& heading) {
  GalleryNavigation& navigation = Facet<GalleryNavigation>();
  navigation.SetGalleryUser(Facet<ScreenUser>().GetSelectedUser());
  if (_currentUserQuery && !_currentUserQuery->empty() && navigation.GetGalleryUser()) {
    // The column is reused from list to list, so the former rows must go first or the new names
    // would be added below them.
    ClearUserButtons();
    ScreenUser& screen = Facet<ScreenUser>();
    // Each list brings its faces, so the cache is kept to its size as each is built.
    CloudAvatars::PruneAvatarCache();
    for (const QV::UserQueryItem& user : *_currentUserQuery) {
      // The row's handler keeps its own copy of the id, as the next list replaces
      // _currentUserQuery and the items in it.
      const std::string id = user.Id;
      const Node row =
          Row("UserNameButton",
              {Box("Avatar",
                   {Icon("Icon", "person", Theme::MutedInk).Pin(Align::Center), AvatarPicture()})
                   .Background(Theme::Raised, Theme::Round)
                   .Size(Theme::TouchTarget - Theme::Tight),
               Label("Name", user.Name, Theme::Action).OneLine().Grow()});
      row.Padding(ui::Insets::Symmetric(Theme::Gap, Theme::Tight))
          .Height(NameRowHeight)
          .Background(Theme::Clear)
          .OnClick([this, id] {
            // This removes the very row being pressed. It works because ClearUserButtons leaves
            // the destruction to the end of the frame, so the handler and its id last through the
            // lines below.
            CloseNameGallery();
            Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::user);
            Facet<GalleryNavigation>().AddGalleryToBackList();
            Facet<GalleryStatus>().SetCurrentGallery("@" + id);
            Facet<GalleryNavigation>().GoToUserGallery(id);
          })
          .In(*nameGallery);
      // Without the cloud no picture is asked for, and the row keeps its person icon.
      if (screen.HasCloud()) {
        row.Find<Script_AvatarPicture>().Show(screen.Cloud<CloudAvatars>(), id, user.AvatarThumb);
      }
    }
    // If a row were 100 units high, 3 names would give a list of 300, and 12 names would be held
    // at 900 and scroll.
    const float height = std::min(MaxListHeight, NameRowHeight * _currentUserQuery->size());
    Node(*_scroller).Height(height);
    nameGalleryHeading->text = Localizer::LocalizeString(heading);
    // The toast lies above the panels, and the hint is about the gallery underneath.
    Facet<GalleryHome>().HideEmptyGalleryHint();
    // Made active first, then put off the screen, so that the slide in starts from outside even if
    // the panel was already showing another list.
    nameGalleryParent->Owner().SetActive(true);
    nameGalleryParent->OffScreen();
    nameGalleryParent->OnScreen(ShelfMoveRate);
  } else {
    // An earlier list that is still open goes too, so the message does not appear over names that
    // belong to another request.
    CloseNameGallery();
    Facet<ScreenDialogs>().GetQuickMessage().SetMessage("noresultsfound");
  }
  // Reached with and without names, so a wait dialog does not outlast the answer.
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
}

// May be called with no list open, as OpenUserOfName does from the masthead: there are then no
// rows to clear, and the panel stays inactive.
void NameLists::CloseNameGallery() {
  QV::Report::Assert(static_cast<bool>(nameGallery), "nameGallery null");
  QV::Report::Assert(static_cast<bool>(nameGalleryParent), "nameGalleryParent null");
  ClearUserButtons();
  if (nameGalleryParent) nameGalleryParent->Owner().SetActive(false);
}

void NameLists::ClearUserButtons() {
  if (!nameGallery) return;
  // They go at the end of the frame, and leave the layout at once.
  for (engine::Object& row : nameGallery->Children()) {
    row.SetActive(false);
    row.Destroy();
  }
}

// Empty when nobody is signed in. As MakeClickable passes on no empty id, each name then counts as
// somebody else's in OpenUserOfName.
std::string NameLists::GetAppUserId() const {
  const auto me = Facet<ScreenUser>().GetUser();
  return me ? me->Id : std::string();
}

// One user's newest scenes

void NameLists::GoToFollowingGallery(const std::string& userID) { ShowNewestOf(userID, true); }
// Differs from the one above only in the gallery state: this one leaves the state as it was, while
// the other sets it to following once the scenes are in.
void NameLists::GoToFollowersGallery(const std::string& userID) { ShowNewestOf(userID, false); }

// Hides the masthead and the grid, then asks for the user's record and, with its id, for their
// scenes. Every way out while this object lives calls ResultArrived once, to match RequestStarted
// here; a new early return must do so too.
void NameLists::ShowNewestOf(const std::string& userID, bool asFollowing) {
  ScreenUser& screen = Facet<ScreenUser>();
  if (!screen.HasCloud()) return;
  GalleryHome& home = Facet<GalleryHome>();
  home.ShowMasthead(false);
  home.Grid().Owner().SetActive(false);
  Facet<GalleryStatus>().RequestStarted();
  Facet<InputBlock>().Timeout(0);
  // An answer that comes after the user has gone to another screen leaves that screen alone.
  const auto left = [self = engine::Ref(this), visit = Facet<ScreenFrame>().GetScreenVisit()] {
    return self->Facet<ScreenFrame>().GetScreenVisit() != visit;
  };
  // Whatever fails, the gallery that was there comes back, with its masthead.
  const auto fail = [self = engine::Ref(this), left] {
    if (!self) return;
    self->Facet<GalleryStatus>().ResultArrived();
    // Only the screen that asked gets its input back, the message and the home gallery.
    if (left()) return self->Facet<GalleryHome>().EndLoadOffScreen();
    self->Facet<InputBlock>().Timein();
    self->Facet<ScreenDialogs>().PopMessage("couldnotconnect");
    self->Facet<GalleryHome>().GoHomeGallery();
  };
  screen.Cloud<CloudUsers>().GetUserData(
      userID, [self = engine::Ref(this), asFollowing, fail, left](auto record) {
        if (!self) return;
        // Comes before the test for a changed screen, because fail makes that test itself.
        if (!record) return fail();
        if (left()) {
          self->Facet<GalleryStatus>().ResultArrived();
          return self->Facet<GalleryHome>().EndLoadOffScreen();
        }
        ScreenUser& screen = self->Facet<ScreenUser>();
        // Only after the test above: a late record must not change the selected user of another
        // screen.
        screen.SelectUser(record);
        screen.Cloud<CloudSceneQueries>().QueryNewestScenes(
            record->Id, Tuner::Data.SceneQueryListLength, true, {},
            [self, asFollowing, fail, left](auto result, QV::SceneList rows, const cloud::Item&) {
              if (!self) return;
              // A user without scenes is no failure: an empty list goes on to the gallery, and
              // only a missing list or a result other than Success ends here. The test also guards
              // the use of rows below.
              if (result != CloudSceneQueries::QueryScenesResults::Success || !rows) return fail();
              if (left()) {
                self->Facet<GalleryStatus>().ResultArrived();
                return self->Facet<GalleryHome>().EndLoadOffScreen();
              }
              self->Facet<ButtonDispatch>().ResetInputTimer();
              GalleryHome& home = self->Facet<GalleryHome>();
              home.SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(*rows));
              if (asFollowing)
                self->Facet<GalleryStatus>().SetCurrentGalleryState(GalleryStates::following);
              self->Facet<InputBlock>().Timein();
              self->Facet<GalleryStatus>().ResultArrived();
              // The grid is set up from the query stored above, so SetCurrentSceneQuery has to
              // come first. The masthead hidden at the start returns last, when the new gallery is
              // in place.
              home.SetUpGallery();
              home.GoHomeGallery();
              home.ShowMasthead(true);
            });
      });
}

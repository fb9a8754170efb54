/*
 * Builds the home screen and keeps it in step with the gallery state that GalleryStatus reports.
 * Rows arrive through SetCurrentSceneQuery; SetUpGallery hands them to the grid with options drawn
 * from the state, then gives input back. GoHomeGallery lays out no tiles: it brings the shelves,
 * title and buttons back over the gallery that the grid already holds. UpdateGallery runs the grid
 * frame by frame, and also fades a pressed tile back, with `_tintedButton` and `_buttonTint`
 * carrying that tile from the press to its resting colour.
 */
#include "gallery/gallery_home.h"

#include "accounts/settings_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/idle_watch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/widgets.h"
#include "cloud/social/counters.h"
#include "cloud/social/following_feed.h"
#include "cloud/social/scene_files.h"
#include "core/localizer.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/viewed_lists.h"
#include "platform/base/maths.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "studio/mashups.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr float MastheadHeight = 120;
constexpr float AvatarSize = 72;
constexpr float PipSize = 14;
/// A pressed tile's picture is this much of its colour, and comes back at this rate a second.
constexpr float PressShade = 0.4f;
constexpr float TintEaseRate = 2;
/// How much longer than others the hint of an empty gallery of the user's own stays.
constexpr float EmptyHintExtraSeconds = 1.5f;
constexpr char EmptyHintKey[] = "tutorialaddimages";
constexpr char AlreadyWentHomeKey[] = "AlreadyWentHome";

/// Colours behind the tall tiles of the featured gallery's top row, while their pictures load and
/// for those that tint them.
const std::vector<Color> TrayColors{Rgb(0xFFFFFF), Rgb(0xF3EEFF), Rgb(0xEAF6FF), Rgb(0xFFF4E8)};

// `button` does three jobs: it names the button's object, it is the name under which Build
// registers the click, and HighlightFeed finds the button by it. A renamed feed must therefore
// change in Build as well. `label` serves both as the button's text and as the title of the
// screen.
struct Feed {
  const char* button;
  const char* icon;
  const char* label;
  GalleryStates state;
};
// A state without an entry here lights no button in the bar, and ShowGalleryTitle has to find its
// title elsewhere.
constexpr Feed Feeds[] = {
    {"Featured", "auto_awesome", "Featured", GalleryStates::featured},
    {"Trending", "local_fire_department", "Trending", GalleryStates::trending},
    {"Following", "group", "feedFollowing", GalleryStates::following},
    {"Leaderboard", "emoji_events", "Leaderboard", GalleryStates::leaderboard},
    {"Quors", "photo_library", "MyQuors", GalleryStates::myquors},
};

/// A text that the statistics fill.
Node StatText(Node text, StatNumbers stat) {
  text.Object().Add<Script_SetValue>().stat = stat;
  return text;
}

/// A count and its word on one line, as "12 Followers" and "1 Follower". Where the line is short,
/// the word gets smaller and is cut before the count gives up any of its width.
Node Stat(const char* name, const char* many, const char* one, StatNumbers stat,
          engine::Ref<ui::Text>& value) {
  const Node count = StatText(Label("Value", "", Theme::Action).OneLine(), stat).Bind(value);
  const Node word = Label("Name", many, Theme::Note).FitOneLine().Grow();
  Localize& noun = ui::GetOrAdd<Localize>(word.Object());
  noun.toggleTag = one;
  // Ties the count to its word, so that the component that receives the number can reach the
  // singular key as well. StatText has already put the Script_SetValue on the count, which is why
  // it can be required here.
  count.Object().Require<Script_SetValue>().noun = engine::Ref(&noun);
  return Row(name, {count, word}).Spacing(6).Align(Align::Left);
}

}  // namespace

// Building

void GalleryHome::Build() {
  // The grid comes first, because BuildMasthead and the callbacks below use `_gallery`.
  BuildGrid();
  BuildMasthead();
  BuildFeedBar();

  ScreenFrame& frame = Facet<ScreenFrame>();
  galleryBackButton =
      frame.AddTopBarButton(Dispatched(IconButton("GalleryBackButton", "arrow_back")), Align::Left);
  settingsButton =
      frame.AddTopBarButton(Dispatched(IconButton("SettingsButton", "settings")), Align::Right);
  Label("Name", "Quorvel", Theme::Title)
      .Align(Align::Center)
      .Stretch()
      .In(frame.GetTopBarBackground().Owner())
      .Bind(_wordmark);

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  GalleryFeeds& feeds = Facet<GalleryFeeds>();
  // These names must match the `button` fields of Feeds.
  dispatch.OnClick("Featured", [&feeds] { feeds.SetFeaturedGallery(); });
  dispatch.OnClick("Trending", [&feeds] { feeds.SetTrendingGallery(); });
  dispatch.OnClick("Following", [&feeds] { feeds.SetFollowedGallery(); });
  dispatch.OnClick("Leaderboard", [&feeds] { feeds.SetLeaderboardGallery(); });
  dispatch.OnClick("Quors", [&feeds] { feeds.SetQuorsGallery(); });
  dispatch.OnClick("GalleryBackButton", [this] { Facet<GalleryNavigation>().GoBackGallery(); });
  dispatch.OnClick("HomeButton", [this] { GoHomeGallery(); });
  // This hears the presses of all kinds of buttons; TintPressedTile itself sorts out the tiles.
  dispatch.onAnyPress.Add([this](ButtonHandler& button) { TintPressedTile(button); });
  // A drag means scrolling rather than choosing a tile, so the darkening already fades with the
  // finger down. UpdateGallery eases it only when no touch is left.
  dispatch.onAnyDrag.Add([this](ButtonHandler&) { EaseTint(TintEaseRate); });

  FrameLoop& loop = Facet<FrameLoop>();
  loop.EachFrame(FrameStep::Galleries, {UIStates::Home, UIStates::Delete},
                 [this] { UpdateGallery(); });
  // The wordmark and the studio title share the top bar, so the wordmark gives way whenever that
  // title has text.
  loop.EachFrame(FrameStep::Upkeep,
                 [this, &frame] { _wordmark->SetActive(frame.GetStudioTitleText().text.empty()); });
  // Any one of three things keeps the full frame rate: a result still awaited, a gallery still
  // moving, or pictures still loading. The speed has a sign for its direction, hence the absolute
  // value.
  Facet<IdleWatch>().KeepFullRateWhile([this] {
    return !Facet<GalleryStatus>().GotResult() ||
           std::abs(_gallery->GetGalleryScrollSpeed()) > 0.01f || _gallery->LoadingCount() > 0;
  });
}

void GalleryHome::BuildGrid() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node room = Box("GalleryRoom").Pin(Align::Bottom).In(frame.GetHomeShelf().Owner());
  const Vec2 canvas = frame.GetCanvasWidthHeight();
  const Node panel = Box("HomeGallery")
                         .Size(canvas.x, canvas.y)
                         .Background(Theme::Clear)
                         .Pin(Align::Top, {0, canvas.y})
                         .In(room.Object());
  auto& shelf = panel.Object().Add<Script_Shelf>();
  shelf.canScrollX = 0;
  shelf._constrainY = true;
  // This plain handler belongs to the panel as a whole, which must not scale under a press as a
  // button does. Since it is no GalleryButtonHandler, TintPressedTile ignores it.
  auto& handler = panel.Object().Add<ButtonHandler>();
  handler.scalesOnClick = false;
  handler.overrideProcColors = true;
  _gallery = panel.Object().Add<Script_GalleryNew>();
  // The tiles begin below the top bar and the masthead, and end above the bar of feeds.
  // BuildMasthead uses the same two heights for the masthead's room, so a change to either
  // constant moves both together.
  _gallery->topOffset = Theme::BarHeight + MastheadHeight;
  _gallery->bottomOffset = Theme::BarHeight;
  _gallery->featuredTrayColors = TrayColors;
  _gallery->fetchThumb = [this](const QV::SceneQueryItem& row,
                                CloudFiles::DownloadFileCallback done) {
    ScreenUser& user = Facet<ScreenUser>();
    // Without a cloud the callback still gets its answer, an error, so the request ends. A silent
    // return would leave the tile waiting as if its picture were on the way.
    if (!user.HasCloud()) return done(CloudFiles::DownloadFileResults::Error, {}, {});
    user.Cloud<CloudSceneFiles>().CacheSceneThumb(row, std::move(done));
  };
  _gallery->onViewed = [this](QV::SceneQueryItem& row) {
    if (Facet<ScreenUser>().HasCloud())
      Facet<ScreenUser>().Cloud<CloudCounters>().IncrementViewCounts(row);
  };
  // The message hangs on the home shelf, not on the panel, so it stays put while the panel
  // scrolls.
  Label("NoResults", "galleryEmpty", Theme::Body)
      .Align(Align::Center)
      .Width(canvas.x - 2 * Theme::Wide)
      .Pin(Align::Center)
      .Localized()
      .Hidden()
      .In(frame.GetHomeShelf().Owner())
      .Bind(_gallery->noResultsMessage);
}

void GalleryHome::BuildMasthead() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node picture = AvatarPicture();
  Facet<GalleryStats>().SetMastheadAvatar(picture.Find<Script_AvatarPicture>());
  const Node avatar =
      Box("Avatar",
          {Icon("Icon", "person", Theme::MutedInk).Size(AvatarSize * 0.6f).Pin(Align::Center),
           picture})
          .Background(Theme::Raised, Theme::Round)
          .Size(AvatarSize);
  // A long name is cut short at its size, and never shrinks beside its counts.
  const Node name = StatText(Label("UserName", "", Theme::Title).OneLine(), StatNumbers::username)
                        .Bind(mastheadName);
  const Node counts =
      Row("Counts", {Stat("FollowersCount", "followers", "follower", StatNumbers::followers,
                          mastheadFollowers),
                     Stat("FollowingCount", "followingStat", "followingStat",
                          StatNumbers::following, mastheadFollowing),
                     Stat("LikesCount", "likes", "like", StatNumbers::likes, mastheadLikes)})
          .Spacing(Theme::Gap);
  // Its room lies below the top bar, under which it slides away as the gallery scrolls up.
  const Node room =
      Box("MastheadRoom").Height(MastheadHeight).Dock(Align::Top).In(frame.GetHomeShelf().Owner());
  room.Transform().SetAnchoredPosition({0, -Theme::BarHeight});
  const Node masthead =
      Row("GalleryMasthead", {avatar, Column("Who", {name, counts}).Spacing(0).Grow()})
          .Padding(ui::Insets::Symmetric(Theme::Gap, Theme::Gap))
          .Background(Theme::Ground)
          .Stretch()
          .Localized()
          .In(room.Object());
  masthead.Add({Divider().Dock(Align::Bottom)});
  masthead.Bind(GalleryMasthead);
  // The grid gets the masthead itself and not its room, so the room keeps its place below the top
  // bar while the masthead slides within it.
  _gallery->mastheadTrans = masthead.Transform();
}

void GalleryHome::BuildFeedBar() {
  Nodes buttons;
  for (const Feed& feed : Feeds) {
    const Node button = Highlighting(ToolButton(feed.button, feed.icon, feed.label)).Grow();
    // Half an icon less half a pip, as the offset from the middle, sets the pip's right edge level
    // with the icon's: with an icon of 40 the pip's centre lies at 20 - 7 = 13, and its edge at 13
    // + 7 = 20.
    if (feed.state == GalleryStates::following) {
      // The dot at the icon's corner: the followed users have posted since the user last looked.
      const Node pip = Shape("Pip", Theme::Accent, Theme::Round)
                           .Size(PipSize)
                           .Pin(Align::Top, {Theme::IconSize / 2 - PipSize / 2, -Theme::Gap})
                           .CatchesTouches(false)
                           .Hidden();
      button.Add({pip});
      button.Object().Require<ButtonHandler>().pip = _followingPip = pip.Find<ui::Image>();
    }
    buttons.push_back(button);
  }
  const Node bar = Row("BottomBarMain", buttons)
                       .Spacing(0)
                       .Padding(ui::Insets::Symmetric(Theme::Tight, 0))
                       .Background(Theme::Surface)
                       .Height(Theme::BarHeight)
                       .Dock(Align::Bottom)
                       .Localized();
  bar.Add({Divider().Dock(Align::Top)});
  bottomBarMain = Facet<ScreenFrame>().AddShelf(bar, {0, -1});
}

// The grid

void GalleryHome::UpdateGallery() {
  // With the panel put away the grid is not updated, and a fade under way halts here until the
  // panel is active again.
  if (!_gallery->Owner().IsActiveInTree()) return;
  _gallery->DoUpdate();
  ScreenUser& user = Facet<ScreenUser>();
  const bool posted =
      user.HasCloud() && user.Cloud<CloudFollowingFeed>().GetNewFollowUpdateCount() > 0;
  if (_followingPip) _followingPip->Owner().SetActive(posted);
  // The fade waits until the last finger has lifted. A tile marked for deletion is left out, so
  // that its colour is not overwritten while the mark stands.
  if (_tintedButton && engine::Input::Current().TouchCount() == 0 &&
      !_tintedButton->isMarkedForDelete()) {
    // In delete mode an unmarked tile goes straight to full white, without the fade and without
    // regard to `_buttonTint`.
    if (_gallery->deleteMode) {
      if (auto* picture = _tintedButton->PictureImage()) picture->color = Color(1);
    } else {
      EaseTint(TintEaseRate);
    }
  }
}

// Darkens the pressed tile and shows its data, after putting the tile pressed before it back to
// rest. Buttons that are no tiles, and presses during a tutorial, change nothing.
void GalleryHome::TintPressedTile(ButtonHandler& button) {
  auto* tile = dynamic_cast<GalleryButtonHandler*>(&button);
  if (!tile || Facet<ButtonDispatch>().Tutorial().isTutorialInProgress) return;
  // The earlier tile may still be halfway through its fade, and EaseTint follows one tile at a
  // time, so it jumps to its resting colour now. This has to come before `_buttonTint` is
  // overwritten below. In delete mode the earlier tile keeps its colour, which may be that of a
  // mark.
  if (_tintedButton && !_gallery->deleteMode) {
    if (auto* picture = _tintedButton->PictureImage()) picture->color = _buttonTint;
    if (HidesData()) _tintedButton->ShowData(false);
  }
  _tintedButton = engine::Ref(tile);
  // The resting colour is asked of the tile, not read from its picture, which may still be dark
  // from an earlier press.
  _buttonTint = tile->RestColor();
  if (auto* picture = tile->PictureImage()) picture->color *= PressShade;
  tile->ShowData(true);
  tile->SetDataFade(1);
}

// Moves the tile's picture one frame nearer to its resting colour. Without a pressed tile, or
// while that tile has no picture, it does nothing.
void GalleryHome::EaseTint(float rate) {
  if (!_tintedButton) return;
  ui::Image* picture = _tintedButton->PictureImage();
  if (!picture) return;
  // The step is a share of the distance that is left, so the fade slows as it nears its end: at 60
  // frames a second each frame covers 2/60, about 3 %, and some 13 % of the darkening remains
  // after a second. The clamp keeps a frame longer than half a second from overshooting.
  const float t = Clamp01(rate * engine::Time::Delta());
  picture->color = glm::mix(picture->color, _buttonTint, t);
  // The data's fade is worked out from the picture's red, so the two run together without a timer.
  // For a white tile the red starts at 0.4, which gives (1 - 0.4) / 0.4 = 1.5; it gives 1 at a red
  // of 0.6, 0.5 at 0.8, and 0 at rest.
  if (HidesData()) _tintedButton->SetDataFade((_buttonTint.r - picture->color.r) / PressShade);
}

// In other galleries the press and the fade must not hide the data, so TintPressedTile and
// EaseTint both ask here first.
bool GalleryHome::HidesData() const {
  const GalleryStates state = Facet<GalleryStatus>().GetCurrentGalleryState();
  return state == GalleryStates::featured || state == GalleryStates::trending;
}

void GalleryHome::SetUpGallery() {
  const GalleryStatus& status = Facet<GalleryStatus>();
  using enum GalleryStates;
  const GalleryStates state = status.GetCurrentGalleryState();
  const bool isLeaderboard = state == GalleryStates::leaderboard;
  // The options follow from the current state, apart from the language filter, which also needs
  // the user's setting, and the pending mashup. The user's own scenes are exempt from the filter,
  // so none of them goes missing for its language.
  GalleryOptions options{
      .showCloudIcons = state == myquors,
      .displayPips = state == following,
      .allowMetaButtons = state == featured || state == serverlist,
      .languageFilter = state != myquors && status.IsLanguageFilterOn(),
      .featured = state == featured,
      .leaderboard = isLeaderboard,
      .checkNewFlags = state == featured || state == trending || isLeaderboard,
      .mashupPending = Facet<Mashups>().GetMashupPending(),
  };
  // The user's own tunables may have come, or changed with the account, since the screen was built.
  _gallery->viewTimeThreshold = Tuner::Data.ViewTimeThreshold;
  // Set before Initialize, so that the layout asks the test that belongs to this gallery.
  // `isLeaderboard` is captured by value: the test keeps the answer for this layout even if the
  // state moves on before the next one.
  _gallery->isNew = [this, isLeaderboard](const QV::SceneQueryItem& row) {
    return Facet<ViewedLists>().IsNew(row, isLeaderboard);
  };
  // A null query is laid out as an empty gallery, so that the tiles of the gallery before it do
  // not stay behind.
  _gallery->Initialize(_currentSceneQuery ? *_currentSceneQuery : QV::SceneRows{}, options);
  Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
  if (state == myquors && _gallery->GetGalleryButtons().empty()) {
    // The hint says what to do, in place of the plain word that nothing is here; but not over
    // the settings, which the toast would lie on, and there the word stays for when they close.
    const bool hinted = !Facet<SettingsScreen>().IsSettingsDialogOpen();
    _gallery->noResultsMessage->Owner().SetActive(!hinted);
    if (hinted) toast.SetMessage(EmptyHintKey, EmptyHintExtraSeconds);
  } else {
    // That hint belongs to the empty gallery, not to the one after it.
    HideEmptyGalleryHint();
  }
  Facet<GalleryStats>().UpdateAllStats();
  // What held the user back during the load is released at the end, once the new tiles are in
  // place. A return added higher up would leave the screen blocked under its wait card.
  ClearGalleryBlock();
  Facet<GalleryFeeds>().NoteQueryEnded();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<InputBlock>().Timein();
}

// Releases the same wait card and block of touches as the end of SetUpGallery, but leaves the
// grid, the statistics and the gallery blocker as they are.
void GalleryHome::EndLoadOffScreen() {
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<InputBlock>().Timein();
}

void GalleryHome::ClearGalleryBlock() { Facet<InputBlock>().GetGalleryBlocker().SetActive(false); }

// The screen

void GalleryHome::HideEmptyGalleryHint() {
  Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
  // Other messages use the same toast, so it is recognised by its text, compared in the localized
  // form that shows. Any other message is left to run its time.
  if (toast.Owner().IsActiveSelf() &&
      toast.dialogText->text == Localizer::LocalizeString(EmptyHintKey)) {
    toast.Owner().SetActive(false);
    // The plain word takes its place for when the gallery is seen again.
    if (_gallery->GetGalleryButtons().empty()) _gallery->noResultsMessage->Owner().SetActive(true);
  }
}

void GalleryHome::GoHomeGallery() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  Facet<OpenScene>().SetTimelineContinue();
  _gallery->Owner().SetActive(true);
  // All shelves go off first, and those of the home screen come back below; in the other order
  // they would be sent away again.
  frame.ShelvesOff();
  frame.GetHomeShelf().ResetToStartPos(ShelfMoveRate);
  frame.GetHomeShelf().Owner().SetActive(true);
  // While a mashup is pending, neither the back nor the settings button is brought back.
  if (!Facet<Mashups>().GetMashupPending()) SetBackOrSettingsButton();
  bottomBarMain->OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  Facet<ScreenFrame>().SetUIState(UIStates::Home);
  ShowGalleryTitle();
  GalleryMasthead->SetActive(true);
  HighlightFeed();
  Facet<GalleryStats>().UpdateAllStats();
  StartFirstUseTutorials();
}

// Picks at most one tutorial for this visit, and only in the featured gallery, after "intro2" and
// with no mashup pending.
void GalleryHome::StartFirstUseTutorials() {
  TutorialControl& tutorials = Facet<TutorialControl>();
  if (!tutorials.CheckForTutorialCompletion("intro2", -1)) return;
  if (Facet<Mashups>().GetMashupPending()) return;
  if (Facet<GalleryStatus>().GetCurrentGalleryState() != GalleryStates::featured) return;
  const auto done = [&tutorials](const char* track) {
    return tutorials.CheckForTutorialCompletion(track, 0);
  };
  // The track plays by itself, beside any other that does.
  const auto activate = [&tutorials](const char* track) {
    if (TutorialTrack* found = tutorials.FindTrack(track)) found->active = true;
  };
  const VelvaneTunables& tunables = Tuner::Data;
  // Without the long introduction, CameraTutFirst sets the order. When it is off, "search" comes
  // first and "addScene" follows on a visit after that is done. When it is on, "addScene" comes
  // first, and once it or "addScene2" is done the code goes on to "search" below. With the long
  // introduction, the first visit home only stores the preference and starts nothing.
  if (tunables.IntroTut != 1) {
    if (!tunables.CameraTutFirst) return activate(done("search") ? "addScene" : "search");
    if (!done("addScene") && !done("addScene2")) return activate("addScene");
  } else if (host::Prefs().GetInt(AlreadyWentHomeKey) != 1) {
    // The long introduction has shown the way home already; the search waits for the next visit.
    return host::Prefs().SetInt(AlreadyWentHomeKey, 1);
  }
  if (!done("search")) activate("search");
}

void GalleryHome::ShowGalleryTitle() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const GalleryStatus& status = Facet<GalleryStatus>();
  using enum GalleryStates;
  for (const Feed& feed : Feeds) {
    if (feed.state == status.GetCurrentGalleryState()) return frame.SetTitle(feed.label);
  }
  // What users named is shown as they typed it, never as a key.
  std::string text;
  if (status.GetCurrentGalleryState() == likes) text = Localizer::LocalizeString("Liked");
  // With no selected user the text stays empty, and the wordmark then takes the title's place
  // through the upkeep step in Build.
  if (status.GetCurrentGalleryState() == user) {
    const auto& shown = Facet<ScreenUser>().GetSelectedUser();
    if (shown) text = shown->Name;
  }
  // These three states share one field, so the tag, the list's name or the searched words all come
  // from GetSearchTag.
  if (status.GetCurrentGalleryState() == tag || status.GetCurrentGalleryState() == serverlist ||
      status.GetCurrentGalleryState() == search) {
    text = Facet<GalleryNavigation>().GetSearchTag();
  }
  frame.SetTitle(" ");
  frame.SetStudioTitleText(text);
}

// Sets every feed's button and not just the lit one, so the previous feed goes dark. In a state
// outside the bar, such as a user's gallery, all of them do.
void GalleryHome::HighlightFeed() {
  const GalleryStates state = Facet<GalleryStatus>().GetCurrentGalleryState();
  for (const Feed& feed : Feeds) {
    if (auto* object = bottomBarMain->Owner().FindDescendant(feed.button)) {
      object->Require<ButtonHandler>().SetState(feed.state == state);
    }
  }
}

void GalleryHome::SetBackOrSettingsButton() {
  using enum GalleryStates;
  const GalleryStates state = Facet<GalleryStatus>().GetCurrentGalleryState();
  const bool back =
      state == likes || state == search || state == user || state == tag || state == serverlist;
  // Both buttons leave before one returns, so the one from the previous gallery cannot stay beside
  // the new one.
  galleryBackButton->OffScreen(true);
  settingsButton->OffScreen(true);
  (back ? galleryBackButton : settingsButton)->OnScreen(ButtonMoveRate);
}

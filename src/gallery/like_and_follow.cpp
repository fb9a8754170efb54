#include "gallery/like_and_follow.h"

#include "accounts/engagement_prompts.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_stats.h"
#include "platform/ui/layout.h"
#include "studio/mashups.h"
#include "studio/studio_framing.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr float SceneBarWidth = 560;
constexpr float PillHeight = 64;

struct Look {
  const char* icon;
  Color ink;
  Color ground;
};
// clang-format off
constexpr Look Liked       {"favorite",        Theme::DangerInk, Theme::Raised};
constexpr Look NotLiked    {"favorite_border", Theme::Ink,       Theme::Raised};
constexpr Look Followed    {"how_to_reg",      Theme::MutedInk,  Theme::Raised};
constexpr Look NotFollowed {"person_add",      Theme::OnAccent,  Theme::Accent};
// clang-format on

/// After SetState, which would dim a button that it does not know to be a pill.
void Paint(ButtonHandler& button, const Look& look) {
  engine::Object& object = button.Owner();
  button.toggleDims = false;
  button.initialColor = look.ground;
  object.Require<ui::Image>().color = look.ground;
  if (auto* icon = object.FindDescendant("Icon")) {
    auto& image = icon->Require<ui::Image>();
    image.sprite = ui::Sprite::Icon(look.icon);
    image.color = look.ink;
  }
  if (auto* label = object.FindDescendant("Label")) label->Require<ui::Text>().color = look.ink;
}

}  // namespace

// Building

void LikeAndFollow::Build() {
  BuildSceneBar();
  BuildMastheadButton();
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("LikeButton", [this] { ToggleLike(); });
  dispatch.OnClick("FollowButton", [this] { ToggleFollow(); });
  dispatch.OnClick("FollowMastheadButton", [this] { ToggleFollow(); });
  // A press that is about to follow or like somebody else is felt.
  dispatch.onAnyPress.Add([this](ButtonHandler& button) {
    const ScreenUser& screen = Facet<ScreenUser>();
    const auto me = screen.GetUser();
    const bool someoneElse =
        !(screen.GetSelectedUser() && me && screen.GetSelectedUser()->Id == me->Id);
    const bool follows = button.Name() == "FollowButton" && !_currentUserFollowed;
    const bool likes = button.Name() == "LikeButton" && !_currentSceneLiked;
    if (someoneElse && (follows || likes)) Haptic::Play(Haptic::Type::Light);
  });
  Facet<ScreenUser>().onSignedInUserSelected.Add([this] { _currentSceneLiked = false; });
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] { FollowTheScreen(); });
}

void LikeAndFollow::BuildSceneBar() {
  const Node like = Dispatched(Button("LikeButton", "", ButtonStyle::Secondary, "favorite_border"))
                        .Height(PillHeight)
                        .Grow();
  const Node follow =
      Dispatched(Button("FollowButton", "follow", ButtonStyle::Primary, "person_add"))
          .Height(PillHeight)
          .Grow();
  like.Bind(LikeButton);
  UserLikeSceneText = like.Find<ui::Text>();
  follow.Bind(FollowButton);
  UserFollowText = follow.Find<ui::Text>();
  Row("SceneSocialBar", {like, follow})
      .Padding(Theme::Tight)
      .Background(Theme::Surface, Theme::Round)
      .Width(SceneBarWidth)
      .Pin(Align::Bottom, {0, Theme::BarHeight + Theme::Gap})
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Bars))
      .Bind(_sceneBar);
}

void LikeAndFollow::BuildMastheadButton() {
  // Beside the name and counts, not under them: the masthead has room for two lines only.
  Dispatched(Button("FollowMastheadButton", "follow", ButtonStyle::Primary, "person_add"))
      .Height(PillHeight)
      .Hidden()
      .In(Facet<GalleryHome>().GetMasthead())
      .Bind(followUserMastheadButton);
}

// Following what shows

bool LikeAndFollow::WantsSceneBar() const {
  const OpenScene& open = Facet<OpenScene>();
  return GetUIState() == UIStates::PresentHeads && open.GetCurrentScene() &&
         open.GetCurrentHeadScene() && !open.IsImageEditMode() && ShowsOthersScene();
}

float LikeAndFollow::SceneBarTop() const {
  return ui::RectTransform::Of(*_sceneBar).WorldCorners()[1].y;
}

float LikeAndFollow::SceneBarShownHeight() const {
  return _sceneBar->IsActiveSelf() ? ui::RectTransform::Of(*_sceneBar).Size().y : 0;
}

void LikeAndFollow::FollowTheScreen() {
  const OpenScene& open = Facet<OpenScene>();
  ScreenUser& screen = Facet<ScreenUser>();
  const bool scene = GetUIState() == UIStates::PresentHeads && open.GetCurrentSceneRecord() &&
                     open.GetCurrentHeadScene() && !open.IsImageEditMode();
  if (scene && screen.HasCloud()) {
    const QV::VelvaneScene& record = *open.GetCurrentSceneRecord();
    if (record.SceneId != _sceneAskedAbout) AskAboutScene(record.UserId, record.SceneId);
  }
  // The bar comes once the scene's creator is known; the photo then makes room for it.
  const bool wanted = WantsSceneBar();
  if (wanted != _sceneBar->IsActiveSelf()) {
    _sceneBar->SetActive(wanted);
    // Once the bar has been laid out, which gives it its height.
    if (wanted) {
      QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
        if (self && self->WantsSceneBar()) self->Facet<StudioFraming>().ReCenterStudioImage(false);
      });
    }
  }
  // The same scene opened again is asked about again.
  if (GetUIState() == UIStates::Home) _sceneAskedAbout.clear();

  const GalleryStatus& status = Facet<GalleryStatus>();
  const Account& shown = screen.GetSelectedUser();
  const bool gallery = GetUIState() == UIStates::Home &&
                       status.GetCurrentGalleryState() == GalleryStates::user &&
                       status.GotResult() && shown && !IsSignedInUser(shown);
  if (gallery && screen.HasCloud() && shown->Id != _galleryUserAskedAbout) {
    AskAboutGalleryUser(shown->Id);
  }
  const bool showsFollow = gallery && shown->Id == _galleryUserAskedAbout && _gotFollowResult;
  // The same user's gallery seen again asks nothing, and its button takes up the language chosen
  // meanwhile as it shows.
  if (showsFollow && !followUserMastheadButton->Owner().IsActiveSelf()) SetFollowButtonColors();
  followUserMastheadButton->Owner().SetActive(showsFollow);
  // A language chosen, or a count grown, gives the button its word back or takes it.
  if (showsFollow && !_currentUserFollowed) FitMastheadFollow();
}

void LikeAndFollow::FitMastheadFollow() {
  engine::Object& masthead = Facet<GalleryHome>().GetMasthead();
  engine::Object& button = followUserMastheadButton->Owner();
  const auto* row = masthead.Get<ui::Stack>();
  engine::Object* avatar = masthead.FindDescendant("Avatar");
  const engine::Object* counts = masthead.FindDescendant("Counts");
  engine::Object* label = button.FindDescendant("Label");
  const auto* stack = button.Get<ui::Stack>();
  if (!row || !avatar || !counts || !label || !stack || !counts->Get<ui::Stack>()) return;
  ui::RectTransform& rect = ui::RectTransform::Of(button);
  // The button's width with its word at its full size, whether or not it shows now.
  label->SetActive(true);
  rect.SetSizeDelta({0, rect.SizeDelta().y});
  const float whole = stack->PreferredWidth();
  const ui::Text& word = label->Require<ui::Text>();
  const float smallest =
      whole - word.PreferredWidth() * (1 - word.style.minSize / std::max(word.style.size, 1.0f));
  const float spare = ui::RectTransform::Of(masthead).Width() - row->padding.Total().x -
                      2 * row->spacing - ui::RectTransform::Of(*avatar).Width() -
                      counts->Get<ui::Stack>()->PreferredWidth();
  // The word gets smaller where the counts' words would be cut beside it, and goes where even
  // its smallest would cut them: the icon says it then.
  const bool fits = spare >= smallest;
  label->SetActive(fits);
  if (fits && spare < whole) rect.SetSizeDelta({spare, rect.SizeDelta().y});
}

void LikeAndFollow::AskAboutScene(const std::string& userId, const std::string& sceneId) {
  ScreenUser& screen = Facet<ScreenUser>();
  _sceneAskedAbout = sceneId;
  _sceneCreator = userId;
  _galleryUserAskedAbout.clear();
  _sceneLikeKnown = false;
  _gotFollowResult = false;
  _currentUserFollowed = false;
  _cachedSceneUser = nullptr;
  _currentSceneLiked = false;
  SetLikeButtonColors();
  SetFollowButtonColors();
  if (userId == screen.Cloud<CloudSession>().GetUserId()) return;
  screen.Cloud<CloudLikes>().IsLiked(
      userId, sceneId, [self = engine::Ref(this), sceneId](CloudLikes::IsLikedResults result) {
        if (self) self->SetLikedStatus(result, sceneId);
      });
  screen.Cloud<CloudFollows>().IsFollowing(
      userId, [self = engine::Ref(this), sceneId](CloudFollows::IsFollowingResults result) {
        if (self) self->SetFollowingStatus(result, sceneId);
      });
  // A scene that a link opened comes without its creator's record.
  screen.Cloud<CloudUsers>().GetUserData(userId, [self = engine::Ref(this), sceneId](auto user) {
    if (self && user) self->SetUserData(user, sceneId);
  });
}

void LikeAndFollow::AskAboutGalleryUser(const std::string& userId) {
  _galleryUserAskedAbout = userId;
  _sceneAskedAbout.clear();
  _gotFollowResult = false;
  _currentUserFollowed = false;
  Facet<ScreenUser>().Cloud<CloudFollows>().IsFollowing(
      userId, [self = engine::Ref(this), userId](CloudFollows::IsFollowingResults result) {
        if (!self || self->_galleryUserAskedAbout != userId) return;
        self->SetFollowingStatus(result, "");
        self->SetFollowButtonColors();
      });
}

// The answers

void LikeAndFollow::SetLikedStatus(CloudLikes::IsLikedResults isLiked, const std::string& sceneId) {
  // A press before the answer has decided already.
  if (sceneId != _sceneAskedAbout || _sceneLikeKnown) return;
  _sceneLikeKnown = true;
  _currentSceneLiked = isLiked == CloudLikes::IsLikedResults::Yes;
  SetLikeButtonColors();
}

void LikeAndFollow::SetFollowingStatus(CloudFollows::IsFollowingResults isFollowing,
                                       const std::string& sceneId) {
  if (!sceneId.empty() && sceneId != _sceneAskedAbout) return;
  _gotFollowResult = true;
  _currentUserFollowed = isFollowing == CloudFollows::IsFollowingResults::Yes;
  // The creator's record may still be on its way; then SetUserData marks the view.
  if (_currentUserFollowed && !sceneId.empty() && _cachedSceneUser) {
    Facet<ScreenUser>().Cloud<CloudFollows>().MarkFollowingViewedAndSubscribe(*_cachedSceneUser,
                                                                              sceneId);
  }
  SetFollowButtonColors();
}

void LikeAndFollow::SetUserData(const Account& user, const std::string& sceneId) {
  if (sceneId != _sceneAskedAbout || !user || user->Id != _sceneCreator) return;
  _cachedSceneUser = user;
  Facet<ScreenUser>().SelectUser(user);
  SetLikeOrCloudButton(user);
  if (_gotFollowResult && _currentUserFollowed) {
    Facet<ScreenUser>().Cloud<CloudFollows>().MarkFollowingViewedAndSubscribe(*user, sceneId);
  }
}

// Presses

void LikeAndFollow::ToggleLike() {
  ScreenUser& screen = Facet<ScreenUser>();
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  if (!ShowsOthersScene() || !scene || scene->SceneId != _sceneAskedAbout) return;
  _sceneLikeKnown = true;
  _currentSceneLiked = !_currentSceneLiked;
  // The author's counts change too when the record is here; the like is the scene's all the same.
  CloudLikes& likes = screen.Cloud<CloudLikes>();
  if (_currentSceneLiked) {
    likes.AddLike(scene, _cachedSceneUser, [self = engine::Ref(this), sceneId = scene->SceneId] {
      if (self) self->LikedSceneGone(sceneId);
    });
  } else {
    likes.RemoveLike(scene, _cachedSceneUser);
  }
  SetLikeButtonColors();
  Facet<GalleryStats>().UpdateAllStats();
  if (const auto me = screen.GetUser(); me && _currentSceneLiked) {
    Facet<EngagementPrompts>().AfterLike(me->Liked);
  }
}

void LikeAndFollow::LikedSceneGone(const std::string& sceneId) {
  if (sceneId != _sceneAskedAbout) return;
  // The like was taken back, and the counts with it.
  _currentSceneLiked = false;
  SetLikeButtonColors();
  Facet<GalleryStats>().UpdateAllStats();
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog("DialogNoScene", "Ok");
}

void LikeAndFollow::ToggleFollow() {
  ScreenUser& screen = Facet<ScreenUser>();
  const Account target = FollowTarget();
  if (!target || IsSignedInUser(target) || !_gotFollowResult) return;
  _currentUserFollowed = !_currentUserFollowed;
  CloudFollows& follows = screen.Cloud<CloudFollows>();
  if (_currentUserFollowed) {
    follows.AddFollow(target);
    screen.Cloud<CloudEvents>().EventAddFollow();
    Facet<EngagementPrompts>().DoNotificationsTest(NotificationCheck::following);
  } else {
    target->Followers = std::max(0, target->Followers - 1);
    follows.RemoveFollow(target->Id);
  }
  SetFollowButtonColors();
  Facet<GalleryStats>().UpdateAllStats();
}

void LikeAndFollow::UnfollowBlocked(const std::string& creator) {
  if (!_currentUserFollowed) return;
  Facet<ScreenUser>().Cloud<CloudFollows>().RemoveFollow(creator);
  // The buttons say so at once, and the feed no longer waits for the creator's scenes.
  _currentUserFollowed = false;
  if (_cachedSceneUser) _cachedSceneUser->Followers = std::max(0, _cachedSceneUser->Followers - 1);
  SetFollowButtonColors();
}

// The look

void LikeAndFollow::SetLikeOrCloudButton(const Account& user) {
  // The user's own scene shows the cloud button of SavingAndPosting instead.
  if (IsSignedInUser(user)) return;
  SetLikeButtonColors();
  SetFollowButtonColors();
  Facet<GalleryStats>().UpdateAllStats();
}

void LikeAndFollow::SetLikeButtonColors() {
  const bool liked = _currentSceneLiked;
  LikeButton->SetState(!liked);
  Paint(*LikeButton, liked ? Liked : NotLiked);
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  UserLikeSceneText->text = FormatNumberString(scene ? scene->Likes : 0);
}

void LikeAndFollow::SetFollowButtonColors() {
  const bool known = _gotFollowResult && FollowTarget();
  for (const auto& button : {FollowButton, followUserMastheadButton}) {
    if (!button) continue;
    button->SetState(!_currentUserFollowed);
    button->SetEnable(known);
    Paint(*button, _currentUserFollowed ? Followed : NotFollowed);
    if (auto* label = button->Owner().FindDescendant("Label")) {
      label->Require<ui::Text>().text =
          Localizer::LocalizeString(_currentUserFollowed ? "Following" : "follow");
      // The masthead has no room for the longer word; its tick says it. Where the counts' words
      // would be cut beside the word Follow, its icon says that too.
      if (button == followUserMastheadButton) {
        label->SetActive(!_currentUserFollowed);
        if (!_currentUserFollowed) {
          FitMastheadFollow();
        } else {
          auto& rect = ui::RectTransform::Of(button->Owner());
          rect.SetSizeDelta({0, rect.SizeDelta().y});
        }
      }
    }
  }
}

// What shows

bool LikeAndFollow::IsUserSceneAndLiked() const {
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  return scene && scene->Likes > 0 && IsSignedInUser(Facet<ScreenUser>().GetSelectedUser());
}

bool LikeAndFollow::IsCurrentSceneLiked() const { return _currentSceneLiked; }

bool LikeAndFollow::ShowsOthersScene() const {
  const ScreenUser& screen = Facet<ScreenUser>();
  return screen.HasCloud() && !_sceneCreator.empty() && !_sceneAskedAbout.empty() &&
         _sceneCreator != screen.Cloud<CloudSession>().GetUserId() &&
         !Facet<Mashups>().GetMashupPending();
}

bool LikeAndFollow::IsSignedInUser(const Account& user) const {
  const ScreenUser& screen = Facet<ScreenUser>();
  return user && screen.HasCloud() && user->Id == screen.Cloud<CloudSession>().GetUserId();
}

LikeAndFollow::Account LikeAndFollow::FollowTarget() const {
  if (!_sceneAskedAbout.empty()) return _cachedSceneUser;
  const Account& shown = Facet<ScreenUser>().GetSelectedUser();
  return shown && shown->Id == _galleryUserAskedAbout ? shown : nullptr;
}

// The like and follow buttons of another user's scene, and the follow button of their gallery's
// masthead.
#pragma once

#include <string>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "cloud/social/follows.h"
#include "cloud/social/likes.h"

/// Keeps whether the signed-in user likes the open scene and follows its creator, or the user whose
/// gallery shows, and paints the buttons from that. A button's state true offers the action: not
/// liked, not followed.
///
/// The answers about a scene come in any order, and may come after another scene has opened: each
/// is taken only for the scene, or the user, that it was asked about. Until the creator's record
/// has arrived the follow button waits, as there is nobody yet whom it could follow.
class LikeAndFollow : public virtual ScreenFacet {
 public:
  using Account = std::shared_ptr<QV::VelvaneUser>;

  void ToggleLike();
  void ToggleFollow();

  /// The like and follow buttons for another user's content, or none on the user's own.
  void SetLikeOrCloudButton(const Account& user);
  void SetLikeButtonColors();
  void SetFollowButtonColors();

  // The answers to the requests that opening a scene sends. Those about another scene are dropped.
  void SetLikedStatus(CloudLikes::IsLikedResults isLiked, const std::string& sceneId);
  /// `sceneId` is empty for the user of a gallery.
  void SetFollowingStatus(CloudFollows::IsFollowingResults isFollowing, const std::string& sceneId);
  void SetUserData(const Account& user, const std::string& sceneId);

  /// The open scene is the user's own, and somebody likes it.
  bool IsUserSceneAndLiked() const;
  /// Whether the bar of the like and follow buttons belongs on the screen: on the page of another
  /// user's scene.
  bool WantsSceneBar() const;
  /// Where the bar's upper edge lies, in UI world units.
  float SceneBarTop() const;
  /// The bar's height while it shows, in canvas units; 0 while it does not.
  float SceneBarShownHeight() const;
  bool IsCurrentSceneLiked() const;
  /// The signed-in user has blocked `creator`, the open scene's: a follow of them ends, and the
  /// buttons say so at once.
  void UnfollowBlocked(const std::string& creator);

  /// Follow under the open scene of another user, and the one in their masthead.
  ButtonHandler& GetFollowButton() const { return *FollowButton; }
  ButtonHandler& GetMastheadFollowButton() const { return *followUserMastheadButton; }

 protected:
  void Build();

 private:
  void BuildSceneBar();
  void BuildMastheadButton();
  /// Each frame: asks about a scene or a gallery's user that has newly come, and shows the bar.
  void FollowTheScreen();
  void AskAboutScene(const std::string& userId, const std::string& sceneId);
  void AskAboutGalleryUser(const std::string& userId);
  bool ShowsOthersScene() const;
  /// Gives the masthead's Follow the width that leaves the counts' words whole beside it.
  void FitMastheadFollow();
  /// The scene liked has turned out to be deleted: the like is not there, and the user is told.
  void LikedSceneGone(const std::string& sceneId);
  bool IsSignedInUser(const Account& user) const;
  /// The creator of the open scene, or the user of the gallery, whom a follow is about.
  Account FollowTarget() const;

  engine::Ref<engine::Object> _sceneBar;
  std::string _sceneAskedAbout;  ///< The open scene whose answers are awaited or in.
  std::string _sceneCreator;     ///< Its creator's id.
  std::string _galleryUserAskedAbout;
  bool _currentUserFollowed = false;
  bool _gotFollowResult = false;
  Account _cachedSceneUser;  ///< The open scene's creator, once the record has arrived.
  bool _sceneLikeKnown = false;
  bool _currentSceneLiked = false;

  engine::Ref<ButtonHandler> LikeButton, FollowButton, followUserMastheadButton;
  engine::Ref<ui::Text> UserLikeSceneText, UserFollowText;
};

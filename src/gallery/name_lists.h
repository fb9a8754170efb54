// Lists of user names over the gallery: who follows a user, whom a user follows, and who likes the
// user's own open scene. Also the two shortcuts to one user's newest scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/panel_mover.h"
#include "cloud/session/user_query_item.h"
#include "platform/ui/text.h"

/// Only the first page of a list shows. A tap on a name opens that user's gallery.
class NameLists : public virtual ScreenFacet {
 public:
  void PopFollowerList(const std::string& userID);
  void PopFollowingList(const std::string& userID);
  /// Of the open scene, which is the user's own.
  void PopSceneLikedList();
  /// Shows `_currentUserQuery` under the heading of this localisation key.
  void PopNameGallery(const std::string& heading);
  void CloseNameGallery();
  /// The signed-in user's id; empty without one.
  std::string GetAppUserId() const;

  // One user's newest scenes in the gallery: as the following feed, or in the state that shows.
  void GoToFollowingGallery(const std::string& userID);
  void GoToFollowersGallery(const std::string& userID);

  /// The panel of names, and its heading.
  const engine::Object& GetNamesPanel() const { return nameGalleryParent->Owner(); }
  const std::string& GetNamesHeading() const { return nameGalleryHeading->text; }

 protected:
  void Build();

 private:
  void BuildPanel();
  /// The masthead's name and counts, and the creator's name over a scene, each open what they
  /// count or name.
  void MakeTextsClickable();
  /// `whose` gives the id of the user whom the text is about when it is tapped.
  void MakeClickable(engine::Object* text, std::function<std::string()> whose,
                     std::function<void(const std::string&)> open);
  /// Another user's name opens their gallery; the user's own, away from home or over a list, the
  /// own scenes, and at home the change of name.
  void OpenUserOfName(const std::string& userId);
  void OpenLikedGallery();
  /// What the three lists do with their answer. `visit` is the screen's when it was asked for.
  void ListArrived(std::shared_ptr<std::vector<QV::UserQueryItem>> users, const char* heading,
                   bool resetIdleTimer, int visit);
  void ShowNewestOf(const std::string& userID, bool asFollowing);
  void ClearUserButtons();

  std::shared_ptr<std::vector<QV::UserQueryItem>> _currentUserQuery;
  engine::Ref<engine::Object> _scroller;

  engine::Ref<Script_UIPanelMover> nameGalleryParent;
  engine::Ref<engine::Object> nameGallery;  ///< The column of names.
  engine::Ref<ui::Text> nameGalleryHeading;
};

// The counts and names that the masthead shows, and the short form of a count.
#pragma once

#include <cstdint>
#include <string>

#include "app/controller/screen_facet.h"
#include "gallery/avatar_picture.h"
#include "gallery/stat_field.h"
#include "platform/ui/text.h"

/// "999", "1000", "1.0K", "1000.0K", "1.0M": each unit needs strictly more than a thousand of the
/// one before. Below 0 is "0".
std::string FormatNumberString(std::int64_t number);

/// The stat fields: the masthead's, whose gallery shows and how many follow them, and the open
/// scene's, who made it, its likes, views, tags and date.
class GalleryStats : public virtual ScreenFacet {
 public:
  /// Finds every stat field there is and refreshes it.
  void UpdateAllStats();
  /// The text of `stat`, for the selected user and the open scene. It tells `setVal` whether it
  /// has data, and whose it is.
  std::string GetStatString(StatNumbers stat, Script_SetValue& setVal);

  /// Shows a message of the day on the home screen, until a tap puts it away. A message that
  /// begins with '#' is the key of a text; an empty one changes nothing.
  void SetMOTD(const std::string& message);
  /// The card of the message of the day.
  const engine::Object& GetMotdBanner() const { return *MOTD->Owner().Parent()->Parent(); }
  const std::string& GetMotdText() const { return MOTD->text; }
  /// The picture in the masthead that shows the face of whoever it names.
  void SetMastheadAvatar(Script_AvatarPicture& avatar) { mastheadAvatar = &avatar; }

  /// Whether the open scene is a new one, never saved: it has no counts yet.
  bool IsNewScene() const { return _newScene; }
  void SetNewScene(bool isNew) { _newScene = isNew; }

 protected:
  void Build();

 private:
  /// The name last shown for a user or a scene's creator.
  std::string _currentUserName;
  bool _newScene = false;
  bool _motdShown = false;
  std::vector<engine::Ref<Script_SetValue>> _valueList;

  /// The face of whoever the masthead names.
  engine::Ref<Script_AvatarPicture> mastheadAvatar;
  engine::Ref<ui::Text> MOTD;
};

// A user's face where a profile or a list of names shows who someone is.
#pragma once

#include <string>

#include "app/kit/node.h"
#include "platform/engine/component.h"
#include "platform/ui/image.h"

class CloudAvatars;

/// Sits on an image over a blank face. The image shows the user's avatar once it has come, and
/// hides while the user has none or it cannot be shown, so that the blank face shows instead.
class Script_AvatarPicture : public engine::Component {
 public:
  /// Asks for the avatar that `avatarString` describes. An answer about an earlier user is dropped.
  void Show(CloudAvatars& avatars, const std::string& userId, const std::string& avatarString);
  /// The blank face, and no request.
  void Clear();
  bool IsShowingPicture() const;

 private:
  std::string _wanted;  ///< The user and the avatar asked for last.
};

/// The image, with its component, for a face: a disc that fills its parent, hidden until there is
/// a picture.
kit::Node AvatarPicture();

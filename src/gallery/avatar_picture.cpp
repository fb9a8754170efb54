/*
 * Fills a round image with a user's avatar and keeps it inactive until a texture is there. Show
 * hides the image, records the user and avatar it wants and asks for the file; the answer is
 * compared with that record, so only the request still wanted can change the image.
 */
#include "gallery/avatar_picture.h"

#include "app/kit/theme.h"
#include "app/kit/widgets.h"
#include "cloud/session/avatars.h"
#include "gallery/gallery_tile.h"

void Script_AvatarPicture::Show(CloudAvatars& avatars, const std::string& userId,
                                const std::string& avatarString) {
  const std::string wanted = userId + "," + avatarString;
  // A repeated call keeps the picture or the running request. It does not retry a failed one;
  // Clear makes that possible.
  if (wanted == _wanted) return;
  Clear();
  // The record stays empty here. A request's key has at least its comma, so late answers no longer
  // match.
  if (avatarString.empty()) return;
  _wanted = wanted;
  avatars.DownloadCachedAvatar(
      userId, avatarString, [self = engine::Ref(this), wanted](const std::optional<Path>& path) {
        if (!self || self->_wanted != wanted) return;
        render::TexturePtr texture = path ? LoadAvatarTexture(*path) : nullptr;
        if (!texture) return;
        ui::Image& image = self->Owner().Require<ui::Image>();
        image.sprite = ui::Sprite{.texture = std::move(texture)};
        self->Owner().SetActive(true);
      });
}

void Script_AvatarPicture::Clear() {
  _wanted.clear();
  Owner().Require<ui::Image>().sprite = {};
  Owner().SetActive(false);
}

bool Script_AvatarPicture::IsShowingPicture() const {
  const ui::Image* image = Owner().Get<ui::Image>();
  return Owner().IsActiveSelf() && image && image->sprite.texture;
}

kit::Node AvatarPicture() {
  return kit::Shape("Picture", Color(1), Theme::Round)
      .Edit<ui::Image>([](ui::Image& image) { image.fit = ui::Fit::Cover; })
      .Stretch()
      .Hidden()
      .With<Script_AvatarPicture>();
}

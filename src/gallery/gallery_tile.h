// One tile of the gallery grid: a scene with its still or moving thumbnail, a user with an avatar,
// a picture that a search found, or a link with a colour and a message. Main thread only.
#pragma once

#include <memory>
#include <set>

#include "app/kit/button_handler.h"
#include "cloud/records/scene_query_item.h"
#include "scene/encode/video_tile.h"

class Script_GalleryNew;

/// A user's avatar from its file in the cache, bounded as a tile's pictures are; null when it is no
/// picture.
render::TexturePtr LoadAvatarTexture(const Path& path);

/// A tile holds a picture only between Enable and the deactivation of its row. Its look is built
/// when it first wakes, which is when its row first comes near the screen.
class GalleryButtonHandler : public ButtonHandler {
 public:
  /// The grid's sets of tiles, which it empties before it destroys them.
  using Tiles = std::set<GalleryButtonHandler*>;

  static constexpr float MaxLoadErrorDelay = 120;
  /// A press that lasts longer, or moves further (points, times the canvas scale), is no tap.
  static constexpr float TapSeconds = 0.35f;
  static constexpr float TapTravel = 25;
  /// The strips under the picture that hold the creator's name, the counts of the user's own
  /// scenes, or a leader's rank and name, so that labels never lie over a caption in the picture.
  static constexpr float NameStripHeight = 36;
  static constexpr float BannerHeight = 56;

  // What the layout gives it

  QV::SceneRow queryItem;
  std::string sceneId, userId, username, buttonLink, imageURL, thumbnailURL, avatarThumb;
  std::int64_t modTimeUTC = 0;
  bool isShared = false, isUserButton = false;
  int listIndex = 0;
  int width = 0, height = 0;  ///< Of the picture, in its pixels.
  float labelStrip = 0;       ///< Under the picture, in canvas units.
  bool formatForFeaturedTopRow = false;
  float xOffset = 0;  ///< Of the middle part that a top-row tile shows, as a share of the width.
  bool showCreator = false, showViews = false, showSharedIcon = false, showNewFlag = false;
  std::string tagText;         ///< The message that replaces the counters, if any.
  std::string tileStyle;       ///< Where that message goes.
  bool isLeaderboard = false;  ///< Shows a banner with the leader's views and name.
  Color targetColor{1};

  // What happens to it

  bool thumbIsLoading = false, thumbIsLoaded = false;
  bool HadLoadError = false;
  float timeViewed = 0;
  Vec3 galleryScale{1};

  void SetGallery(Script_GalleryNew& gallery);

  /// Starts loading its picture; the culling calls it. It leaves `loadingButtons` when that ends.
  void Enable(Tiles& loadingButtons);
  bool IsEnabled() const { return _isEnabled; }
  /// Makes the picture from a downloaded thumbnail: a ".vt" one moves.
  void SetupSprites(const Path& path);
  void SetupStaticThumbnail(const Path& path);
  void DestroySprite();
  bool IsAnimated() const { return _vt != nullptr; }
  int CurrentAnimFrame() const { return _animFrame; }

  /// The colour that the picture has at rest: its tint, opaque.
  Color RestColor() const { return {targetColor.r, targetColor.g, targetColor.b, 1}; }
  ui::Image* PictureImage() const { return _picture.Get(); }
  /// Shows or hides the creator's name and the views, which some galleries show only on a press.
  void ShowData(bool state);
  /// The name, counts and their icons keep their colours, at this opacity.
  void SetDataFade(float fade);

  void MarkForDelete();
  /// Shown, which a tile of an inactive row is not.
  bool isMarkedForDelete() const;
  /// Marked, whether its row is active or not.
  bool IsMarkedSelf() const { return _deleteMark && _deleteMark->IsActiveSelf(); }
  void UnmarkForDelete();

  void OnClickDown(const ui::PointerEvent& event) override;
  void OnClickUp(const ui::PointerEvent& event) override;

 protected:
  void Wake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void BuildLook();
  void BuildBanner();
  void ShowCounts();
  void PlaceNewFlag();
  void PlaceMessage();
  void LoadUserPicture(Tiles& loadingButtons);
  void LoadWebPicture();
  void Failed();
  void ShowPicture(ui::Sprite sprite);
  void SetAnimFrame();
  void FadeIn();

  engine::Ref<Script_GalleryNew> _gallery;
  engine::Ref<ui::Image> _picture;
  engine::Ref<engine::Object> _counts, _newFlag, _sharedIcon, _deleteMark, _message;
  engine::Ref<ui::Text> _creator;
  std::shared_ptr<QV::VideoTile> _vt;
  float _animTime = 0;
  int _animFrame = 0;
  float _loadErrorDelay = 1;
  float _fade = 1;
  bool _isEnabled = false;
  bool _deleteMode = false;
  float _downTime = 0;
  Vec2 _downPos;
};

namespace gallery {

/// The frame of an animated thumbnail at `time` seconds into its loop. A frame time that is not
/// finite and positive, from a hostile or broken row, stays on the first frame.
int AnimFrameAt(float time, float frameSeconds, int frameCount);
/// The loop's time after `dt` more seconds, within one period.
float AdvanceAnimTime(float time, float dt, float frameSeconds, int frameCount);

/// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a few colour names; nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace gallery

// One sample of the mashup bar: a scene whose thumbnail plays in a square, and whose animation and
// captions a tap lends to the open scene. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cloud/records/scene_query_item.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "scene/encode/video_tile.h"

/// Sits two levels below the bar's scroll view, to which it passes its drags. It goes from bound
/// (a dark square while its thumbnail loads) to showing (faded in) and, after DestroySprite, to
/// destroyed, where a load still under way stops at its next step.
class MashupButtonHandler : public ui::Element {
 public:
  /// A release further from the press than this many points, times the canvas scale, was a drag.
  static constexpr float TapTravel = 15;
  static constexpr float PressedScale = 0.97f;
  static constexpr float FadeSeconds = 0.2f;
  /// Frames between the set-ups of two moving thumbnails, so that a full bar does not stall one.
  static constexpr int SetupFrameSpacing = 2;

  /// "MashupButton", with its picture, label, "new" badge and countdown.
  static const engine::Template& Template();

  engine::Ref<ui::Image> image;  ///< The thumbnail.
  engine::Ref<ui::Text> label;   ///< The row's tile message.
  engine::Ref<engine::Object> newFlag;
  engine::Ref<ui::Image> timerImage;        ///< Turns while the sample's mashup is on its way.
  engine::Ref<engine::Object> timerObject;  ///< The countdown with the disc behind it.

  QV::SceneRow _queryData;
  std::vector<ui::Sprite> _animSprites;  ///< One for each frame, all in one atlas.
  float _animTime = 0;
  std::shared_ptr<QV::VideoTile> _vt;

  bool timerOn = false;
  float timerMax = 1, timer = 0, timerSpinTime = 0.5f;
  Color targetColor{1, 1, 1, 0};  ///< The picture fades in to its colour.
  bool isDimmed = false;
  bool isDestroyed = false;
  bool wasLastMashupPressed = false;

  /// Binds it to a scene and starts loading the thumbnail.
  void SetSceneInfo(QV::SceneRow queryData);
  /// Frees the thumbnail; the placeholder shows again.
  void DestroySprite();
  float GetAnimTime() const { return _animTime; }
  /// The frame of the moving thumbnail that shows, or -1 for a still.
  int ShownFrame() const { return _shownFrame; }
  void DoFade();
  /// Stops the countdown, and undims the picture.
  void StopTimer();

  /// Runs `action` now if no button has booked this frame, or else `advance` frames after the
  /// last booking, shared by all buttons.
  static void WaitForOwnFrame(int advance, std::function<void()> action);

 protected:
  void Wake() override;
  void Update() override;

 private:
  void Loaded(const Path& path);
  void SetupAnimatedTile(const Path& path);
  void SetupStill(const Path& path);
  void Show(ui::Sprite sprite);
  void ShowFrame();
  /// The row's, or 0 where it is none that could play.
  float FrameSeconds() const;

  void Press(const ui::PointerEvent& event);
  void Release(const ui::PointerEvent& event);

  ui::Sprite originalSprite;
  engine::Ref<ui::ScrollView> parentScroll;
  Vec2 touchDownPos;
  int _shownFrame = -1;
  float _fadeTime = FadeSeconds;
};

namespace mashup {

/// The square of frame `index` in an atlas of tiles of `tileSize`, `tilesPerRow` to a row from
/// the bottom left, less a pixel all round so that neighbours never bleed in: the middle of a wide
/// tile, and the foot of a tall one, where thumbnails carry their captions.
Rect TileFrameArea(IVec2 tileSize, int tilesPerRow, int index);

/// How much of the countdown's ring shows, `timer` seconds into its turn.
float TimerFill(float timer, float timerSpinTime, float timerMax);
/// The countdown's time after `dt` more seconds; it starts over shortly after each turn.
float AdvanceTimer(float timer, float dt, float timerSpinTime, float timerMax);

}  // namespace mashup

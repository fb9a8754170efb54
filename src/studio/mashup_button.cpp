/*
 * Runs the buttons of the mashup bar, each with a thumbnail, a label and a countdown ring.
 * SetSceneInfo asks for the thumbnail, Loaded sends it on as a still or an animation, and DoFade
 * starts bringing it in. Update then drives the fade, the animation and the ring, while Release
 * turns a tap into the loading of the scene. Downloads and set-ups finish later, so their
 * callbacks check that the handler is still there and that DestroySprite has not set isDestroyed.
 * A frame counter shared by all buttons spreads out the costly set-ups.
 */
#include "studio/mashup_button.h"

#include <cmath>
#include <numbers>

#include "app/controller/input_block.h"
#include "app/controller/screen_frame.h"
#include "app/kit/button_host.h"
#include "app/kit/widgets.h"
#include "cloud/session/files.h"
#include "core/lambda_delay.h"
#include "core/perf.h"
#include "core/picture_bounds.h"
#include "gallery/gallery_tile.h"
#include "platform/base/files.h"
#include "platform/base/maths.h"
#include "platform/base/text.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "studio/mashups.h"
#include "tuning/record/tunables.h"

using namespace kit;

namespace {

constexpr float ThumbSide = 168;
constexpr float LabelHeight = 36;
constexpr float TimerSide = 72;
constexpr Color Placeholder = Rgb(0x000000);
constexpr Color PressedShade{0.6f, 0.6f, 0.6f, 1};
constexpr Color RestShade{1, 1, 1, 1};
/// The countdown starts a turn over this far in, so that it never shows an empty ring.
constexpr float TimerRestart = 0.05f;

/// A row's frame time below this is no animation that a screen could show, and the tile stands
/// still on its first frame.
constexpr float ShortestFrameSeconds = 0.001f;

/// The frame last booked by a thumbnail's set-up, across all buttons.
std::int64_t s_lastSetupFrame = -1;

}  // namespace

namespace mashup {

// Finds the square in the middle of a frame's tile, a little smaller than the tile so that
// blending at its edge does not pick up the neighbouring frame. With tiles of 160 by 120, four to
// a row, frame 5 lies in row 1 and column 1, and its area starts at 180, 121 with a side of 118.
// The lower bounds keep a zero row length or a tiny tile from giving a division by zero or an
// empty area.
Rect TileFrameArea(IVec2 tileSize, int tilesPerRow, int index) {
  const int perRow = std::max(tilesPerRow, 1);
  const int row = index / perRow;
  const int column = index - row * perRow;
  const int side = std::min(tileSize.x, tileSize.y);
  const float x = std::max(1, (tileSize.x - side) / 2) + column * tileSize.x;
  const float y = 1 + row * tileSize.y;
  const auto inner = static_cast<float>(std::max(side - 2, 1));
  return {x, y, inner, inner};
}

// The ring swells and shrinks along a cosine: 0.05 full at the start of a turn, 0.65 halfway, and
// 0.05 again at the end. The test is written with a negation so that a NaN limit also gives 0.
float TimerFill(float timer, float timerSpinTime, float timerMax) {
  if (!(timerMax > 0)) return 0;
  const float turn = 2 * std::numbers::pi_v<float> * timerSpinTime * timer / timerMax;
  return std::clamp(0.35f - 0.3f * std::cos(turn), 0.0f, 1.0f);
}

// Carries the overshoot into the next turn. With a spin of 1 and a limit of 2, a timer at 1.99 and
// a step of 0.03 reach 2.02 and start again at 0.07.
float AdvanceTimer(float timer, float dt, float timerSpinTime, float timerMax) {
  timer += dt;
  if (timer * timerSpinTime > timerMax) timer = timer * timerSpinTime - timerMax + TimerRestart;
  return timer;
}

}  // namespace mashup

// Its look

const engine::Template& MashupButtonHandler::Template() {
  // One shared template; the function inside runs for each object made from it, and builds the
  // nodes before it adds the handler that refers to them.
  static const engine::Template source{
      "MashupButton", [](engine::Object& object) {
        const Node button(object);
        const Node picture = Photo("Picture").Size(ThumbSide).Rounded(Theme::SmallRadius);
        picture.Find<ui::Image>().color = Placeholder;
        const Node badge =
            Row("NewFlag", {Label("NewText", "new", Theme::Small).Tint(Theme::OnAccent)})
                .Background(Theme::Accent, Theme::Round)
                .Padding(ui::Insets::Symmetric(12, 2))
                .Localized()
                .CatchesTouches(false)
                .Pin(ui::Align::TopLeft, {Theme::Tight, -Theme::Tight})
                .Hidden();
        const Node spinner = Photo("TimerImage", ui::Sprite::Icon("autorenew"))
                                 .Size(TimerSide - Theme::Gap)
                                 .CatchesTouches(false)
                                 .Pin(ui::Align::Center);
        const Node timer = Box("Timer", {spinner})
                               .Size(TimerSide)
                               .Background(Theme::Scrim, Theme::Round)
                               .CatchesTouches(false)
                               .Pin(ui::Align::Center)
                               .Hidden();
        picture.Add({badge, timer});
        const Node label =
            Label("Label", "", Theme::Small).Align(ui::Align::Center).OneLine().Height(LabelHeight);
        Column(button, {picture, label}).Spacing(4).Width(ThumbSide).Background(Theme::Clear);
        auto& handler = object.Add<MashupButtonHandler>();
        picture.Bind(handler.image);
        label.Bind(handler.label);
        badge.Bind(handler.newFlag);
        spinner.Bind(handler.timerImage);
        timer.Bind(handler.timerObject);
        // Comes after the binding above, which gives timerImage its target. The fill mode makes
        // fillAmount show as a sweep round the icon.
        handler.timerImage->fill = ui::Fill::Clockwise;
        handler.timerImage->color = Theme::Ink;
      }};
  return source;
}

void MashupButtonHandler::Wake() {
  // Kept before any thumbnail replaces it. DestroySprite compares against it to tell whether there
  // is something to take down.
  originalSprite = image->sprite;
  // The button lies in the row, which lies in the scroll view.
  if (engine::Object* row = Owner().Parent(); row && row->Parent()) {
    parentScroll = row->Parent()->Get<ui::ScrollView>();
  }
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  // The callbacks hold a reference that turns null with the handler, rather than a bare this.
  const engine::Ref<MashupButtonHandler> self(this);
  trigger.onDown.Add([self](const ui::PointerEvent& event) {
    if (self) self->Press(event);
  });
  trigger.onUp.Add([self](const ui::PointerEvent& event) {
    if (self) self->Release(event);
  });
  // The button takes the touch itself, so it hands drags on to the scroll view; otherwise the bar
  // could not be scrolled from a button. Without a scroll view two levels up, drags do nothing.
  trigger.onBeginDrag.Add([self](const ui::PointerEvent& event) {
    if (self && self->parentScroll) self->parentScroll->BeginDrag(event);
  });
  trigger.onDrag.Add([self](const ui::PointerEvent& event) {
    if (self && self->parentScroll) self->parentScroll->Drag(event);
  });
  trigger.onEndDrag.Add([self](const ui::PointerEvent& event) {
    if (self && self->parentScroll) self->parentScroll->EndDrag(event);
  });
}

// Its thumbnail

void MashupButtonHandler::SetSceneInfo(QV::SceneRow queryData) {
  // Drops what belonged to the former scene. Letting go of _vt also disowns a tile that still
  // waits for packing: SetupAnimatedTile finds that it no longer matches and shuts it down. A
  // _shownFrame of -1 matches no frame, so the next ShowFrame is sure to set the sprite.
  _vt = nullptr;
  _animSprites.clear();
  _shownFrame = -1;
  _queryData = std::move(queryData);
  image->color = Placeholder;
  // An empty row leaves a dark tile, and Release ignores taps on it.
  if (!_queryData) return;
  const bool asked = ScreenOf<Mashups>().CacheSampleThumb(
      *_queryData, [self = engine::Ref(this)](CloudFiles::DownloadFileResults result,
                                              const std::string&, const Path& path) {
        // A failure leaves the dark square, which still takes taps.
        if (!self || self->isDestroyed) return;
        if (result != CloudFiles::DownloadFileResults::Success) return;
        self->Loaded(path);
      });
  if (!asked) Log::Info("The mashup bar has no cloud to take thumbnails from");
}

void MashupButtonHandler::Loaded(const Path& path) {
  label->text = _queryData->TileMessage;
  // The row and the file must both say that it is an animation; a row marked VT whose file has
  // another extension is shown as a still.
  const bool moves = _queryData->AnimThumbX > 0 && _queryData->AnimThumbFormat == "VT" &&
                     ToLowerAscii(path.extension().string()) == ".vt";
  if (!moves) return SetupStill(path);
  WaitForOwnFrame(SetupFrameSpacing, [self = engine::Ref(this), path] {
    if (self && !self->isDestroyed) self->SetupAnimatedTile(path);
  });
}

void MashupButtonHandler::SetupAnimatedTile(const Path& path) {
  auto tile = std::make_shared<QV::VideoTile>();
  if (!tile->Load(path, QV::PictureBounds::OthersAnimated) || tile->GetFrameCount() == 0) return;
  // Stored before the delay, so that the callback can tell whether this tile is still the one
  // wanted.
  _vt = tile;
  // Packing the frames is the costly part, and gets a frame of its own.
  QV::LambdaDelay::Frames(1, [self = engine::Ref(this), tile] {
    if (!self) return;
    if (self->isDestroyed || self->_vt != tile) return tile->Shutdown();
    // Size, tile count and texture are read after this call, since they describe the packed
    // layout.
    tile->ConvertToTiled(Perf::GetUseSmallMashupVideoTiles(), false);
    const IVec2 size{tile->GetWidth(), tile->GetHeight()};
    const int frames = tile->GetTileFrameCount();
    std::vector<ui::Sprite> sprites;
    sprites.reserve(frames);
    for (int frame = 0; frame < frames; ++frame) {
      sprites.push_back({.texture = tile->GetTexture(),
                         .area = mashup::TileFrameArea(size, tile->GetTilesPerSideX(), frame)});
    }
    if (sprites.empty()) return;
    self->_animSprites = std::move(sprites);
    // With 20 frames of 0.1 seconds and a random value of 0.25, the loop starts 0.5 seconds in. A
    // frame time of 0 makes the start 0.
    const float dt = self->FrameSeconds();
    // Each sample starts somewhere in its loop, so that the bar does not beat in step.
    self->_animTime =
        gallery::AdvanceAnimTime(0, dt * frames * engine::Random::Value(), dt, frames);
    self->ShowFrame();
    self->DoFade();
  });
}

void MashupButtonHandler::SetupStill(const Path& path) {
  const std::optional<Bytes> file = ReadFile(path);
  std::optional<Picture> picture = file ? QV::PictureBounds::DecodeForTile(*file) : std::nullopt;
  if (!picture) return;
  // Measured before the picture is moved into the texture below. A picture of 900 by 600 gives a
  // side of 600 starting at column 150; one of 600 by 900 starts at column 0 and loses its top 300
  // rows.
  const int side = std::min(picture->width, picture->height);
  // The square starts on a whole pixel. A tall picture keeps its foot, where the caption is; the
  // area counts its rows from the bottom.
  const int left = (picture->width - side) / 2;
  const Rect square{static_cast<float>(left), 0, static_cast<float>(side),
                    static_cast<float>(side)};
  auto texture = std::make_shared<render::Texture>(
      std::move(*picture), render::TextureOptions{render::TextureFormat::Rgb});
  Show({.texture = std::move(texture), .area = square});
  DoFade();
}

void MashupButtonHandler::Show(ui::Sprite sprite) {
  image->sprite = std::move(sprite);
  image->fit = ui::Fit::Cover;
}

// Called on every update, but sets the sprite only when the frame has changed.
void MashupButtonHandler::ShowFrame() {
  if (_animSprites.empty() || !_queryData) return;
  const int count = static_cast<int>(_animSprites.size());
  const int frame = gallery::AnimFrameAt(_animTime, FrameSeconds(), count);
  if (frame == _shownFrame) return;
  _shownFrame = frame;
  Show(_animSprites[frame]);
}

// Returns 0 for a missing row and for a time that is NaN, infinite, negative or too short, so
// callers need to handle just that one special value.
float MashupButtonHandler::FrameSeconds() const {
  const float dt = _queryData ? _queryData->AnimThumbDt : 0;
  return std::isfinite(dt) && dt >= ShortestFrameSeconds ? dt : 0;
}

// A button that is hidden skips the fade and takes its full colour at once; setting _fadeTime to
// the end keeps Update from fading it later.
void MashupButtonHandler::DoFade() {
  if (Owner().IsActiveInTree()) {
    _fadeTime = 0;
    image->color = {targetColor.r, targetColor.g, targetColor.b, 0};
  } else {
    _fadeTime = FadeSeconds;
    image->color = {targetColor.r, targetColor.g, targetColor.b, 1};
  }
}

void MashupButtonHandler::DestroySprite() {
  // Set before the early return, so that a download or a set-up still under way gives up even when
  // no thumbnail was shown yet. A tile waiting for its packing is then shut down by its own
  // callback.
  isDestroyed = true;
  if (!image || image->sprite == originalSprite) return;
  // The image lets go of the thumbnail before Shutdown below, because an animated sprite draws
  // from the tile's texture.
  image->sprite = originalSprite;
  image->color = Placeholder;
  _animSprites.clear();
  _shownFrame = -1;
  if (_vt) _vt->Shutdown();
  _vt = nullptr;
}

// Gives each set-up a frame of its own. At frame 100 with nothing booked, the first call runs at
// once; with an advance of 2, a second call in that frame waits 2 frames and a third waits 4.
// Since the counter is shared, the spacing holds across all buttons.
void MashupButtonHandler::WaitForOwnFrame(int advance, std::function<void()> action) {
  const std::int64_t frame = engine::Time::FrameCount();
  if (s_lastSetupFrame < frame) {
    s_lastSetupFrame = frame;
    return action();
  }
  s_lastSetupFrame += advance;
  QV::LambdaDelay::Frames(static_cast<int>(s_lastSetupFrame - frame), std::move(action));
}

// Touches

void MashupButtonHandler::Press(const ui::PointerEvent& event) {
  Owner().SetLocalScale(Vec3(PressedScale));
  image->color = PressedShade;
  // Lets Update restore the colour if the touch ends without reaching Release.
  isDimmed = true;
  touchDownPos = event.position;
  if (ButtonHost* host = ButtonHost::Current()) host->PlayClick();
}

void MashupButtonHandler::Release(const ui::PointerEvent& event) {
  Owner().SetLocalScale(Vec3(1));
  if (isDimmed) image->color = RestShade, isDimmed = false;
  // TapTravel is in canvas units and positions are in pixels, hence the scale. A press that
  // travelled this far was a scroll, and loads nothing.
  if (glm::length(event.position - touchDownPos) >= TapTravel * ScreenFrame::GetMainCanvasScale()) {
    return;
  }
  // During a tutorial, a tap on the button it waits for confirms the step and goes on to load.
  // Taps on other buttons stop here unless IntroTut is 1.
  if (ButtonHost* host = ButtonHost::Current(); host && host->Tutorial().isTutorialInProgress) {
    if (Name() == host->Tutorial().progressionControl) {
      if (host->Tutorial().confirm) host->Tutorial().confirm();
    } else if (Tuner::Data.IntroTut != 1) {
      return;
    }
  }
  // A button with no scene behind it has nothing to load, and nothing to wait for.
  if (!_queryData) return;
  Mashups& mashups = ScreenOf<Mashups>();
  // Comes before the lines that mark this button, so that its own flag and timer are set last.
  mashups.ClearMashupFlags();
  wasLastMashupPressed = true;
  timerOn = true;
  timer = 0;
  Log::Info("Mashup button pressed, UserID,SceneID: {},{}", _queryData->UserId,
            _queryData->SceneId);
  ScreenOf<InputBlock>().GetGalleryBlocker().SetActive(true);
  mashups.LoadMashupData(_queryData, this, false);
  newFlag->SetActive(false);
}

// Also puts back the full colour, since the tile may still be shaded or partly faded.
void MashupButtonHandler::StopTimer() {
  timerOn = false;
  timerObject->SetActive(false);
  image->color = {targetColor.r, targetColor.g, targetColor.b, 1};
}

void MashupButtonHandler::Update() {
  const float dt = engine::Time::Delta();
  // Catches a press whose release never arrived: once no finger is on the screen, the shade goes.
  if (isDimmed && engine::Input::Current().TouchCount() == 0) {
    image->color = RestShade;
    isDimmed = false;
  }
  if (_fadeTime < FadeSeconds && !isDestroyed) {
    _fadeTime += dt;
    // The clamp makes the last step land on full opacity, though _fadeTime usually runs past the
    // end.
    image->color = {targetColor.r, targetColor.g, targetColor.b, Clamp01(_fadeTime / FadeSeconds)};
  }
  if (!_animSprites.empty() && _queryData) {
    _animTime = gallery::AdvanceAnimTime(_animTime, dt, FrameSeconds(),
                                         static_cast<int>(_animSprites.size()));
    ShowFrame();
  }
  // The ring follows timerOn on each update, so Release needs to set just the flag; StopTimer
  // hides it without waiting for the next update.
  timerObject->SetActive(timerOn);
  if (timerOn) {
    timer = mashup::AdvanceTimer(timer, dt, timerSpinTime, timerMax);
    timerImage->fillAmount = mashup::TimerFill(timer, timerSpinTime, timerMax);
  }
}

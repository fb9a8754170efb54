/*
 * Builds a tile's look the first time it is needed, brings in its picture, moves that picture if
 * it is animated, and turns presses into taps, drags or delete marks. Enable picks the source in a
 * fixed order: a scene's thumbnail, then a web address, then a user's avatar, and failing those a
 * plain colour. Pictures that arrive go through ShowPicture, which marks the tile as loaded and
 * starts the fade that Update carries on. Downloads end later, so their callbacks hold a reference
 * that may have gone null, and check _isEnabled before they show anything. OnDisable clears the
 * loading state, so the next Enable starts afresh.
 */
#include "gallery/gallery_tile.h"

#include <cmath>

#include "app/controller/screen_frame.h"
#include "app/kit/button_host.h"
#include "app/kit/widgets.h"
#include "cloud/records/row_texts.h"
#include "cloud/session/avatars.h"
#include "cloud/session/aws_settings.h"
#include "cloud/social/scene_files.h"
#include "core/checksum.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/picture_bounds.h"
#include "core/report.h"
#include "core/storage.h"
#include "core/www_downloader.h"
#include "gallery/gallery_grid.h"
#include "gallery/gallery_stats.h"
#include "gallery/scene_opening.h"
#include "platform/base/files.h"
#include "platform/base/maths.h"
#include "platform/base/text.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

using namespace kit;

namespace {

constexpr float FadeSeconds = 0.2f;
constexpr Color BlankUserColor = Rgb(0x0E3147);
// Used as a tint, so it halves the brightness of a marked tile's picture.
constexpr Color MarkedShade{0.5f, 0.5f, 0.5f, 1};
constexpr float CornerRadius = Theme::SmallRadius;
constexpr float MessageMinSize = 18;
/// Behind a message, dark enough that a caption in the picture does not show through it.
constexpr Color MessagePlate = Rgb(0x000000, 0.78f);

/// The last frame booked for setting up a moving thumbnail: one a frame, across all tiles.
std::int64_t s_lastSetupFrame = 0;

/// Runs `action` on the next frame that no other tile has booked.
void WaitForOwnFrame(std::function<void()> action) {
  const std::int64_t frame = engine::Time::FrameCount();
  if (s_lastSetupFrame < frame) {
    s_lastSetupFrame = frame;
    return QV::LambdaDelay::Frames(0, std::move(action));
  }
  // This frame is taken, so the next free one is booked. Three calls in frame 100 book 100, 101
  // and 102 with delays of 0, 1 and 2; a call in frame 101 then books 103 and waits 2.
  s_lastSetupFrame += 1;
  QV::LambdaDelay::Frames(static_cast<int>(s_lastSetupFrame - frame), std::move(action));
}

/// The pictures of tiles come from other users: one that is too large for a tile fails as a damaged
/// one does.
render::TexturePtr TileTexture(ByteSpan file) {
  std::optional<Picture> picture = QV::PictureBounds::DecodeForTile(file);
  if (!picture) return nullptr;
  return std::make_shared<render::Texture>(std::move(*picture),
                                           render::TextureOptions{render::TextureFormat::Rgb});
}

// Null both when the file cannot be read and when its picture cannot be used, so callers need a
// single check.
render::TexturePtr LoadTileTexture(const Path& path) {
  const std::optional<Bytes> file = ReadFile(path);
  return file ? TileTexture(*file) : nullptr;
}

/// The part of a picture that a tile of the featured top row shows: a tall strip, shifted by a
/// share of the width that the row gives, but never past the picture's edges.
Rect TopRowArea(IVec2 size, float xOffset) {
  // The cap at the picture's own width keeps the upper bound of the clamp below from going
  // negative. With an aspect of 0.5, say, a 400 by 300 picture gives a strip 150 wide, which
  // starts at 125 when centred. An offset of 0.1 moves it 40 to 165, and an offset of 1 stops at
  // 250.
  const float width =
      std::min<float>(std::floor(Script_GalleryNew::FeaturedNewAspect * size.y), size.x);
  // A NaN would pass straight through std::clamp into the area, so an offset that is not finite
  // counts as none.
  const float shift = std::isfinite(xOffset) ? xOffset * size.x : 0;
  const float x = std::clamp((size.x - width) / 2 + shift, 0.0f, size.x - width);
  return {x, 0, width, static_cast<float>(size.y)};
}

}  // namespace

namespace gallery {

int AnimFrameAt(float time, float frameSeconds, int frameCount) {
  // Without a frame, the upper bound of the last clamp would be -1, below its lower one.
  if (!(std::isfinite(frameSeconds) && frameSeconds > 0) || frameCount <= 0) return 0;
  const double frame = std::floor(static_cast<double>(time) / frameSeconds);
  // The inner clamp works on the double, because casting one that an int cannot hold is undefined.
  // At 0.1 seconds a frame and 10 frames, a time of 0.25 gives frame 2, and a time of 5 gives 50,
  // which the outer clamp brings to 9.
  return std::clamp(static_cast<int>(std::clamp(frame, 0.0, 1e9)), 0, frameCount - 1);
}

float AdvanceAnimTime(float time, float dt, float frameSeconds, int frameCount) {
  if (!(std::isfinite(frameSeconds) && frameSeconds > 0) || frameCount <= 0) return 0;
  // Ten frames of 0.1 seconds make a period of 1, so a time of 0.95 plus 0.1 wraps to about 0.05.
  const double period = static_cast<double>(frameSeconds) * frameCount;
  if (!std::isfinite(period) || period <= 0) return 0;
  // A remainder, not a loop of subtractions: a vanishingly small period must not hang.
  const double next = std::fmod(static_cast<double>(time) + dt, period);
  // fmod keeps the sign of its dividend, so a negative result starts the loop again, as does NaN.
  // Rounding to float may land on the period itself; AnimFrameAt then holds the last frame.
  return static_cast<float>(next < 0 || !std::isfinite(next) ? 0 : next);
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
  static const std::map<std::string_view, std::uint32_t> names{
      {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},
      {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF},
      {"gray", 0x808080},  {"grey", 0x808080},   {"orange", 0xFFA500}, {"purple", 0x800080},
  };
  // Names match exactly, in lower case: "red" is found, while "Red" goes on to the '#' test and
  // gives nothing.
  if (const auto named = names.find(text); named != names.end()) return Rgb(named->second);
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  std::vector<int> values;
  for (const char c : digits) {
    // Tested before std::stoi, which throws on anything that is no digit. The cast matters because
    // std::isxdigit is undefined for a negative char.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    values.push_back(std::stoi(std::string(1, c), nullptr, 16));
  }
  // A short digit stands for itself doubled, which is times 17: "8" is 136, the same as "88". The
  // long form joins two digits: "80" is 8 * 16 + 0 = 128, about 0.5.
  const auto channel = [&](int index, bool shortForm) {
    return shortForm ? values[index] * 17 / 255.0f
                     : (values[2 * index] * 16 + values[2 * index + 1]) / 255.0f;
  };
  // The number of digits picks the form and also keeps the indices in `channel` within `values`.
  // "#F00" is opaque red, "#FF000080" is red at 128/255, and five or seven digits give nothing.
  switch (values.size()) {
    case 3:
    case 4: {
      const float alpha = values.size() == 4 ? channel(3, true) : 1;
      return Color{channel(0, true), channel(1, true), channel(2, true), alpha};
    }
    case 6:
    case 8: {
      const float alpha = values.size() == 8 ? channel(3, false) : 1;
      return Color{channel(0, false), channel(1, false), channel(2, false), alpha};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace gallery

// Its look

void GalleryButtonHandler::SetGallery(Script_GalleryNew& gallery) { _gallery = gallery; }

void GalleryButtonHandler::Wake() {
  overrideProcColors = true;
  scalesOnClick = false;
  canShowTooltip = true;
  // Enable may have built the look already, and a second build would add the children twice.
  if (!_picture) BuildLook();
  ButtonHandler::Wake();
}

// Reads the layout's fields once, so labelStrip, username, tagText, tileStyle and the show flags
// must be set before the tile first wakes or is enabled.
void GalleryButtonHandler::BuildLook() {
  const Node tile(Owner());
  // The tile's own image is the card, which shows only under a name strip; the picture lies on it.
  auto* card = Owner().Get<ui::Image>();
  if (!card) card = &Owner().Add<ui::Image>();
  card->cornerRadius = CornerRadius;
  const float strip = labelStrip;
  card->color = strip > 0 ? Theme::Surface : Theme::Clear;
  const Node picture =
      Photo("Picture").Stretch(ui::Insets{.bottom = strip}).CatchesTouches(false).In(Owner());
  _picture = picture.Find<ui::Image>();
  _picture->cornerRadius = CornerRadius;
  _picture->fit = ui::Fit::Cover;
  _picture->color = Theme::Raised;
  image = _picture;

  const Node counts =
      Row("Counts", {Icon("Eye", "visibility", Theme::Ink).Size(Theme::SmallIconSize * 0.7f),
                     Label("ViewText", "", Theme::Small).OneLine(),
                     Icon("ThumbsUp", "favorite", Theme::Ink).Size(Theme::SmallIconSize * 0.7f),
                     Label("LikeText", "", Theme::Small).OneLine()})
          .Spacing(4)
          .Padding(ui::Insets::Symmetric(10, 2))
          .Background(Theme::Scrim, Theme::Round)
          .CatchesTouches(false)
          .Pin(ui::Align::TopRight, {-Theme::Tight, -Theme::Tight});
  const Node creator = Label("CreatorName", username, Theme::Small)
                           .OneLine()
                           .Align(ui::Align::Left)
                           .Dock(ui::Align::Bottom)
                           .Height(NameStripHeight);
  creator.Transform().SetSizeDelta({-2 * Theme::Tight, NameStripHeight});
  const Node newFlag = Row("NewFlag", {Label("NewText", "new", Theme::Small).Localized()})
                           .Background(Theme::Accent, Theme::Round)
                           .Padding(ui::Insets::Symmetric(12, 2))
                           .Pin(ui::Align::TopLeft, {Theme::Tight, -Theme::Tight})
                           .CatchesTouches(false);
  const Node shared = Icon("SharedIcon", "public", Theme::Ink)
                          .Size(Theme::SmallIconSize)
                          .Pin(ui::Align::BottomRight, {-Theme::Tight, Theme::Tight});
  const Node mark = Icon("DeleteIcon", "check_circle", Theme::Ink)
                        .Size(Theme::IconSize * 1.5f)
                        .Pin(ui::Align::Center);
  const Node message =
      Box("Message", {Label("TagText", tagText, Theme::Title).Stretch(ui::Insets::Symmetric(6, 2))})
          .Background(MessagePlate, Theme::SmallRadius / 2)
          .CatchesTouches(false)
          .Stretch(ui::Insets::All(Theme::Gap));
  tile.Add({counts, creator, newFlag, shared, mark, message});
  // Without a name, the strip holds whether the scene is public on its left and the counts on
  // its right. With one, it has a line for each: the name above, the counts below.
  const bool named = showCreator && !username.empty();
  // A user's name has the strip to itself, so the count strip below is made for named scenes and
  // for tiles without a name.
  const bool namedScene = named && !isUserButton;
  if (strip > 0 && !isLeaderboard && (!named || namedScene)) {
    const float countLine = namedScene ? NameStripHeight : strip;
    tile.Add(
        {Box("CountStrip",
             {counts.Pin(ui::Align::Right, {-Theme::Tight, 0}),
              shared.Size(Theme::SmallIconSize * 0.7f).Pin(ui::Align::Left, {Theme::Tight, 0})})
             .Dock(ui::Align::Bottom)
             .Height(countLine)});
    // The name was docked at the bottom edge, where the counts now go. With a labelStrip of 72 it
    // rises by 36, to just above the count line, which is 36 high.
    if (namedScene) creator.Transform().SetAnchoredPosition({0, strip - NameStripHeight});
  }
  // Bound before the calls below, since ShowCounts and PlaceMessage reach the parts through these
  // references.
  counts.Bind(_counts);
  creator.Bind(_creator);
  newFlag.Bind(_newFlag);
  shared.Bind(_sharedIcon);
  mark.Bind(_deleteMark);
  message.Bind(_message);

  // Goes ahead of ShowCounts and the message lines, because it clears tagText and showViews, which
  // they read.
  if (isLeaderboard) BuildBanner();
  ShowCounts();
  _creator->Owner().SetActive(showCreator && !username.empty());
  _creator->color = Theme::Ink;
  _newFlag->SetActive(showNewFlag);
  _sharedIcon->SetActive(showSharedIcon);
  _deleteMark->SetActive(false);
  _message->SetActive(!tagText.empty());
  if (!tagText.empty()) PlaceMessage();
}

void GalleryButtonHandler::BuildBanner() {
  // The leader's views above, and the name below, where two spaces break the line.
  const std::string& given = queryItem ? queryItem->Name : username;
  std::string name;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // At the last character, compare sees one character and cannot match, so a single trailing
    // space stays. "1  Ann" becomes "1", a line break and "Ann"; of three spaces, the third
    // survives at the start of the new line.
    const bool breaks = given.compare(i, 2, "  ") == 0;
    name += breaks ? '\n' : given[i];
    if (breaks) ++i;
  }
  const std::int64_t views = queryItem ? queryItem->LifeViews : 0;
  const Node tile(Owner());
  tile.Add({
      Row("TopBanner", {Icon("Eye", "visibility", Theme::Ink).Size(Theme::SmallIconSize * 0.7f),
                        Label("ViewText", FormatNumberString(views), Theme::Small).OneLine()})
          .Spacing(4)
          .Padding(ui::Insets::Symmetric(10, 2))
          .Background(Theme::Scrim, Theme::Round)
          .CatchesTouches(false)
          .Pin(ui::Align::TopRight, {-Theme::Tight, -Theme::Tight}),
      Box("BottomBanner", {Label("NameText", name, Theme::Action)
                               .Align(ui::Align::Center)
                               .Stretch(ui::Insets::Symmetric(Theme::Tight, 4))})
          .Height(BannerHeight)
          .Dock(ui::Align::Bottom),
  });
  tile.Object().FindDescendant("NameText")->Require<ui::Text>().style.bestFit = true;
  // The white tint leaves the picture's colours as they are. The banner already shows the views,
  // so the counts pill must not repeat them, and no message may cover the picture.
  targetColor = Color(1);
  tagText.clear();
  showViews = false;
}

void GalleryButtonHandler::ShowCounts() {
  // Scenes show their likes, and their views where the gallery wants them; messages show neither.
  // The tall tiles of the featured top row are too narrow for them.
  const bool hasCounts =
      queryItem && !sceneId.empty() && tagText.empty() && !formatForFeaturedTopRow;
  _counts->SetActive(hasCounts);
  // Past this point queryItem is known to be there, as hasCounts requires it.
  if (!hasCounts) return;
  for (const char* part : {"Eye", "ViewText"}) _counts->FindDescendant(part)->SetActive(showViews);
  _counts->FindDescendant("ViewText")->Require<ui::Text>().text =
      FormatNumberString(queryItem->LifeViews);
  _counts->FindDescendant("LikeText")->Require<ui::Text>().text =
      FormatNumberString(queryItem->Likes);
}

void GalleryButtonHandler::PlaceMessage() {
  auto& text = _message->FindDescendant("TagText")->Require<ui::Text>();
  text.color = Theme::Ink;
  // A long word gets smaller rather than broken.
  text.style.bestFit = true;
  text.style.minSize = MessageMinSize;
  text.shadow = ui::Text::Shadow{};
  // "h,v,w,t": where the message sits across and up the tile, and how much of it it takes.
  std::vector<std::string> parts;
  for (const auto part : std::views::split(tileStyle, ',')) {
    parts.emplace_back(part.begin(), part.end());
  }
  // Any other number of parts leaves the message where BuildLook stretched it, over the tile less
  // a margin.
  if (parts.size() != 4) return;
  // A share of the tile, held between 0 and 1. Text that is no number, or an infinite one, gives
  // 0.
  const auto number = [](const std::string& part) {
    try {
      const float value = std::stof(part);
      return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    } catch (const std::exception&) {
      return 0.0f;
    }
  };
  // Text that is no number counts as 0, which means left when it is the place across and bottom
  // when it is the place up.
  const auto whole = [](const std::string& part) {
    try {
      return std::stoi(part);
    } catch (const std::exception&) {
      return 0;
    }
  };
  const int h = whole(parts[0]), v = whole(parts[1]);
  const float w = number(parts[2]), t = number(parts[3]);
  // The span of an axis whose place is outside 0 to 2, except that a valid place across still
  // moves the message to the top.
  Vec2 min{0.03f, 0.03f}, max{0.97f, 0.97f};
  // "1,2,0.5,0.3" spans 0.25 to 0.75 across and 0.7 to 0.97 up. With 5 as its second part, no
  // place up applies, and the message keeps the top band from 0.67 to 0.97.
  if (h == 0) min.x = 0.03f, max.x = w;
  if (h == 1) min.x = 0.5f - w / 2, max.x = 0.5f + w / 2;
  if (h == 2) min.x = 1 - w, max.x = 0.97f;
  // A place across puts it along the top, unless a place up follows.
  if (h >= 0 && h <= 2) min.y = 0.97f - t, max.y = 0.97f;
  if (v == 0) min.y = 0.03f, max.y = t;
  if (v == 1) min.y = 0.5f - t, max.y = 0.5f + t;
  if (v == 2) min.y = 1 - t, max.y = 0.97f;
  auto& rect = ui::RectTransform::Of(*_message);
  rect.SetAnchors(glm::clamp(min, 0.0f, 1.0f), glm::clamp(max, 0.0f, 1.0f));
  // With no size or offset of its own, the message fills exactly the area between its anchors; the
  // margins from BuildLook would otherwise shift it.
  rect.SetSizeDelta({});
  rect.SetAnchoredPosition({});
  // The text leans the same way as its box: 0, 1 and 2 become 0, 0.5 and 1, so "1,2" sets it at
  // the top centre.
  if (h >= 0 && h <= 2 && v >= 0 && v <= 2) {
    text.style.alignment = Vec2(0.5f * h, 0.5f * v);
  }
}

// Its picture

void GalleryButtonHandler::Enable(Tiles& loadingButtons) {
  HadLoadError = false;
  _isEnabled = true;
  // A row may be enabled before its tiles have woken, and a cached picture arrives at once.
  if (!_picture) BuildLook();
  // Makes repeated calls harmless while a download runs or once a picture is shown.
  if (thumbIsLoaded || thumbIsLoading) return;
  loadingButtons.insert(this);

  if (!sceneId.empty()) {
    if (!queryItem) return QV::Report::Error("queryItem == null", "");
    // Set before the fetch, as a cached picture can call back within it, and the callback clears
    // this flag.
    thumbIsLoading = true;
    if (!_gallery || !_gallery->fetchThumb) return Failed();
    _gallery->fetchThumb(
        *queryItem, [tile = engine::Ref(this)](auto result, const std::string&, const Path& path) {
          if (!tile) return;
          tile->thumbIsLoading = false;
          // Comes before the _isEnabled check, so that a tile switched off during its download is
          // reported to the gallery too.
          if (tile->_gallery) tile->_gallery->Loaded(*tile);
          if (!tile->_isEnabled) return;
          if (result == CloudFiles::DownloadFileResults::Success) {
            tile->SetupSprites(path);
          } else {
            tile->Failed();
          }
        });
    return;
  }
  if (!thumbnailURL.empty()) {
    // Reported before the load starts, so a web picture holds no place among the loading tiles
    // while it downloads.
    if (_gallery) _gallery->Loaded(*this);
    return LoadWebPicture();
  }
  if (isUserButton) return LoadUserPicture(loadingButtons);
  // No picture to wait for: the target colour alone fades in.
  if (_gallery) _gallery->Loaded(*this);
  FadeIn();
}

void GalleryButtonHandler::Failed() {
  thumbIsLoading = false;
  if (_gallery) _gallery->Loaded(*this);
  DestroySprite();
  thumbIsLoaded = _isEnabled = false;
  // The culling tries again, while the row is on screen, after a wait that doubles each time.
  QV::LambdaDelay::Seconds(_loadErrorDelay, [tile = engine::Ref(this)] {
    if (!tile) return;
    tile->_loadErrorDelay = std::min(2 * tile->_loadErrorDelay, MaxLoadErrorDelay);
    tile->HadLoadError = true;
  });
}

void GalleryButtonHandler::LoadUserPicture(Tiles&) {
  // Counts as loaded, so a user without a usable avatar does not go through Failed and its
  // retries. Contain shows the icon whole, where a photo is cropped to fill the tile.
  const auto blank = [this] {
    _picture->sprite = ui::Sprite::Icon("account_circle");
    _picture->fit = ui::Fit::Contain;
    targetColor = BlankUserColor;
    thumbIsLoaded = true;
    if (_gallery) _gallery->Loaded(*this);
    FadeIn();
  };
  const auto avatar = QV::AwsUtils::SplitAvatarString(avatarThumb);
  if (!avatar || avatar->format != "jpg") return blank();
  thumbIsLoading = true;
  ScreenOf<SceneOpening>().Avatars().DownloadCachedAvatar(
      userId, avatarThumb, [tile = engine::Ref(this), blank](const std::optional<Path>& path) {
        // `blank` holds a plain `this`, so this check has to come before any call to it.
        if (!tile) return;
        tile->thumbIsLoading = false;
        render::TexturePtr texture = path ? LoadTileTexture(*path) : nullptr;
        // OnDisable has already cleared the state, so the texture is dropped and just the end of
        // the load is reported.
        if (!tile->_isEnabled) {
          if (tile->_gallery) tile->_gallery->Loaded(*tile);
          return;
        }
        if (!texture) return blank();
        tile->ShowPicture({.texture = std::move(texture)});
        if (tile->_gallery) tile->_gallery->Loaded(*tile);
      });
}

void GalleryButtonHandler::LoadWebPicture() {
  // Only the backend's storage: a row must not make the app read its own files, another scheme, or
  // an address that would learn who looks at the picture.
  if (!QV::AwsConstants::IsStorageAddress(thumbnailURL)) {
    return Log::Warning("A gallery picture is not in the backend's storage");
  }
  // Named by a checksum of the address, so the same address finds the same file again.
  const Path cache = QV::Storage::GetFilePath(
      QV::Storage::Folder::ImageSearchCache,
      QV::Storage::ChecksumAsciiString(thumbnailURL, false, QV::Storage::HashAlgorithm::MD5) +
          ".jpg");
  if (std::filesystem::exists(cache)) {
    // A cached file that does not decode falls through to the download, which then replaces it.
    if (render::TexturePtr texture = LoadTileTexture(cache)) {
      return ShowPicture({.texture = std::move(texture)});
    }
  }
  thumbIsLoading = true;
  QV::WWWDownloader::DownloadBytes(
      thumbnailURL, [tile = engine::Ref(this), cache](const std::optional<Bytes>& bytes) {
        if (!tile) return;
        tile->thumbIsLoading = false;
        if (!bytes || !tile->_isEnabled) return;
        render::TexturePtr texture = TileTexture(*bytes);
        // Decoded before it is kept, so bytes that make no tile picture do not enter the cache. If
        // the write fails, the picture is still shown from memory.
        if (!texture) return;
        try {
          ReplaceFile(cache, *bytes);
        } catch (const std::exception& error) {
          Log::Warning("Could not keep a found picture: {}", error.what());
        }
        tile->ShowPicture({.texture = std::move(texture)});
      });
}

void GalleryButtonHandler::SetupSprites(const Path& path) {
  _vt = nullptr;
  // The row and the file must agree that the thumbnail moves; otherwise it is treated as a still.
  const bool moves = queryItem && queryItem->AnimThumbX > 0 && queryItem->AnimThumbFormat == "VT" &&
                     ToLowerAscii(path.extension().string()) == ".vt";
  if (!moves) return SetupStaticThumbnail(path);
  WaitForOwnFrame([tile = engine::Ref(this), path] {
    // The tile may have been destroyed or switched off while it waited for its frame.
    if (!tile || !tile->_isEnabled) return;
    auto player = std::make_shared<QV::VideoTile>();
    // A file that does not load or has no frames is tried as a still instead.
    if (!player->Load(path, QV::PictureBounds::OthersAnimated) || player->GetFrameCount() == 0)
      return tile->SetupStaticThumbnail(path);
    tile->_vt = std::move(player);
    const float dt = tile->queryItem->AnimThumbDt;
    // Starts at a random share of the loop, so that neighbours do not move in step. With 10 frames
    // of 0.1 seconds, a share of 0.37 starts at 0.37 seconds, in frame 3. Going through
    // AdvanceAnimTime turns an unusable frame time into 0.
    tile->_animTime =
        gallery::AdvanceAnimTime(0, dt * tile->_vt->GetFrameCount() * engine::Random::Value(), dt,
                                 tile->_vt->GetFrameCount());
    // Matches no frame, so SetAnimFrame sets the first one even when that is frame 0.
    tile->_animFrame = -1;
    tile->SetAnimFrame();
    const auto& texture = tile->_vt->GetTexture();
    const IVec2 size{tile->_vt->GetWidth(), tile->_vt->GetHeight()};
    ui::Sprite sprite{.texture = texture};
    if (tile->formatForFeaturedTopRow) sprite.area = TopRowArea(size, tile->xOffset);
    tile->ShowPicture(std::move(sprite));
  });
}

void GalleryButtonHandler::SetupStaticThumbnail(const Path& path) {
  render::TexturePtr texture = LoadTileTexture(path);
  // A downloaded file that does not decode is handled as a failed download, with the same wait and
  // retry.
  if (!texture) return Failed();
  ui::Sprite sprite{.texture = texture};
  if (formatForFeaturedTopRow) sprite.area = TopRowArea(texture->Size(), xOffset);
  ShowPicture(std::move(sprite));
}

void GalleryButtonHandler::ShowPicture(ui::Sprite sprite) {
  _picture->sprite = std::move(sprite);
  // Undoes the Contain that a blank user icon may have left.
  _picture->fit = ui::Fit::Cover;
  thumbIsLoading = false;
  thumbIsLoaded = true;
  FadeIn();
}

void GalleryButtonHandler::FadeIn() {
  // Update drives the fade from 0; a tile that is not active in the tree gets its full colour at
  // once.
  _fade = Owner().IsActiveInTree() ? 0 : 1;
  _picture->color = {targetColor.r, targetColor.g, targetColor.b, _fade};
}

void GalleryButtonHandler::DestroySprite() {
  if (_vt) _vt->Shutdown();
  _vt = nullptr;
  // The culling may switch off a tile whose look was never built.
  if (!_picture) return;
  _picture->sprite = {};
  _picture->color = Theme::Raised;
}

void GalleryButtonHandler::OnDisable() {
  ButtonHandler::OnDisable();
  thumbIsLoading = thumbIsLoaded = _isEnabled = false;
  // A user without an avatar keeps the icon, as there is no loaded picture to let go.
  if (!isUserButton || !avatarThumb.empty()) DestroySprite();
}

void GalleryButtonHandler::PlaceNewFlag() {
  // Beside the counts where the tile has room for both, and under them where not; counts in the
  // strip under the picture leave the corner to it.
  float below = Theme::Tight;
  // Counts that BuildLook moved into the count strip have another parent and do not compete for
  // the corner.
  if (_counts->IsActiveSelf() && _counts->Parent() == &Owner()) {
    const auto& counts = _counts->Require<ui::Stack>();
    // The three margins lie left of the flag, between the two, and right of the counts. With Tight
    // at 8, say, a tile 200 wide has room for 176, so a flag of 60 and counts of 130 do not fit
    // side by side.
    const float room = ui::RectTransform::Of(Owner()).Width() - 3 * Theme::Tight;
    if (_newFlag->Require<ui::Stack>().PreferredWidth() + counts.PreferredWidth() > room) {
      below += counts.PreferredHeight(counts.PreferredWidth()) + Theme::Tight / 2;
    }
  }
  // A message in the corner leaves it to the flag, which goes under it.
  if (_message && _message->IsActiveSelf()) {
    const ui::RectTransform& tile = ui::RectTransform::Of(Owner());
    const ui::RectTransform& message = ui::RectTransform::Of(*_message);
    const auto& flag = _newFlag->Require<ui::Stack>();
    const Vec2 flagSize{flag.PreferredWidth(), flag.PreferredHeight(flag.PreferredWidth())};
    // From the tile's top left corner, down.
    const float top = (1 - message.AnchorMax().y) * tile.Height();
    const float bottom = (1 - message.AnchorMin().y) * tile.Height();
    const bool across = message.AnchorMin().x * tile.Width() < Theme::Tight + flagSize.x &&
                        message.AnchorMax().x * tile.Width() > Theme::Tight;
    if (across && top < below + flagSize.y && bottom > below) {
      below = bottom + Theme::Tight / 2;
    }
  }
  ui::RectTransform::Of(*_newFlag).Pin(ui::Align::TopLeft, {Theme::Tight, -below});
}

void GalleryButtonHandler::Update() {
  // Placed again on each update while it shows, so it follows changes in the tile's size and the
  // widths of the labels.
  if (_newFlag && _newFlag->IsActiveSelf()) PlaceNewFlag();
  if (_fade < 1 && _picture) {
    // Frames of 0.05 seconds add 0.25 each, so the fade takes four of them; the cap ends it at
    // exactly 1.
    _fade = std::min(1.0f, _fade + engine::Time::Delta() / FadeSeconds);
    _picture->color = {targetColor.r, targetColor.g, targetColor.b, _fade};
  }
  if (!_isEnabled || !thumbIsLoaded || !_vt || !queryItem) return;
  _animTime = gallery::AdvanceAnimTime(_animTime, engine::Time::Delta(), queryItem->AnimThumbDt,
                                       _vt->GetFrameCount());
  SetAnimFrame();
}

void GalleryButtonHandler::SetAnimFrame() {
  const int frame = gallery::AnimFrameAt(_animTime, queryItem->AnimThumbDt, _vt->GetFrameCount());
  // Several updates usually fall within one frame of the thumbnail, and the player is asked for a
  // new frame only when the number changes.
  if (frame == _animFrame) return;
  _animFrame = frame;
  _vt->SetFrame(frame, true);
}

// What a press shows

void GalleryButtonHandler::ShowData(bool state) {
  if (_creator) _creator->Owner().SetActive(state && !username.empty());
  if (!_counts) return;
  // The likes and their icon are left alone; just the eye and the views follow the press.
  for (const char* part : {"Eye", "ViewText"}) _counts->FindDescendant(part)->SetActive(state);
}

void GalleryButtonHandler::SetDataFade(float fade) {
  const float alpha = Clamp01(fade);
  if (_creator) _creator->color.a = alpha;
  if (_counts) {
    // The pill behind them stays.
    for (ui::Graphic* graphic : _counts->GetAllInChildren<ui::Graphic>(engine::Among::All)) {
      // The pill's graphic sits on the counts object itself, so comparing owners tells it from the
      // labels and icons.
      if (&graphic->Owner() != _counts.Get()) graphic->color.a = alpha;
    }
  }
}

// Delete marks

void GalleryButtonHandler::MarkForDelete() {
  if (_picture) _picture->color = MarkedShade;
  // The icon's active state is the mark itself: isMarkedForDelete and IsMarkedSelf read it, and no
  // other flag keeps it.
  if (_deleteMark) _deleteMark->SetActive(true);
}

void GalleryButtonHandler::UnmarkForDelete() {
  if (_picture) _picture->color = {targetColor.r, targetColor.g, targetColor.b, 1};
  if (_deleteMark) _deleteMark->SetActive(false);
}

bool GalleryButtonHandler::isMarkedForDelete() const {
  return _deleteMark && _deleteMark->IsActiveInTree();
}

// Touches

void GalleryButtonHandler::OnClickDown(const ui::PointerEvent& event) {
  _downTime = engine::Time::Now();
  _downPos = event.position;
  dragging = false;
  // Noted at the press, because the mode can change before the release.
  _deleteMode = _gallery && _gallery->deleteMode;
  if (ButtonHost* host = ButtonHost::Current()) host->ClickDown(*this);
}

void GalleryButtonHandler::OnClickUp(const ui::PointerEvent& event) {
  ButtonHost* host = ButtonHost::Current();
  // Delete mode must hold at both the press and the release. If it turns on in between, the
  // release goes to the tap test instead of marking the tile.
  if (!dragging && _deleteMode && _gallery && _gallery->deleteMode) {
    isMarkedForDelete() ? UnmarkForDelete() : MarkForDelete();
    ScreenOf<SceneOpening>().DeleteMarksChanged();
  } else {
    const float travel = glm::length(event.position - _downPos);
    // At a canvas scale of 2 the limit is 50, so a press of 0.2 seconds that moves 30 is a tap; at
    // a scale of 1 it is not. A press held still for 0.5 seconds is neither tap nor drag, and does
    // nothing here.
    const bool tap = !tooltipBecameActive && engine::Time::Now() - _downTime < TapSeconds &&
                     travel < TapTravel * ScreenFrame::GetMainCanvasScale();
    if (tap) {
      ScreenOf<SceneOpening>().NotifyGalleryButtonPressed(*this);
    } else if (dragging && host) {
      host->ClickUp(*this, event);
    }
  }
  // Cleared last, since the tests above read all three; the next press starts clean.
  _deleteMode = dragging = tooltipBecameActive = false;
}

render::TexturePtr LoadAvatarTexture(const Path& path) { return LoadTileTexture(path); }

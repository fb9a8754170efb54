#include "gallery/gallery_grid.h"

#include <cmath>

#include "app/controller/screen_frame.h"
#include "cloud/social/scene_files.h"
#include "core/crash_report.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "scene/model/head_scene.h"
#include "tutorials/tutorial_control.h"

namespace {

/// Pictures wider or taller than this, against their other side, are no thumbnails.
constexpr float MaxAspect = 8;
/// Rows this many screen heights beyond an edge are still active, so that scrolling finds them
/// ready; the band reaches further up, where a fling goes faster.
constexpr float BandBelow = 0.2f;
constexpr float BandAbove = 2 * Script_GalleryNew::ScreenFraction;
/// The share of the screen's height within which a tile counts as seen.
constexpr float VisibleShare = 0.95f;
/// Of the wobble of tiles in delete mode.
constexpr float WobbleSize = 0.007f;
constexpr float WobbleRate = 18;

float CanvasScale(const engine::Object& object) {
  const auto* canvas = object.GetInParents<ui::Canvas>();
  return canvas ? canvas->ScaleFactor() : 1;
}

/// The size that a row's picture has in the grid, or nothing when it has none that can be shown.
/// The height of the strip under a tile's picture that holds its labels, in canvas units: a
/// leader's rank and name, the creator's name and a scene's counts where the gallery shows names,
/// or else the counts alone. The tall tiles of the featured top row have none.
float LabelStrip(const QV::SceneQueryItem& row, const GalleryOptions& options, bool topRow) {
  if (options.leaderboard) return GalleryButtonHandler::BannerHeight;
  if (options.allowMetaButtons && !row.TileMessage.empty()) return 0;
  // The user's own scenes carry their counts and whether they are public there.
  if (options.showCloudIcons && !row.IsUser && !row.SceneId.empty())
    return GalleryButtonHandler::NameStripHeight;
  const bool named = row.IsUser ? !row.Name.empty()
                                : !options.showCloudIcons && !row.SceneId.empty() &&
                                      !options.featured && !options.checkNewFlags;
  // A scene's creator and its counts take a line each.
  if (named && !row.Name.empty()) {
    return row.IsUser ? GalleryButtonHandler::NameStripHeight
                      : 2 * GalleryButtonHandler::NameStripHeight;
  }
  // A scene's counts go under its picture, never over it.
  return !row.IsUser && !row.SceneId.empty() && !topRow ? GalleryButtonHandler::NameStripHeight : 0;
}

std::optional<Vec2> PictureSize(const QV::SceneQueryItem& row, bool topRow) {
  if (row.IsUser) return Vec2(256, 256);
  Vec2 size;
  if (topRow) {
    size.y = std::floor(2.0f * row.ThumbY) - (row.AnimThumbY != 0 ? 1 : 0);
    size.x =
        std::floor(Script_GalleryNew::FeaturedNewAspect * size.y) - (row.AnimThumbX != 0 ? 1 : 0);
  } else {
    // The moving thumbnail's size, less a pixel, fits both it and the still one.
    size.x = static_cast<float>(row.AnimThumbX != 0 ? row.AnimThumbX - 1 : row.ThumbX);
    size.y = static_cast<float>(row.AnimThumbY != 0 ? row.AnimThumbY - 1 : row.ThumbY);
  }
  if (!(size.x > 0 && size.y > 0)) return std::nullopt;
  if (size.x > MaxAspect * size.y || size.y > MaxAspect * size.x) return std::nullopt;
  return size;
}

}  // namespace

void Script_GalleryNew::Wake() { _panel = Owner().Get<Script_Shelf>(); }

// Laying out

void Script_GalleryNew::Initialize(const QV::SceneRows& query, const GalleryOptions& options) {
  CleanupGallery();
  // What the gallery before left behind goes before the new one's pictures come.
  HeadScene::Cleanup(0);
  _galleryExists = true;
  _hasBeenUpdate = false;

  const Vec2 canvas = ui::RectTransform::Of(*Owner().Parent()->Parent()).Size();
  const gallery::GridMetrics metrics{.width = canvas.x,
                                     .rowHeight = std::floor(ScreenFraction * canvas.y),
                                     .gap = Gap,
                                     .firstRowGap = options.featured ? FirstRowGaps : 0};

  // Which rows get tiles, and how large their pictures are.
  std::vector<Vec2> sizes, pictures;
  // The tile is taller than its picture by the strip of labels under it.
  std::vector<float> strips;
  std::vector<bool> topRow;
  std::vector<QV::SceneRow> rows;
  bool firstRowOpen = true;
  float firstRowWidth = 0;
  for (const QV::SceneRow& row : query) {
    if (!row) continue;
    if (options.languageFilter && row->BadLanguage) continue;
    if (options.featured && row->isRotationScene && !firstRowOpen) continue;
    if (options.mashupPending && !row->ImageURL.empty()) continue;
    const bool top = options.featured && row->isRotationScene && firstRowOpen;
    // A scene's tile opens it by its address, which another user may have made up.
    const bool scene = row->TileLink.empty() && !row->IsUser && row->ImageURL.empty();
    if (scene && !row->SceneId.empty() && !CloudSceneFiles::IsSceneId(row->SceneId)) {
      // Another user's own row can hold any id: a warning, and no error of ours to report.
      Log::Warning("Gallery entry with a malformed id: {},{}", row->UserId, row->SceneId);
      continue;
    }
    std::optional<Vec2> size = PictureSize(*row, top);
    if (!size) {
      QV::Report::Error(fmt::format("Gallery entry with size 0: {},{}", row->UserId, row->SceneId));
      continue;
    }
    pictures.push_back(*size);
    strips.push_back(LabelStrip(*row, options, top));
    if (firstRowOpen) {
      firstRowWidth += std::floor(size->x / size->y * metrics.rowHeight);
      firstRowOpen = firstRowWidth <= metrics.width;
    }
    sizes.push_back(*size);
    topRow.push_back(top);
    rows.push_back(row);
  }

  const gallery::GridLayout layout = gallery::LayOutTiles(sizes, metrics, strips);
  BuildRows(layout);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const gallery::TilePlace& place = layout.tiles[i];
    GalleryButtonHandler& tile = CreateTile(rows[i], i, topRow[i], options, *_rows[place.row]);
    tile.width = static_cast<int>(pictures[i].x);
    tile.height = static_cast<int>(pictures[i].y);
    tile.labelStrip = strips[i];
    auto& rect = tile.Transform();
    rect.SetAnchors(ui::Align::TopLeft, ui::Align::TopLeft);
    rect.SetPivot(ui::Align::TopLeft);
    rect.SetSize(place.rect.Size());
    rect.SetAnchoredPosition({place.rect.x, 0});
    _galleryButtons.push_back(engine::Ref(&tile));
  }

  if (noResultsMessage) noResultsMessage->Owner().SetActive(rows.empty());

  // The panel: as high as its rows and the bars over it, starting below the top ones.
  const float contentHeight = layout.height + topOffset + bottomOffset;
  auto& panelRect = _panel->Transform();
  panelRect.SetSize({metrics.width, std::max(contentHeight, canvas.y)});
  _panel->SetStartPos({0, canvas.y, 0});
  _panel->SetOffsets({0, 0});
  _panel->canScrollX = 0;
  _panel->canScrollY = contentHeight > 0.8f * canvas.y ? 1 : 0;
  _panel->_constrainY = true;
  _panel->UpdateControlLimits();
  _panel->ZeroCurrentVelocity();
  _panel->SetPos({});

  if (_cachedPosition) {
    const float position = std::clamp(*std::exchange(_cachedPosition, std::nullopt), canvas.y,
                                      std::max(canvas.y, panelRect.Height() + 150));
    if (!options.mashupPending) {
      _panel->SetPos({0, position - canvas.y, 0});
      _panel->SetMoveToPos(_panel->Owner().LocalPosition());
    }
  }
  // Scrolled down, the masthead has gone up as far as the content has.
  if (mastheadTrans) {
    const float scrolled = _panel->Owner().LocalPosition().y - canvas.y;
    mastheadTrans->SetAnchoredPosition({0, std::clamp(scrolled, 0.0f, mastheadTrans->Height())});
  }
  EnableCulling();
}

void Script_GalleryNew::BuildRows(const gallery::GridLayout& layout) {
  _rowPlaces = layout.rows;
  for (const gallery::RowPlace& place : layout.rows) {
    engine::Object& row = engine::Object::Create("GalleryRow", &Owner());
    auto& rect = ui::RectTransform::Of(row);
    rect.SetAnchors(ui::Align::TopLeft, ui::Align::TopLeft);
    rect.SetPivot(ui::Align::TopLeft);
    rect.SetSize({ui::RectTransform::Of(Owner()).Width(), place.height});
    rect.SetAnchoredPosition({0, place.top - topOffset});
    auto& shelf = row.Add<Script_Shelf>();
    shelf.canScrollX = shelf.canScrollY = 0;
    row.SetActive(false);
    _rows.push_back(engine::Ref(&row));
  }
}

GalleryButtonHandler& Script_GalleryNew::CreateTile(const QV::SceneRow& row, int index, bool topRow,
                                                    const GalleryOptions& options,
                                                    engine::Object& parent) {
  // In its inactive row it does not wake, and builds its look only when the row comes near.
  engine::Object& object = engine::Object::Create(fmt::format("GalleryButton{}", index), &parent);
  auto& tile = object.Add<GalleryButtonHandler>();
  tile.SetGallery(*this);
  tile.queryItem = row;
  tile.username = row->Name;
  tile.sceneId = row->SceneId;
  tile.userId = row->UserId;
  tile.modTimeUTC = row->ModTimeUTC;
  tile.thumbnailURL = row->ThumbURL;
  tile.avatarThumb = row->AvatarThumb;
  tile.imageURL = row->ImageURL;
  tile.isShared = row->Shared;
  tile.isUserButton = row->IsUser;
  tile.listIndex = index;
  tile.showViews = !row->SceneId.empty();
  tile.showSharedIcon = row->Shared && options.showCloudIcons && !row->SceneId.empty();
  tile.showCreator = !options.showCloudIcons && !row->SceneId.empty();
  tile.formatForFeaturedTopRow = topRow;
  if (options.featured || options.checkNewFlags) tile.showCreator = tile.showViews = false;
  if (topRow && !featuredTrayColors.empty()) {
    const int place = colorOffset >= 0 ? colorOffset + index : row->RotPos;
    const int count = static_cast<int>(featuredTrayColors.size());
    tile.targetColor = featuredTrayColors[((place % count) + count) % count];
  }
  Decorate(tile, *row, options);
  return tile;
}

void Script_GalleryNew::Decorate(GalleryButtonHandler& tile, const QV::SceneQueryItem& row,
                                 const GalleryOptions& options) {
  if (options.displayPips && row.ViewedSet) tile.showNewFlag = !row.Viewed;
  if (options.checkNewFlags && isNew) tile.showNewFlag = isNew(row);
  if (row.IsUser) {
    tile.showCreator = !row.Name.empty();
    if (tile.showCreator) tile.username = Localizer::LocalizeString("user") + " " + row.Name;
    // Its word points at the first tile, once the new tiles have taken the place of the old.
    if (auto* tutorials = FindScreen<TutorialControl>()) {
      QV::LambdaDelay::Frames(1, [tutorials = engine::Ref(tutorials)] {
        if (tutorials) tutorials->RunTutorialOnce("foundUser");
      });
    }
  }
  if (options.leaderboard) {
    tile.isLeaderboard = true;
    tile.showViews = true;
  }
  if (options.allowMetaButtons || options.leaderboard) {
    if (const auto color = gallery::ParseHtmlColor(row.TileColor)) tile.targetColor = *color;
    tile.xOffset = std::isfinite(row.XOffset) ? row.XOffset : 0;
    if (!row.TileMessage.empty()) {
      tile.showCreator = tile.showSharedIcon = tile.showViews = false;
      tile.tagText = row.TileMessage;
      // The backend names its own lists in English; the app has words of its own for them.
      if (const std::string key =
              row.TileLink.substr(std::min<std::size_t>(1, row.TileLink.size()));
          row.TileLink.starts_with('$') && Localizer::HasLocalization(key)) {
        tile.tagText = Localizer::LocalizeString(key);
      }
      tile.tileStyle = row.TileStyle;
    }
  }
  tile.buttonLink = row.TileLink;
}

// Taking it down

void Script_GalleryNew::CleanupGallery(GalleryButtonHandler* currentButton) {
  // A tile kept for a scene before goes now, or nothing would ever take it away.
  if (_keptButton && _keptButton.Get() != currentButton) _keptButton->Owner().Destroy();
  _keptButton = currentButton;
  if (currentButton) {
    currentButton->Owner().SetActive(false);
    currentButton->Owner().SetParent(&Owner(), engine::Keep::LocalPlacement);
  }
  for (const auto& tile : _galleryButtons) {
    if (tile && tile.Get() != currentButton) tile->Owner().Destroy();
  }
  _queuedButtons.clear();
  _loadingButtons.clear();
  _disabledWhileLoadingButtons.clear();
  for (const auto& row : _rows) {
    if (row) row->Destroy();
  }
  _rows.clear();
  _rowPlaces.clear();
  _galleryButtons.clear();
  if (std::exchange(_galleryExists, false)) CloudSceneFiles::PruneSceneThumbCache();
}

// Each frame

void Script_GalleryNew::DoUpdate() {
  if (!_galleryExists) return;
  EnableCulling();
  if (deleteMode) {
    const float t = engine::Time::Fixed();
    for (const auto& tile : _galleryButtons) {
      const float s =
          tile->galleryScale.x +
          WobbleSize * std::cos(tile->listIndex * std::numbers::pi_v<float> + t * WobbleRate);
      tile->Owner().SetLocalScale({s, s, 1});
    }
  }
  FollowWithMasthead();
}

void Script_GalleryNew::FollowWithMasthead() {
  const float y = _panel->Owner().Position().y;
  if (_hasBeenUpdate && mastheadTrans) {
    // It goes up with the content, and comes back as soon as the content comes down.
    const float scale = CanvasScale(Owner());
    const Vec2 at = mastheadTrans->AnchoredPosition();
    const float height = mastheadTrans->Height();
    mastheadTrans->SetAnchoredPosition(
        {at.x, std::clamp((y - _galleryLastYPos) / scale + at.y, 0.0f, height)});
  }
  _hasBeenUpdate = true;
  _galleryLastYPos = y;
}

void Script_GalleryNew::EnableCulling() {
  if (!_galleryExists) return;
  // Left set when culling fails part-way, so that the logs go up once the app loses focus.
  QV::CrashReport::SetCrashKey("Gallery_Culling");
  const float half = engine::Screen::Height() / 2.0f;
  const float scale = CanvasScale(Owner());
  for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
    engine::Object& row = *_rows[i];
    const float top = row.Position().y;
    const float bottom = top - _rowPlaces[i].height * scale;
    const bool in = bottom < half * (1 + BandAbove) && top > -half * (1 + BandBelow);
    if (in != row.IsActiveSelf()) {
      SetRowActive(i, in);
    } else if (in) {
      // A picture that failed is tried again once its wait is over.
      for (int t = 0; t < _rowPlaces[i].tileCount; ++t) {
        GalleryButtonHandler* tile = _galleryButtons[_rowPlaces[i].firstTile + t].Get();
        if (tile->HadLoadError && !_loadingButtons.contains(tile)) {
          tile->HadLoadError = false;
          _queuedButtons.insert(tile);
          _disabledWhileLoadingButtons.erase(tile);
        }
      }
    }
  }
  StartOneLoad();
  CountViews();
  QV::CrashReport::ClearCrashKey();
}

void Script_GalleryNew::SetRowActive(int index, bool active) {
  _rows[index]->SetActive(active);
  const gallery::RowPlace& place = _rowPlaces[index];
  for (int t = 0; t < place.tileCount; ++t) {
    GalleryButtonHandler* tile = _galleryButtons[place.firstTile + t].Get();
    const bool loading = _loadingButtons.contains(tile);
    if (active && !loading) {
      _queuedButtons.insert(tile);
      _disabledWhileLoadingButtons.erase(tile);
    } else if (active) {
      if (_disabledWhileLoadingButtons.erase(tile)) _queuedButtons.insert(tile);
    } else if (loading) {
      _disabledWhileLoadingButtons.insert(tile);
    } else {
      _queuedButtons.erase(tile);
      _disabledWhileLoadingButtons.erase(tile);
    }
  }
}

void Script_GalleryNew::StartOneLoad() {
  if (static_cast<int>(_loadingButtons.size()) >= MaxLoadingButtons) return;
  GalleryButtonHandler* best = nullptr;
  Vec3 bestAt;
  for (auto it = _queuedButtons.begin(); it != _queuedButtons.end();) {
    if (_loadingButtons.contains(*it)) {
      ++it;
      continue;
    }
    _disabledWhileLoadingButtons.erase(*it);
    // The top-most first, and of two at one height the left one.
    const Vec3 at = (*it)->Owner().Position();
    if (!best || at.y > bestAt.y || (at.y == bestAt.y && at.x < bestAt.x)) {
      best = *it;
      bestAt = at;
    }
    ++it;
  }
  if (!best) return;
  _queuedButtons.erase(best);
  best->Enable(_loadingButtons);
}

void Script_GalleryNew::CountViews() {
  if (!onViewed) return;
  const float dt = engine::Time::Delta();
  const float threshold = viewTimeThreshold;
  for (int r = 0; r < static_cast<int>(_rows.size()); ++r) {
    if (!_rows[r]->IsActiveSelf()) continue;
    for (int t = 0; t < _rowPlaces[r].tileCount; ++t) {
      const int i = _rowPlaces[r].firstTile + t;
      GalleryButtonHandler& tile = *_galleryButtons[i];
      if (!tile.IsEnabled() || !CheckVisibilityOfButton(i)) continue;
      const float before = tile.timeViewed;
      tile.timeViewed += dt;
      // Once a layout, and only for scenes.
      if (before < threshold && tile.timeViewed >= threshold && !tile.sceneId.empty() &&
          tile.buttonLink.empty() && tile.queryItem) {
        onViewed(*tile.queryItem);
      }
    }
  }
}

bool Script_GalleryNew::CheckVisibilityOfButton(int buttonNum) const {
  if (buttonNum < 0 || buttonNum >= static_cast<int>(_galleryButtons.size())) return false;
  const auto& tile = _galleryButtons[buttonNum];
  if (!tile || !tile->Owner().Parent() || !tile->Owner().Parent()->Get<Script_Shelf>())
    return false;
  const auto corners = tile->Transform().WorldCorners();
  const float limit = engine::Screen::Height() * 0.5f * VisibleShare;
  return corners[0].y > -limit && corners[1].y < limit;
}

// Scrolling

void Script_GalleryNew::SetGalleryPosition(float pos) {
  if (!_panel) return;
  ZeroGalleryVelocity();
  _cachedPosition = pos;
}

float Script_GalleryNew::getGalleryPosition() const {
  return _panel && _galleryExists ? _panel->Owner().LocalPosition().y : -1;
}

float Script_GalleryNew::GetGalleryScrollSpeed() const {
  return _panel ? _panel->GetCurrentVelocity().y : 0;
}

void Script_GalleryNew::ZeroGalleryVelocity() {
  if (_panel) _panel->ZeroCurrentVelocity();
}

// Delete mode

void Script_GalleryNew::SetDeleteMode(bool mode) {
  if (mode && _galleryButtons.empty()) return;
  deleteMode = mode;
  for (const auto& tile : _galleryButtons) {
    if (mode) {
      tile->galleryScale = tile->Owner().LocalScale();
    } else {
      tile->Owner().SetLocalScale(Vec3(1));
      tile->UnmarkForDelete();
    }
  }
  if (mastheadTrans) mastheadTrans->Owner().SetActive(!mode);
}

bool Script_GalleryNew::GetAnyButtonsMarkedForDelete() const {
  return std::ranges::any_of(_galleryButtons,
                             [](const auto& tile) { return tile->isMarkedForDelete(); });
}

std::vector<engine::Ref<GalleryButtonHandler>> Script_GalleryNew::MarkedForDelete(
    bool onScreenOnly) const {
  std::vector<engine::Ref<GalleryButtonHandler>> marked;
  for (const auto& tile : _galleryButtons) {
    if (onScreenOnly ? tile->isMarkedForDelete() : tile->IsMarkedSelf()) marked.push_back(tile);
  }
  return marked;
}

void Script_GalleryNew::ClearDeleteMarks() {
  for (const auto& tile : _galleryButtons) {
    tile->Owner().SetLocalScale(Vec3(1));
    tile->UnmarkForDelete();
  }
}

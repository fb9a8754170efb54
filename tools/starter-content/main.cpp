// starter-content SCRATCH [STRIPS]: makes the content of a new gallery from assets/starter.toml and
// assets/animations, with the app's own heads, into starter/ of the asset folder (the form is in
// backend/starter_content.h). SCRATCH takes the place of a user's data. STRIPS, when given, gets a
// strip of frames of each scene's loop, to look at.
#include <algorithm>

#include <toml++/toml.h>

#include "backend/starter_content.h"
#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "core/checksum.h"
#include "core/core_services.h"
#include "core/image_store.h"
#include "core/json_text.h"
#include "core/search_tag.h"
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "scene/model/scene_hooks.h"
#include "tools/head-sheet/caption_studio.h"
#include "tools/head-sheet/contact_sheet.h"
#include "tools/keyframes/keyframes.h"
#include "tuning/record/tunables.h"

namespace {

constexpr int PhotoQuality = 92;
constexpr int StripFrames = 8;
constexpr int StripSide = 240;

// Captions sit low on the photo, which is 2 high from -1 to 1, and are sized in the studio's
// pixels.
constexpr float CaptionMargin = 0.05f, TwoLines = 1.75f;
constexpr float CaptionHeight = 120;
constexpr float CaptionWidthPerLetter = 44, CaptionLeastWidth = 300, CaptionWidthOfPhoto = 0.9f;
/// The first row of the featured gallery shows the middle of a scene, half as wide as it is high.
constexpr float FeaturedRowAspect = 0.5f;

Path OutputFolder() { return AssetPath("starter"); }

struct SceneSource {
  std::string name, author, photo, caption;
  Rect crop;  ///< Parts of the photo, from its top left.
  std::vector<std::string> tags, picks;
};

struct Sources {
  std::map<std::string, std::string> accounts;  ///< Names by key.
  std::vector<SceneSource> scenes;
};

std::string Required(const toml::table& table, std::string_view key, std::string_view what) {
  const auto value = table[key].value<std::string>();
  if (!value) throw std::runtime_error(fmt::format("A {} lacks its {}", what, key));
  return *value;
}

std::vector<std::string> Words(const toml::table& table, std::string_view key) {
  std::vector<std::string> words;
  if (const toml::array* list = table[key].as_array()) {
    for (const toml::node& word : *list) words.push_back(word.value<std::string>().value());
  }
  return words;
}

/// The tables of an array of tables, such as [[scene]].
std::vector<const toml::table*> Tables(const toml::table& document, std::string_view key) {
  std::vector<const toml::table*> tables;
  if (const toml::array* list = document[key].as_array()) {
    for (const toml::node& node : *list) tables.push_back(node.as_table());
  }
  if (tables.empty() || std::ranges::count(tables, nullptr)) {
    throw std::runtime_error(fmt::format("The sources need [[{}]] tables", key));
  }
  return tables;
}

Sources ReadSources(const Path& file) {
  const toml::table document = toml::parse_file(file.string());
  Sources sources;
  for (const toml::table* account : Tables(document, "account")) {
    sources.accounts[Required(*account, "key", "account")] = Required(*account, "name", "account");
  }
  for (const toml::table* table : Tables(document, "scene")) {
    const toml::table& scene = *table;
    SceneSource source{.name = Required(scene, "name", "scene"),
                       .author = Required(scene, "author", "scene"),
                       .photo = Required(scene, "photo", "scene"),
                       .caption = Required(scene, "caption", "scene"),
                       .tags = Words(scene, "tags"),
                       .picks = Words(scene, "picks")};
    const toml::array* crop = scene["crop"].as_array();
    if (!crop || crop->size() != 4) throw std::runtime_error(source.name + " needs a crop of 4");
    const auto part = [&](std::size_t i) {
      return static_cast<float>(*(*crop)[i].value<double>());
    };
    source.crop = {part(0), part(1), part(2), part(3)};
    if (!sources.accounts.contains(source.author)) {
      throw std::runtime_error(source.name + " has an author who has no account");
    }
    sources.scenes.push_back(std::move(source));
  }
  return sources;
}

/// The same account in every build: region, colon and a UUID of version 4's form.
std::string UserIdOf(const std::string& key) {
  const std::string digits = QV::Storage::ChecksumAsciiString("starter account " + key, true);
  return fmt::format("us-east-1:{}-{}-4{}-8{}-{}", digits.substr(0, 8), digits.substr(8, 4),
                     digits.substr(13, 3), digits.substr(17, 3), digits.substr(20, 12));
}

/// The part of the photo that `crop` gives, as the JPEG that a user would pick.
QV::ImageStore::ImageBytes CroppedPhoto(const Path& file, const Rect& crop) {
  const std::optional<Picture> photo = media::LoadPicture(file);
  if (!photo) throw std::runtime_error("Cannot read " + file.string());
  const int left = std::lround(crop.x * photo->width),
            width = std::lround(crop.width * photo->width);
  const int top = std::lround(crop.y * photo->height);
  const int height = std::lround(crop.height * photo->height);
  if (left < 0 || top < 0 || width < 64 || height < 64 || left + width > photo->width ||
      top + height > photo->height) {
    throw std::runtime_error("A crop leaves " + file.string());
  }
  Picture part(width, height);
  for (int y = 0; y < height; ++y) {  // Rows count from the bottom.
    const auto row = photo->Row(photo->height - top - height + y).subspan(left, width);
    std::ranges::copy(row, part.Row(y).begin());
  }
  return std::make_shared<const Bytes>(media::EncodeJpeg(part, PhotoQuality));
}

class Maker {
 public:
  explicit Maker(std::optional<Path> strips) : _strips(std::move(strips)) {
    for (const auto& handle : _studio.Controls().ControlHandles) _handles.push_back(handle.name);
  }

  void Make(const Sources& sources) {
    std::filesystem::remove_all(OutputFolder());
    std::filesystem::create_directories(OutputFolder() / "scenes");
    std::filesystem::create_directories(OutputFolder() / "photos");
    backend::StarterContent content;
    for (const auto& [key, name] : sources.accounts) AddAccount(key, name, content);
    for (const SceneSource& source : sources.scenes) {
      const QV::VelvaneScene scene = MakeScene(source, sources.accounts.at(source.author));
      for (const std::string& list : source.picks) {
        const auto position = std::ranges::count(content.Picks, list, &backend::StarterPick::List);
        content.Picks.push_back({list, static_cast<int>(position), scene.UserId, scene.SceneId});
      }
      content.Scenes.push_back(scene);
      ++Account(scene.UserId, content).Scenes;
    }
    QV::Storage::SaveJsonFile(content, OutputFolder() / backend::StarterContent::FileName, true);
  }

 private:
  static void AddAccount(const std::string& key, const std::string& name,
                         backend::StarterContent& content) {
    const std::string id = UserIdOf(key);
    content.Accounts.push_back({.Id = id, .Name = name});
    content.Profiles.push_back({.Id = id, .Name = name, .FirstApp = "Quorvel"});
  }

  static QV::VelvaneUser& Account(const std::string& id, backend::StarterContent& content) {
    return *std::ranges::find(content.Accounts, id, &QV::VelvaneUser::Id);
  }

  QV::VelvaneScene MakeScene(const SceneSource& source, const std::string& authorName) {
    const Keyframes animation = Keyframes::Load(AssetPath("animations/" + source.name + ".keys"));
    HeadScene& scene = _studio.Scene();
    if (!scene.CreateFromImageBytes(CroppedPhoto(AssetPath(source.photo), source.crop), true,
                                    source.photo)) {
      throw std::runtime_error(source.photo + " is no usable photo");
    }
    const ControlTracks tracks = animation.Bake(_handles, scene.GetLoopFrequency());
    scene.SetLoopLengthFromCount(static_cast<int>(tracks.front().animTrack.size()));
    _studio.CreateHeads();
    // Each photo shows one face, and the finder must see it and nothing else.
    if (scene.GetCharCount() != 1) {
      throw std::runtime_error(fmt::format("{} faces in {}", scene.GetCharCount(), source.name));
    }
    for (const auto& head : scene.GetCharList()) head->AssignControlTracks(tracks);
    _studio.Playback().SetScene(scene, false);

    scene.SetShareTag1(!source.tags.empty() ? source.tags[0] : HeadScene::OptionalText());
    scene.SetShareTag2(source.tags.size() > 1 ? source.tags[1] : HeadScene::OptionalText());
    AddCaption(source.caption, scene.GetAnimationLoopLength(),
               std::ranges::find(source.picks, "featured") != source.picks.end());
    const std::string userId = UserIdOf(source.author);
    SceneHooks::Current().identityId = [userId] { return std::optional(userId); };
    scene.UpdateCreator();
    scene.Save();
    if (_strips) WriteStrip(source.name);
    return Publish(scene, userId, authorName);
  }

  /// Across most of the photo's width at most, or of the middle that the featured gallery's first
  /// row shows; one that is longer takes two lines.
  void AddCaption(const std::string& text, float seconds, bool featured) {
    HeadScene& scene = _studio.Scene();
    const float aspect = scene.GetImageAspect();
    const float photoWidth = std::abs(_studio.ConvertPoint_HeadToUISpace({2 * aspect, 0, 0}).x);
    const float seen =
        featured ? std::min(photoWidth, FeaturedRowAspect * photoWidth / aspect) : photoWidth;
    const float room = CaptionWidthOfPhoto * seen;
    const float letters = CaptionWidthPerLetter * text.size();
    const Vec2 size =
        letters <= room ? Vec2(std::min(std::max(CaptionLeastWidth, letters), room), CaptionHeight)
                        : Vec2(room, TwoLines * CaptionHeight);
    _studio.ClearCaptions();
    Script_TextBoxMover& box = _studio.AddCaption(text, {}, size);

    // Where the box lies on the photo, in head space, at the scale at which it shows.
    const Vec3 shown = Vec3(size, 0) * box.Box().Owner().WorldScale().x;
    const Vec2 extent = Vec2(_studio.ConvertPoint_UIToHeadSpace(shown));
    const Vec2 position{0, -1 + CaptionMargin + extent.y / 2};
    box.SetPosition(position);
    box.SetTimes({0, seconds});

    // The studio stores the size of the box before its text scale, as a point converted at the
    // photo's first framing on the screen; it draws the box that much larger again.
    const Vec2 screen(engine::Screen::Size());
    const float framing = std::max(aspect / (screen.x / screen.y), 1.0f);
    const Vec2 stored = extent * framing / Script_TextBoxResizer::globalTextScale;
    scene.DeleteTexts();
    scene.CreateText({.text = text,
                      .position = position,
                      .size = stored,
                      .originalSize = stored,
                      .originalPos = position,
                      .times = box.GetTimes(),
                      .scale = Vec2(Script_TextBoxResizer::globalTextScale),
                      .originalAspect = aspect});
  }

  /// Copies the files as the app uploads them, and gives the row that it writes for a new scene.
  static QV::VelvaneScene Publish(const HeadScene& scene, const std::string& userId,
                                  const std::string& authorName) {
    const std::string& checksum = scene.GetBGImageChecksum();
    const Path scenes = OutputFolder() / "scenes", photos = OutputFolder() / "photos";
    std::filesystem::copy_file(scene.GetScenePath(), scenes / (scene.GetGuid() + ".wsc"));
    std::filesystem::copy_file(scene.GetSceneThumbPath(), scenes / (scene.GetGuid() + ".jpg"));
    std::filesystem::copy_file(scene.GetSceneAnimThumbPath(), scenes / (scene.GetGuid() + ".vt"));
    const VelvaneTunables tunables;
    const Path photo = photos / (checksum + ".jpg"), thumb = photos / (checksum + "-t.jpg");
    if (!exists(photo)) {
      std::filesystem::copy_file(QV::ImageStore::GetImagePath(checksum), photo);
      if (!QV::ImageStore::CreateThumb(checksum, thumb, tunables.SceneThumbHeight,
                                       tunables.ThumbnailJpgQuality)) {
        throw std::runtime_error("Cannot make the small copy of a photo");
      }
    }

    QV::VelvaneScene row{
        .UserId = userId,
        .SceneId = scene.GetGuid(),
        .Name = authorName,
        .ThumbSize = QV::AwsUtils::BuildThumbString(
            {scene.GetThumbX(), scene.GetThumbY(), QV::AwsUtils::AnimThumbFormat,
             scene.GetAnimThumbX(), scene.GetAnimThumbY(), scene.GetAnimThumbDt()}),
        .ImageId = checksum,
        .Tag1 = QV::AwsUtils::PrepTag(scene.GetShareTag1(), false).value_or(""),
        .Tag2 = QV::AwsUtils::PrepTag(scene.GetShareTag2(), false).value_or("")};
    row.Rank = QV::AwsUtils::ComputeRank({}, tunables, false);
    row.RankCat = QV::AwsUtils::GetRankCat(0, row.Rank, tunables);
    return row;
  }

  void WriteStrip(const std::string& name) {
    HeadScene& scene = _studio.Scene();
    const float seconds = scene.GetAnimationLoopLength();
    std::vector<SheetTile> tiles;
    _studio.Playback().host.idles = [] { return false; };
    for (int frame = 0; frame < StripFrames; ++frame) {
      const float time = seconds * frame / StripFrames;
      _studio.SetAnimCurrentTime(time, 0, false, true, false);
      tiles.push_back({fmt::format("{:.2f} s", time), _studio.DrawCloseUp(0, StripSide)});
    }
    _studio.Playback().host.idles = [] { return true; };
    media::SavePng(ContactSheet(tiles), *_strips / (name + ".png"));
  }

  const std::optional<Path> _strips;
  CaptionStudio _studio;
  std::vector<std::string> _handles;
};

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2 && argc != 3)
    throw std::invalid_argument("The form is: starter-content SCRATCH [STRIPS]");
  Log::SetConsole(Log::Console::Problems);
  const host::Profile profile(host::Folders::Inside(argv[1]));
  engine::World world;
  const QV::CoreServices services;
  std::optional<Path> strips;
  if (argc == 3) std::filesystem::create_directories(strips.emplace(argv[2]));
  Maker(strips).Make(ReadSources(AssetPath("starter.toml")));
} catch (const std::exception& error) {
  fmt::print(stderr, "starter-content: {}\n", error.what());
  return 1;
}

// head-sheet: shows what the app makes of the faces in a photo.
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <CLI/CLI.hpp>
#include <fmt/ranges.h>

#include "animation/playback/mocap_controls.h"
#include "core/core_services.h"
#include "platform/base/files.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "tools/head-sheet/contact_sheet.h"
#include "tools/head-sheet/head_stage.h"

namespace {

// ContactSheet lays a full page out as 4 by 4.
constexpr int TilesPerPage = 16;

// Filled in by the command line. An empty `poses` means the standard ones, and no `face` means the
// largest.
struct Options {
  Path photo;
  Path folder;
  std::vector<std::string> poses;
  std::optional<int> face;
  int side = 600;
  bool shapes = false;
  bool handles = false;
  bool capture = false;
  bool emoji = false;
  bool telling = false;
};

/// Keeps the run's caches away from the user's own data.
class ScratchFolder {
 public:
  // mkdtemp replaces the six X's inside `_name` itself, so from here on `_name` is the folder that
  // was really made.
  ScratchFolder() {
    if (!mkdtemp(_name.data())) throw std::system_error(errno, std::generic_category(), _name);
  }
  ~ScratchFolder() {
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(_name, ignored);
  }
  Path Root() const { return _name; }

 private:
  std::string _name = std::filesystem::temp_directory_path() / "head-sheet-XXXXXX";
};

// One run over one photo: the constructor brings up the engine, fits the heads and picks the face
// for the close-ups. Each Write method then strikes its own poses on the shared stage and saves
// pictures to the output folder. It keeps a reference to the options, which must outlive it.
class Session {
 public:
  explicit Session(const Options& options) : _options(options) {
    _stage.Open(options.photo);
    const int count = _stage.Scene().GetCharCount();
    // This has to precede LargestFace, which needs at least one head. `value_or` evaluates its
    // argument even when a face was given.
    if (count == 0) throw std::runtime_error("No face was found in " + options.photo.string());
    _face = options.face.value_or(LargestFace());
    // The command line refuses negative numbers, but the upper end is known only now: with three
    // faces, 0 to 2 are allowed.
    if (_face >= count) throw std::runtime_error(fmt::format("The faces are 0 to {}", count - 1));
  }

  /// A picture of each pose, and their close-ups after that of the photo itself.
  void WritePoses(std::span<const Pose> poses) {
    std::vector tiles{CloseUp("photo", false)};
    for (const Pose& pose : poses) {
      // The name becomes part of a path in the output folder, so it is checked before anything is
      // drawn for this pose. Pictures of earlier poses have been saved by then.
      if (!IsPlainFileName(pose.name))
        throw std::invalid_argument("No file can be called " + pose.name);
      _stage.Strike(pose);
      Save(_stage.Draw(), pose.name);
      tiles.push_back(CloseUp(pose.name));
    }
    Save(ContactSheet(tiles), "sheet");
  }

  // Shape 0 is left out. The label carries the number as well as the name, so a tile can be traced
  // back to its index.
  void WriteShapes() {
    const HeadSet& headSet = Character::GetHeadset();
    std::vector<SheetTile> tiles;
    for (int shape = 1; shape < headSet.GetBlendshapeCount(); ++shape) {
      _stage.ShowShape(shape);
      tiles.push_back(CloseUp(fmt::format("{} {}", shape, headSet.GetBlendShapeName(shape))));
    }
    SavePages(tiles, "shapes");
  }

  // HandleExtremes moves one handle along one axis per pose, so each tile shows a single movement.
  void WriteHandles() {
    std::vector<SheetTile> tiles;
    for (const Pose& pose : HandleExtremes(_stage.Controls())) {
      _stage.Strike(pose);
      tiles.push_back(CloseUp(pose.name));
    }
    SavePages(tiles, "handles");
  }

  /// Each face-capture shape alone at full weight, mapped as a performance maps it but without
  /// learning the performer's rest.
  void WriteCapture() {
    MocapControls* mocap = Character::GetHeadset().GetMocapControls();
    if (!mocap) throw std::runtime_error("The head set has no face-capture controls");
    mocap->SetAdaptEnabled(false);
    // Long enough for the smoothed tongue to come all the way out.
    _world.Step(1);
    // ApplyBlendShapes leaves its result in the `vPos` of these handles. This is a reference, so
    // each round of the loop reads the new positions.
    const auto& handles = _stage.Controls().ControlHandles;
    // A pose without settings clears the tracks, and gives the tile to compare the others with.
    _stage.Strike({"rest", {}});
    std::vector tiles{CloseUp("rest")};
    for (int shape = 0; shape < MocapControls::ShapeCount; ++shape) {
      // A new vector of zeros each time, so that the shape before does not linger. The shapes lie
      // behind the first TrackerSlots entries, which stay 0.
      std::vector<float> coeffs(MocapControls::CoeffCount);
      coeffs[MocapControls::TrackerSlots + shape] = 1;
      mocap->SetCurrentCoeffs(coeffs);
      mocap->ProcessCoeffs(true);
      mocap->ApplyBlendShapes();
      Pose pose{std::string(MocapControls::_appleBlendShapes[shape]), {}};
      for (const auto& handle : handles) {
        // Handles at zero can be left out, since Strike clears the tracks before it writes. The
        // result goes through Strike like any other pose, and so reaches every head.
        if (handle.vPos != Vec2(0)) pose.settings.push_back({handle.name, handle.vPos});
      }
      _stage.Strike(pose);
      tiles.push_back(CloseUp(pose.name));
    }
    SavePages(tiles, "capture");
  }

  /// Each emoji at its peak.
  void WriteEmoji() {
    std::vector<SheetTile> tiles;
    for (const Pose& pose : EmojiPeaks()) {
      _stage.Strike(pose);
      tiles.push_back(CloseUp(pose.name));
    }
    SavePages(tiles, "emoji");
  }

  /// The poses that show the mouth and the lids, each at the photo's size and together on one page.
  void WriteTelling() {
    std::vector tiles{CloseUp("photo", false)};
    for (const Pose& pose : TellingPoses()) {
      _stage.Strike(pose);
      std::string file = pose.name;
      // The pose \"emoji kiss\" is saved as emoji_kiss.png, while its label keeps the space.
      std::ranges::replace(file, ' ', '_');
      Save(_stage.Draw(), file);
      tiles.push_back(CloseUp(pose.name));
    }
    Save(ContactSheet(tiles), "telling");
  }

  // Writes a JSON array with one line per face, each a list of [x, y] in pixels of the scene's
  // texture.
  void WriteLandmarks() const {
    const Vec2 size = _stage.Scene().GetTextureSize();
    std::vector<std::string> faces;
    for (const auto& head : _stage.Scene().GetCharList()) {
      std::vector<std::string> points;
      for (const Vec2& point :
           std::span(head->Landmarks).first(QV::Facetrack::DlibOriginalLandmarkCount)) {
        // Landmarks run from 0 to 1 with y upwards, whereas the file counts y from the top. In a
        // picture of 1000 by 800, the point (0.25, 0.75) becomes [250.00, 200.00].
        points.push_back(fmt::format("[{:.2f}, {:.2f}]", point.x * size.x, (1 - point.y) * size.y));
      }
      faces.push_back(fmt::format("  [{}]", fmt::join(points, ", ")));
    }
    ReplaceFile(_options.folder / "landmarks.json",
                AsBytes(fmt::format("[\n{}\n]\n", fmt::join(faces, ",\n"))));
  }

 private:
  // Compares the heights of the landmark bounds and returns the index, not the height. On a tie
  // the first wins: 80, 120, 120 gives 1. There must be at least one head.
  int LargestFace() const {
    const HeadScene& scene = _stage.Scene();
    return std::ranges::max(std::views::iota(0, scene.GetCharCount()), {}, [&](int head) {
      return scene.GetCharLandmarkWorldBounds(head).height;
    });
  }

  // With `heads` false the bare photo is shown. Visibility is always put back on after the shot,
  // because the whole-scene pictures that follow rely on it.
  SheetTile CloseUp(std::string label, bool heads = true) {
    _stage.Scene().SetCharacterVisibility(heads);
    SheetTile tile{std::move(label), _stage.DrawCloseUp(_face, _options.side)};
    _stage.Scene().SetCharacterVisibility(true);
    return tile;
  }

  void Save(const Picture& picture, const std::string& name) const {
    media::SavePng(picture, _options.folder / (name + ".png"));
  }

  // Cuts the tiles into pages numbered from 1: 40 tiles named \"shapes\" become shapes-1.png and
  // shapes-2.png with 16 each, and shapes-3.png with 8. No tiles give no file.
  void SavePages(std::span<const SheetTile> tiles, std::string_view name) const {
    for (int page = 1; !tiles.empty(); ++page) {
      const std::size_t count = std::min<std::size_t>(tiles.size(), TilesPerPage);
      Save(ContactSheet(tiles.first(count)), fmt::format("{}-{}", name, page));
      tiles = tiles.subspan(count);
    }
  }

  const Options& _options;
  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse: the folder exists before the profile that points into it and is deleted last, and the
  // stage goes before the world and the services it uses.
  ScratchFolder _scratch;
  host::Profile _profile{host::Folders::Inside(_scratch.Root())};
  engine::World _world;
  QV::CoreServices _services;
  HeadStage _stage;
  int _face = 0;
};

void Run(const Options& options) {
  std::vector<Pose> poses;
  // Parsed before the session starts, so that a malformed pose ends the run before the engine is
  // up and a photo is fitted.
  std::ranges::transform(options.poses, std::back_inserter(poses), ParsePose);

  Session session(options);
  // The landmarks do not depend on a pose, so they are written even if a later pose names an
  // unknown handle.
  session.WriteLandmarks();
  session.WritePoses(poses.empty() ? StandardPoses() : poses);
  if (options.shapes) session.WriteShapes();
  if (options.handles) session.WriteHandles();
  if (options.capture) session.WriteCapture();
  if (options.emoji) session.WriteEmoji();
  if (options.telling) session.WriteTelling();
}

}  // namespace

// The try block is the whole body of main, so whatever standard exception a run throws ends as one
// line on stderr and exit code 1. By then the session's destructors have removed the scratch
// folder.
int main(int argc, char** argv) try {
  Options options;
  CLI::App app("Fits a head to every face in a photo and draws the heads in a set of poses.");
  app.add_option("PHOTO", options.photo, "A JPEG or PNG file")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("OUTDIR", options.folder,
                 "Gets a picture of each pose, sheet.png and landmarks.json")
      ->required();
  // Each --pose takes exactly one value. Otherwise an option that fills a vector would also
  // swallow PHOTO and OUTDIR when they come after it.
  app.add_option("--pose", options.poses, "In place of the standard poses; may be repeated")
      ->type_name("NAME=HANDLE:X,Y+...")
      ->allow_extra_args(false);
  // Only the sign can be checked here; Session compares the number with the faces it finds.
  app.add_option("--face", options.face,
                 "The face of the close-ups, from 0; by default the largest")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--size", options.side, "The side of a close-up in pixels")
      ->check(CLI::Range(64, 2048))
      ->capture_default_str();
  app.add_flag("--shapes", options.shapes, "Also close-ups of every blend shape");
  app.add_flag("--handles", options.handles,
               "Also close-ups of every visible handle at its extremes");
  app.add_flag("--capture", options.capture,
               "Also close-ups of every face-capture shape alone at full weight");
  app.add_flag("--emoji", options.emoji, "Also close-ups of every emoji at its peak");
  app.add_flag("--telling", options.telling,
               "Also telling.png: the photo, and the poses and emoji that show the mouth and the "
               "lids most");
  // On bad arguments, and on --help, this macro returns from main with CLI11's own exit code.
  CLI11_PARSE(app, argc, argv);

  Log::SetConsole(Log::Console::Problems);
  Run(options);
} catch (const std::exception& error) {
  fmt::print(stderr, "head-sheet: {}\n", error.what());
  return 1;
}

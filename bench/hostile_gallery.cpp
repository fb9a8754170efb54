// A gallery whose every picture is as large as the backend takes must cost the app that shows it
// little more memory than one of ordinary thumbnails. Each gallery is shown by an app of its own,
// in a process of its own, against one backend in this process.
#include <cstdlib>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/main/input_manager.h"
#include "bench/app_session.h"
#include "bench/goal.h"
#include "core/long_time.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "tests/backend/requests.h"
#include "tests/backend/thumbnails.h"
#include "tests/support/pictures.h"
#include "tools/drive/script.h"

namespace {

using test::S;

constexpr int Authors = 6;
constexpr int ScenesEach = 15;
/// Tells a process of the bench which gallery to show, and where the backend's settings are.
constexpr char PicturesVariable[] = "QUORVEL_BENCH_PICTURES";
constexpr char SettingsVariable[] = "QUORVEL_BENCH_BACKEND_SETTINGS";

struct Thumbnails {
  std::string_view name;
  IVec2 still;
  IVec2 frame;
  int frames;
};

/// As the app makes them.
constexpr Thumbnails Ordinary{"ordinary", {341, 256}, {256, 144}, 30};
/// The largest that the backend takes: a still that the decoder brings to a tile's size only by
/// reducing it eight times, and the most frames of the largest size.
constexpr Thumbnails Largest{"largest", {4096, 2048}, {256, 256}, 60};

/// Two feeds of many rows, scrolled, and the featured scenes between them.
constexpr char TrendingAndFeatured[] = R"(
tap Trending
until visible GalleryButton8
wait 5
drag HomeGallery 0 500 0.5
wait 5
tap Featured
until visible GalleryButton0
wait 5
)";
constexpr char Scrolled[] = R"(
until visible GalleryButton8
wait 5
drag HomeGallery 0 500 0.5
wait 5
)";

/// In the process of one gallery: the most that the app has held.
double MeasureApp(const Path& settings) {
  std::vector<std::string> assignments;
  const std::string text = ReadTextFile(settings).value();
  for (const std::string_view line : SplitLines(text)) {
    if (!line.empty()) assignments.emplace_back(line);
  }
  bench::AppSession session(test::Portraits()[0], assignments);
  session.Do(drive::SignUpScript, "sign-up");
  session.Do(TrendingAndFeatured, "trending and featured");
  // As the featured gallery's tile of the newest scenes opens it.
  Script_InputManager& screens = *engine::FindFirst<Script_InputManager>();
  screens.AddGalleryToBackList();
  screens.GoToServerListGallery("new", "new");
  session.Do(Scrolled, "new");
  return bench::PeakResidentBytes();
}

/// Every scene with these thumbnails, uploaded as their authors would, so that the backend checks
/// them; the rows, with their counters, go straight to the store. Every third scene has only its
/// still, which the tiles then show.
void Publish(test::TestBackend& server, const std::vector<test::BackendClient>& authors,
             const Thumbnails& thumbnails) {
  const Bytes still = test::Jpeg(thumbnails.still.x, thumbnails.still.y);
  const Bytes animated = test::AnimatedThumb(thumbnails.frame, thumbnails.frames);
  const std::string stillSize = fmt::format("{},{}", thumbnails.still.x, thumbnails.still.y);
  const std::string bothSizes =
      fmt::format("{},VT,{},{},0.1", stillSize, thumbnails.frame.x, thumbnails.frame.y);
  const std::int64_t now = QV::LongTime::GetNow();
  int number = 0;
  for (const test::BackendClient& author : authors) {
    for (int scene = 0; scene < ScenesEach; ++scene, ++number) {
      const std::string sceneId = fmt::format("{:032x}", number + 1);
      const std::string name = author.id + "/" + sceneId;
      test::Upload(author, test::buckets::SceneThumbs, name + ".jpg", AsText(still)).Get();
      const bool moves = number % 3 != 0;
      if (moves) {
        test::Upload(author, test::buckets::AnimatedThumbs, name + ".vt", AsText(animated)).Get();
      }
      server.Database().Put(test::tables::Scenes,
                            test::ListedScene(author.id, sceneId, moves ? bothSizes : stillSize,
                                              now - number, 1000 + number, number % 2 ? "n" : "e"));
    }
  }
  // The lists are made at the start.
  server.Stop();
  server.Start();
}

double PeakWith(const bench::Goal& goal, const Thumbnails& thumbnails) {
  setenv(PicturesVariable, std::string(thumbnails.name).c_str(), 1);
  const double peak = bench::MeasureAlone(goal);
  unsetenv(PicturesVariable);
  fmt::print("  {:.0f} MB at the most with {} thumbnails\n", peak / bench::Megabyte,
             thumbnails.name);
  return peak;
}

double MeasureHostileGallery();

const bench::Goal hostileGallery("hostile-gallery", 1.2, MeasureHostileGallery);

double MeasureHostileGallery() {
  if (const char* settings = std::getenv(SettingsVariable);
      settings && std::getenv(PicturesVariable)) {
    return MeasureApp(settings);
  }
  test::TestBackend server;
  std::vector<test::BackendClient> authors;
  for (int author = 0; author < Authors; ++author) {
    authors.push_back(server.LogIn(fmt::format("author {}", author)));
    server.Database().Put(test::tables::Accounts,
                          {{"Id", S(authors.back().id)}, {"Name", S("Author")}});
  }
  const test::TempFolder folder;
  const Path settings = folder / "settings";
  setenv(SettingsVariable, settings.c_str(), 1);

  const auto peakWith = [&](const Thumbnails& thumbnails) {
    Publish(server, authors, thumbnails);
    ReplaceFile(settings,
                AsBytes(fmt::format("{}\n", fmt::join(server.ClientAssignments(), "\n"))));
    return PeakWith(hostileGallery, thumbnails);
  };
  const double ordinary = peakWith(Ordinary);
  const double largest = peakWith(Largest);
  unsetenv(SettingsVariable);
  return largest / ordinary;
}

}  // namespace

// The whole app's memory, driven as its user works it: a saved scene opened and left again and
// again must not make it grow, and four heads on a large photo, animated and exported, must fit.
#include <fmt/format.h>

#include "bench/app_session.h"
#include "bench/goal.h"
#include "core/image_tools.h"
#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "tools/drive/script.h"

namespace {

constexpr int FirstOpenings = 10;
constexpr int AllOpenings = 100;
constexpr double PeakLimit = 700 * bench::Megabyte;
/// The long side of the photo with four faces.
constexpr int LargePhotoSide = 2048;
constexpr int JpegQuality = 92;

/// In a new scene's editing screen: its first face grins, and it has a caption.
constexpr char PoseAndCaption[] = R"(
until visible FaceButton0
wait 1
tap FaceButton0
until state Pose
wait 1
hold grin 1.5
wait 0.5
tap ApplyButton
until state PresentHeads
tap TextMode
until state EditText
tap CreateText
wait 1
type StudioImage "HELLO THERE"
until text HELLO THERE
tap ApplyButton
until state PresentHeads
)";

constexpr char ExportMovieAndGif[] = R"(
wait 0.5
tap ExportMP4
until text "Saved to"
wait 2
tap BackButton
until visible StudioShare
tap StudioShare
until visible ExportGIF
tap ExportGIF
until text "Saved to"
wait 2
)";

/// From the export dialog of the saved scene, by its editing and its preview, to the home screen.
constexpr char LeaveToHome[] = R"(
wait 0.5
back
wait 1
back
wait 1
tap BackButton
until state Home
wait 1
)";

/// The saved scene from its tile in the user's own gallery, and back home.
constexpr char OpenAndLeave[] = R"(
tap Quors
until visible GalleryButton0
wait 1
tap GalleryButton0
until state PresentHeads
wait 2
back
until state Home
wait 1
)";

double MeasureLeak() {
  bench::AppSession session(test::Portraits()[0]);
  session.StartNewScene();
  session.Do(PoseAndCaption, "the scene");
  session.SavePrivately();
  session.Do(LeaveToHome, "home");

  const auto openings = [&](int from, int to) {
    for (int opening = from; opening < to; ++opening) {
      session.Do(OpenAndLeave, fmt::format("opening {}", opening + 1));
    }
    return bench::ResidentBytes();
  };
  const double afterFirst = openings(0, FirstOpenings);
  const double afterAll = openings(FirstOpenings, AllOpenings);
  fmt::print("  {:.0f} MB resident after {} openings, {:.0f} MB after {}\n",
             afterFirst / bench::Megabyte, FirstOpenings, afterAll / bench::Megabyte, AllOpenings);
  return afterAll / afterFirst;
}

/// Both portraits twice, in two rows of two, as one photo whose long side is that of a large one.
Path WriteFourFaces(const test::TempFolder& folder) {
  const Picture hopper = test::LoadPortrait(0), astronaut = test::LoadPortrait(1);
  // The astronaut is cut to the other's shape, so that both fill a cell as they are.
  const int width = astronaut.height * hopper.width / hopper.height;
  const Picture narrowed =
      test::Crop(astronaut, {(astronaut.width - width) / 2, 0}, {width, astronaut.height});
  const IVec2 cell{LargePhotoSide / 2 * hopper.width / hopper.height, LargePhotoSide / 2};
  const Picture cells[] = {QV::ImageStore::ResampleImage(hopper, cell),
                           QV::ImageStore::ResampleImage(narrowed, cell)};

  Picture photo(2 * cell.x, 2 * cell.y);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const Picture& source = cells[(row + column) % 2];
      for (int y = 0; y < cell.y; ++y) {
        std::ranges::copy(source.Row(y), &photo.At(column * cell.x, row * cell.y + y));
      }
    }
  }
  Path file = folder / "four_faces.jpg";
  ReplaceFile(file, media::EncodeJpeg(photo, JpegQuality));
  return file;
}

double MeasurePeak() {
  const test::TempFolder folder;
  bench::AppSession session(WriteFourFaces(folder));
  session.StartNewScene();
  session.Do(PoseAndCaption, "the scene");
  session.Do("until visible FaceButton3", "four faces");
  session.SavePrivately();
  session.Do(ExportMovieAndGif, "exporting");
  const double peak = bench::PeakResidentBytes();
  fmt::print("  {:.0f} MB at the most, against {:.0f} MB\n", peak / bench::Megabyte,
             PeakLimit / bench::Megabyte);
  return peak / PeakLimit;
}

const bench::Goal leak("leak", 1.1, MeasureLeak, bench::Process::Own);
const bench::Goal peakMemory("peak_memory", 1, MeasurePeak, bench::Process::Own);

}  // namespace

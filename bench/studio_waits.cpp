// What the user of the whole app waits for in the studio: a large photo from the file chooser until
// its head moves, and a save of a scene that has not changed since the last.
#include "bench/app_session.h"
#include "bench/goal.h"
#include "bench/plain_dlib.h"
#include "core/image_tools.h"
#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "scene/sharing/saving_and_posting.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "tools/drive/script.h"

namespace {

/// A camera's photo of 24 megapixels, of the first portrait's shape.
constexpr IVec2 LargePhotoSize{4526, 5304};
constexpr int JpegQuality = 92;
/// The height at which plain dlib looks for the face.
constexpr int SearchHeight = 1280;

/// From the home screen to the open file chooser of a new scene.
constexpr char OpenChooser[] = R"(
tap AddButton
until visible ImportPopup
tap CameraRoll
)";

/// The photo, until its head is fitted and drawn in the studio.
constexpr char PickPhoto[] = R"(
pick $PHOTO
until state PresentHeads
until visible MashupBar
)";

/// From the new scene's preview back to the home screen, leaving it unsaved.
constexpr char LeaveNewScene[] = R"(
tap BackButton
until state Home
)";

/// From the export dialog that follows a save.
constexpr char BackToEditing[] = R"(
until visible CloseExport
tap CloseExport
until visible SaveButton
)";

/// The face grins anew, so that the next save has something to write.
constexpr char Grin[] = R"(
until visible FaceButton0
tap FaceButton0
until state Pose
wait 1
hold grin 1
wait 0.5
tap ApplyButton
until state PresentHeads
)";

Path WriteLargePhoto(const test::TempFolder& folder) {
  Path file = folder / "large_portrait.jpg";
  const Picture photo = QV::ImageStore::ResampleImage(test::LoadPortrait(), LargePhotoSize);
  ReplaceFile(file, media::EncodeJpeg(photo, JpegQuality));
  return file;
}

double MeasureImport() {
  const test::TempFolder folder;
  const Path photo = WriteLargePhoto(folder);
  bench::AppSession session(photo);
  session.Do(drive::SignUpScript, "sign-up");

  const Picture decoded = *media::DecodePicture(*ReadFile(photo));
  const IVec2 searchSize{decoded.width * SearchHeight / decoded.height, SearchHeight};
  const bench::Work search =
      bench::PlainDlibSearch(QV::ImageStore::ResampleImage(decoded, searchSize));
  const auto decodeAndSearch =
      [&, command = std::vector<std::string>{"djpeg", "-outfile", "/dev/null", photo.string()}] {
        test::RunProgram(command);
        search();
      };
  bool home = true;
  const auto prepare = [&] {
    if (!home) session.Do(LeaveNewScene, "leaving");
    session.Do(OpenChooser, "the chooser");
    home = false;
  };
  return bench::Ratio([&] { session.Do(PickPhoto, "the photo"); }, decodeAndSearch,
                      {.minRounds = 3, .prepare = prepare});
}

double MeasureSaveAgain() {
  bench::AppSession session(test::Portraits()[0]);
  session.StartNewScene();
  session.SavePrivately();

  // What the save dialog's button does once the user has chosen to save on this computer.
  const auto save = [] { ScreenOf<SavingAndPosting>().SavePrivate(false); };
  const auto backToEditing = [&] { session.Do(BackToEditing, "the export dialog"); };
  return bench::Ratio(save, save,
                      {.minRounds = 7, .prepare = backToEditing, .prepareReference = [&] {
                         backToEditing();
                         session.Do(Grin, "the grin");
                       }});
}

const bench::Goal import("import", 1.5, MeasureImport, bench::Process::Own);
const bench::Goal saveAgain("save-again", 0.05, MeasureSaveAgain, bench::Process::Own);

}  // namespace

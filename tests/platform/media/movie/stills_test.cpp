/*
 * Turns one small picture into several formats with outside programs, then checks that DecodeStill
 * gives back its size, orientation and colours. Make runs the program and returns the file's
 * bytes, and ExpectQuartersNear compares the colours of the four quarters, which shows a flip or a
 * swapped channel even after lossy coding. The last test feeds in files that must be refused. The
 * programs ffmpeg and heif-enc have to be installed.
 */
#include "platform/media/movie/stills.h"

#include "platform/base/files.h"
#include "platform/media/photo_library.h"
#include "platform/media/picture_codec.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace media {
namespace {

using namespace test;

// The tolerance of 12 leaves room for lossy formats. Alpha is not compared.
void ExpectQuartersNear(const Picture& picture, const std::vector<Rgba8>& expected) {
  const std::vector<Rgba8> quarters = Quarters(picture);
  // A failed ASSERT leaves only this function, not the calling test, but it does keep the loop
  // from indexing past the end.
  ASSERT_EQ(quarters.size(), expected.size());
  for (std::size_t i = 0; i < quarters.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(quarters[i].r, expected[i].r, 12);
    EXPECT_NEAR(quarters[i].g, expected[i].g, 12);
    EXPECT_NEAR(quarters[i].b, expected[i].b, 12);
  }
}

class Stills : public testing::Test {
 protected:
  /// The picture as a PNG, then made into `name` by the program that `words` begin.
  Bytes Make(const Picture& picture, const std::string& name, std::vector<std::string> words) {
    const Path source = folder / "source.png";
    SavePng(picture, source);
    // The words were passed by value, so filling in the paths leaves the caller's list unchanged.
    for (std::string& word : words) {
      if (word == "IN") word = source.string();
      if (word == "OUT") word = (folder / name).string();
    }
    RunProgram(words);
    return *ReadFile(folder / name);
  }

  TempFolder folder;
  const Picture lopsided = Lopsided(48, 32);
};

TEST_F(Stills, DecodeEachFormatUprightAndInItsColours) {
  const std::vector<std::string> ffmpeg = {"ffmpeg", "-v", "error", "-y", "-i", "IN"};
  // Copies the common start for each case, so one case's options never reach the next.
  const auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> words = ffmpeg;
    words.insert(words.end(), tail.begin(), tail.end());
    return words;
  };
  const struct {
    const char* name;
    std::vector<std::string> words;
    const char* mimeType;
  } cases[] = {
      {"lossless.webp", with({"-lossless", "1", "OUT"}), "image/webp"},
      {"lossy.webp", with({"-quality", "90", "OUT"}), "image/webp"},
      {"picture.bmp", with({"OUT"}), "image/bmp"},
      {"picture.tiff", with({"OUT"}), "image/tiff"},
      {"picture.gif", with({"OUT"}), "image/gif"},
      {"picture.heic", {"heif-enc", "-q", "95", "-o", "OUT", "IN"}, "image/heic"},
  };
  for (const auto& [name, words, mimeType] : cases) {
    SCOPED_TRACE(name);
    const Bytes file = Make(lopsided, name, words);
    // The type has to come from the bytes, as the file name is not passed.
    EXPECT_EQ(OtherImageType(file), mimeType);
    const std::optional<Picture> picture = DecodeStill(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size(), lopsided.Size());
    ExpectQuartersNear(*picture, Quarters(lopsided));
  }
}

TEST_F(Stills, TakeTheFirstFrameOfAGif) {
  // Orientation 3 is a half turn: it keeps the size, which concat needs, and gives each quarter
  // another colour, so the second frame cannot pass for the first.
  const Picture turned = ApplyOrientation(lopsided, 3);
  SavePng(turned, folder / "second.png");
  const Bytes file =
      Make(lopsided, "moving.gif",
           {"ffmpeg", "-v", "error", "-y", "-i", "IN", "-i", (folder / "second.png").string(),
            "-filter_complex", "[0][1]concat=n=2:v=1", "OUT"});
  const std::optional<Picture> picture = DecodeStill(file);
  ASSERT_TRUE(picture);
  ExpectQuartersNear(*picture, Quarters(lopsided));
}

TEST_F(Stills, RefuseOtherAndDamagedFiles) {
  // Both files start out valid and lose their second half, so their signatures survive and the
  // decoder itself has to notice the damage.
  Bytes cut = Make(lopsided, "cut.webp", {"ffmpeg", "-v", "error", "-y", "-i", "IN", "OUT"});
  cut.resize(cut.size() / 2);
  Bytes heic = Make(lopsided, "cut.heic", {"heif-enc", "-o", "OUT", "IN"});
  heic.resize(heic.size() / 2);
  // The whole PNG is refused too: DecodeStill does not take that format. The last case is a BMP
  // signature with almost nothing after it.
  const Bytes cases[] = {
      {}, Bytes{'h', 'e', 'l', 'l', 'o'}, EncodePng(lopsided), cut, heic, Bytes{'B', 'M', 0, 0},
  };
  for (const Bytes& file : cases) EXPECT_FALSE(DecodeStill(file));
}

}  // namespace
}  // namespace media

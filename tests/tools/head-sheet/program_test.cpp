/*
 * Runs the built program through the shell and judges it by its exit status, its error text and
 * the files it leaves. Output and captured errors share one temporary folder, which belongs to the
 * fixture object, so each test has its own. A test must call Run before Errors, as the run creates
 * the file that Errors reads.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::HasSubstr;

class HeadSheetProgram : public testing::Test {
 protected:
  /// The exit status.
  int Run(const Path& photo, std::string_view options = "") {
    // The options stay unquoted so that the shell splits them into separate arguments. Each run
    // overwrites the errors file, so Errors() tells only of the latest.
    const std::string command =
        fmt::format("'{}' '{}' '{}' --size 100 {} 2>'{}'", HEAD_SHEET, photo.string(), out.string(),
                    options, (folder / "errors").string());
    // std::system returns a wait status, from which the exit code must be extracted.
    return WEXITSTATUS(std::system(command.c_str()));
  }
  std::string Errors() const { return ReadTextFile(folder / "errors").value(); }

  test::TempFolder folder;
  // Must stay declared after `folder`, which initialises it.
  Path out = folder / "out";
};

TEST_F(HeadSheetProgram, WritesEveryPoseTheSheetAndTheLandmarks) {
  ASSERT_EQ(Run(test::Portraits()[0]), 0) << Errors();
  const Picture rest = media::LoadPicture(out / "rest.png").value();
  EXPECT_GT(test::Psnr(rest, test::LoadPortrait(0)), 25);
  for (const std::string pose : {"blink", "jaw", "smile", "brows", "look", "tongue", "turn"}) {
    // A higher ratio means closer pictures, so this catches a pose that leaves the face at rest.
    EXPECT_LT(test::Psnr(media::LoadPicture(out / (pose + ".png")).value(), rest), 60) << pose;
  }
  EXPECT_GT(media::LoadPicture(out / "sheet.png").value().width, 300);

  const auto faces = nlohmann::json::parse(ReadTextFile(out / "landmarks.json").value());
  ASSERT_EQ(faces.size(), 1);
  ASSERT_EQ(faces[0].size(), 68);
  EXPECT_NEAR(faces[0][30][0], 268, 6);
  EXPECT_NEAR(faces[0][30][1], 237, 6);
}

TEST_F(HeadSheetProgram, SaysWhatIsWrongAndFails) {
  media::SavePng(test::Lopsided(200, 200), folder / "empty.png");
  EXPECT_EQ(Run(folder / "empty.png"), 1);
  EXPECT_THAT(Errors(), HasSubstr("No face"));
  // A photo without a face must fail before the output folder appears.
  EXPECT_FALSE(std::filesystem::exists(out));

  EXPECT_EQ(Run(test::Portraits()[1], "--pose gasp=Jaw:0"), 1);
  EXPECT_THAT(Errors(), HasSubstr("gasp=Jaw:0"));
  EXPECT_EQ(Run(test::Portraits()[1], "--pose gasp=Jaw:0,-1+Ear:1,1"), 1);
  EXPECT_THAT(Errors(), HasSubstr("no handle Ear"));
}

}  // namespace

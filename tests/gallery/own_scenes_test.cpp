// The delete and copy buttons of the user's own marked scenes.
#include <filesystem>

#include "core/localizer.h"
#include "platform/base/files.h"
#include "tests/app/controller/screen_fixture.h"

namespace {

// Stands two scenes of the user's own in the gallery, with files on disk, and drives the real
// screens through marking, declining and confirming a delete. The constructor writes the files
// before the rows reach the grid, and the test then judges by those files as well as by the title,
// the bar and the masthead.
class OwnScenes : public test::ScreenFixture {
 protected:
  OwnScenes() {
    for (int number = 0; number < 2; ++number) {
      auto row = std::make_shared<QV::SceneQueryItem>();
      row->UserId = "eu-west-1:00000000-0000-0000-0000-000000000001";
      // The id is padded to 32 hex digits: number 0 gives thirty-one zeros and a 1.
      row->SceneId = fmt::format("{:032x}", number + 1);
      row->ThumbX = 320;
      row->ThumbY = 240;
      ReplaceFile(HeadScene::GetScenePath(row->SceneId), AsBytes("scene"));
      rows.push_back(row);
    }
    // Answers each thumbnail request at once with an error, so that the gallery fills without a
    // cloud.
    screens.Grid().fetchThumb = [](const QV::SceneQueryItem&, auto done) {
      done(CloudFiles::DownloadFileResults::Error, {}, {});
    };
    screens.SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(rows));
    screens.SetCurrentGalleryState(GalleryStates::myquors);
    screens.SetUpGallery();
    screens.GoHomeGallery();
    StepFrames();
  }

  bool Exists(int number) const {
    return std::filesystem::exists(HeadScene::GetScenePath(rows[number]->SceneId));
  }

  QV::SceneRows rows;
};

TEST_F(OwnScenes, DeleteAsksFirstAndOnlyInTheUsersOwnGallery) {
  EXPECT_FALSE(screens.GetOwnScenesBar().IsActiveSelf());
  const std::string title = screens.GetStudioTitleText().text;
  // The press is held through the wait and then released, which marks the tile and brings up the
  // bar in place of the masthead.
  Press(CenterOf("GalleryButton0"));
  Wait(1);
  Release();
  StepFrames();
  ASSERT_TRUE(screens.GetOwnScenesBar().IsActiveInTree());
  EXPECT_EQ(screens.GetStudioTitleText().text, Localizer::LocalizeString("SelectForDelete"));
  EXPECT_FALSE(screens.GetMasthead().IsActiveSelf());

  Tap("DeleteButton");
  ASSERT_TRUE(screens.GetDualModalDialog().IsShowing());
  EXPECT_EQ(screens.GetDualModalDialog().dialogText->text,
            Localizer::LocalizeString("confirmdelete"));
  screens.GetDualModalDialog().Decline();
  StepFrames();
  EXPECT_TRUE(Exists(0));

  // Declining kept the mark, so the button asks again without another long press.
  Tap("DeleteButton");
  screens.GetDualModalDialog().Confirm();
  StepFrames();
  EXPECT_FALSE(Exists(0));
  EXPECT_TRUE(Exists(1));
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_EQ(screens.GetStudioTitleText().text, title) << "The gallery's own title is back";
  // Delete mode is over, and the masthead is back.
  EXPECT_FALSE(screens.Grid().deleteMode);
  EXPECT_TRUE(screens.GetMasthead().IsActiveSelf());

  // Elsewhere the buttons do nothing.
  screens.SetCurrentGalleryState(GalleryStates::trending);
  screens.DeleteGalleryEntries();
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing());
}

}  // namespace

/*
 * Drives the undo ring through the screens and reads back which snapshot is showing. A reset
 * leaves the index at 10, and an edit writes the next position into the loop length before it is
 * stored, so the first edit is position 11. The frames stepped between actions let the buttons
 * settle before they are read.
 */
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using testing::ElementsAreArray;

/// Each snapshot is told by its loop length: position p lasts p / 10 seconds.
class UndoRing : public test::ScreenFixture {
 protected:
  UndoRing() {
    screens.CreateNewSceneFromFile(test::Portraits()[0], true);
    screens.ResetUndo();
  }

  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }
  // Rounded, because a tenth such as 1.1 has no exact float and truncation could land one too low.
  int Position() { return static_cast<int>(std::lround(Scene().GetAnimationLoopLength() * 10)); }

  void Edit(int times) {
    for (int i = 0; i < times; ++i) {
      Scene().SetAnimationLoopLength(static_cast<float>(screens.GetUndoIndex() + 1) / 10);
      StudioUndo::AddUndo();
    }
  }

  /// The positions that Undo shows, until it can go no further.
  std::vector<int> UndoAll() {
    std::vector<int> shown;
    // The button's state ends the loop, so the frames below must run before it is asked again.
    while (screens.GetUndoButton().Owner().IsActiveSelf() && !screens.GetUndoButton().IsMoving()) {
      screens.Undo();
      shown.push_back(Position());
      StepFrames(30);
    }
    return shown;
  }
};

TEST_F(UndoRing, KeepsTheTwentyNewestEditsAsItGoesRound) {
  Edit(25);
  // The 25 edits after 10 end at 35, which shares slot 15 with position 15. Positions 16 to 35
  // remain, so 19 undos are possible.
  EXPECT_EQ(screens.GetUndoSlotFromIndex(35), 15);
  StepFrames(30);
  const std::vector<int> expected{34, 33, 32, 31, 30, 29, 28, 27, 26, 25,
                                  24, 23, 22, 21, 20, 19, 18, 17, 16};
  EXPECT_THAT(UndoAll(), ElementsAreArray(expected));
  EXPECT_EQ(screens.GetUndoIndex(), 16);

  screens.Redo();
  EXPECT_EQ(Position(), 17);
  EXPECT_TRUE(screens.GetUndoButton().Owner().IsActiveSelf());
}

TEST_F(UndoRing, ANewEditCutsOffRedo) {
  Edit(3);
  screens.Undo();
  screens.Undo();
  EXPECT_EQ(Position(), 11);
  StepFrames(30);
  EXPECT_TRUE(screens.GetRedoButton().Owner().IsActiveSelf());
  // Position 11 is showing, so this edit becomes 12. A redo that survived would lead on to the old
  // 13.
  Edit(1);
  StepFrames(30);
  EXPECT_FALSE(screens.GetRedoButton().Owner().IsActiveSelf());
  screens.Redo();
  EXPECT_EQ(Position(), 12) << "The new edit, and nothing of the old redo";
  StepFrames(30);
  EXPECT_FALSE(screens.GetRedoButton().Owner().IsActiveSelf()) << "Nothing more to redo";
}

TEST_F(UndoRing, AResetKeepsOnlyTheTwoNewestFiles) {
  Edit(5);
  screens.ResetUndo();
  // The edits filled positions 11 to 15, so 14 and 15 are the newest.
  for (int slot = 10; slot <= 15; ++slot) {
    EXPECT_EQ(HeadScene::CheckUndoExists(slot), slot >= 14) << slot;
  }
  EXPECT_FALSE(screens.GetUndoButton().Owner().IsActiveSelf());
  EXPECT_FALSE(screens.GetRedoButton().Owner().IsActiveSelf());
  screens.Undo();
  EXPECT_EQ(screens.GetUndoIndex(), 10) << "An empty ring goes nowhere";
}

}  // namespace

/*
 * Exercises the caption screen: boxes placed on a photo, each with a bar on the timeline, and the
 * records that the scene keeps of them. Boxes are the live state, and SaveTextData writes them to
 * the scene's records, from which InitializeText and LoadUndo build boxes again. Tests therefore
 * check both sides, and save before they read records or store an undo, unless the action tested
 * does the saving. Positions belong to the photo and are converted to the screen through the
 * scene's camera, which several tests move on purpose. Presses, drags and clock times are mostly
 * fed in directly, with frames stepped where the screen has to catch up.
 */
#include "platform/engine/screen.h"
#include "platform/media/picture_codec.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"

namespace {

using test::IsNear;

/// The caption screen on the first portrait, which is wider than the screen: the scene's camera
/// is higher than the photo, so sizes that ignore the framing go wrong.
class Captions : public test::ScreenFixture {
 protected:
  // The order matters: caption mode works on the current scene, so the scene is created and given
  // time to open first. As it has no captions, entering the mode adds one box, which the tests
  // reach as Box(0).
  Captions() {
    screens.CreateNewSceneFromFile(test::Portraits()[0], true);
    Wait(0.5f);
    screens.GoTextMode();
    StepFrames();
  }

  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }
  // An index past the end throws, which fails the test instead of reading a stray box. Indices
  // follow the order of creation.
  Script_TextBoxMover& Box(int index) { return *screens.GetCaptionBoxes().at(index); }
  // Counts the objects on the timeline track, not the boxes, so a bar that outlives its box shows
  // up. Tests step a frame after removing captions before they count.
  int Bars() { return static_cast<int>(std::ranges::distance(screens.CaptionTrack().Children())); }

  /// A press and a release on the photo at this place of the screen, in pixels from its centre.
  ui::PointerEvent At(Vec2 fromCentre) {
    // Pointer positions start at the screen's corner, so half the screen is added: on a screen of
    // 400 x 800, {60, 0} becomes {260, 400}.
    return {.position = fromCentre + Vec2(engine::Screen::Size()) / 2.0f};
  }

  /// A box at this place of the screen, in pixels from its centre.
  Script_TextBoxMover& AddAt(Vec2 place, Vec2 size, std::string_view text) {
    // The new box goes to the end of the list and becomes the selected one, which some tests rely
    // on when they delete right afterwards.
    screens.CreateMemeText();
    Script_TextBoxMover& box = *screens.GetCaptionBoxes().back();
    box.Box().Owner().SetPosition(Vec3(place, 0));
    // The stored place has to be set along with the shown one, because later frames put the box
    // back where the stored place says.
    box.SetHeadSpacePosition(Vec3(place, 0));
    box.SetSize(size);
    box.SetText(text);
    return box;
  }
};

TEST_F(Captions, AnEmptySceneOpensWithOneBoxInTheMiddleForTheMiddleOfTheLoop) {
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  EXPECT_EQ(screens.GetUIState(), UIStates::EditText);
  Script_TextBoxMover& box = Box(0);
  EXPECT_TRUE(box.IsSelected());
  EXPECT_EQ(screens.GetSelectedText(), &box);
  EXPECT_THAT(Vec2(box.Box().Owner().Position()), IsNear(Vec2(0), 0.01f));
  const float length = screens.Clock().loopLength;
  // The new caption takes the middle 60 percent of the loop: in a loop of 4 it would run from 0.8
  // to 3.2.
  EXPECT_THAT(box.GetTimes(), IsNear(Vec2(0.2f, 0.8f) * length, 1e-4f));
  EXPECT_EQ(Bars(), 1);
  EXPECT_TRUE(screens.AddCaptionButton().Owner().IsActiveSelf());
  EXPECT_TRUE(screens.DeleteCaptionButton().Owner().IsActiveSelf());
}

TEST_F(Captions, ComeBackAsTheyWereSavedFromTheirRecords) {
  Script_TextBoxMover& first = Box(0);
  first.SetText("WHEN IT WORKS");
  // The qualified name picks the captions' own ClickScreen, whatever a derived class declares
  // under that name. The press selects the box, which DragText then moves.
  screens.StudioCaptions::ClickScreen(At({0, 0}));
  screens.DragText({.delta = {40, -60}});
  first.SetRotation(20);
  first.SetTimes({0.5f, 1.5f});
  AddAt({-60, 200}, {220, 80}, "first time");
  screens.DeselectText();

  // Plain copies of a box's values, since the boxes themselves are deleted before the comparison.
  struct Seen {
    std::string text;
    Vec2 position, size, times;
    float rotation;
  };
  const auto seen = [&] {
    std::vector<Seen> all;
    all.reserve(screens.GetCaptionBoxes().size());
    for (const auto& box : screens.GetCaptionBoxes()) {
      all.push_back({box->GetText(), box->GetPosition(), box->GetSize(), box->GetTimes(),
                     box->GetRotation()});
    }
    return all;
  };
  const std::vector<Seen> before = seen();
  // Saved while the photo is lifted over the keyboard.
  render::Camera& camera = *Scene().GetSceneCamera();
  // A record that depended on where the camera happens to be would come back shifted, and 1.2
  // times off in size.
  camera.Owner().SetPosition(camera.Owner().Position() + Vec3(0, -0.4f, 0));
  camera.orthographicSize *= 1.2f;
  // The undo state is stored from the scene's records, so the boxes have to be written there
  // first. Otherwise LoadUndo would bring back captions from before these edits.
  screens.SaveTextData();
  ASSERT_EQ(Scene().GetTextCount(), 2);
  Scene().SaveUndo(5);
  screens.DeleteAllText();
  StepFrames();
  screens.LoadUndo(5);
  StepFrames();

  const std::vector<Seen> after = seen();
  // An assertion, because the loop below uses the same index on both lists.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].text, before[i].text);
    EXPECT_THAT(after[i].position, IsNear(before[i].position, 1e-4f)) << i;
    EXPECT_THAT(after[i].size, IsNear(before[i].size, 0.05f)) << i;
    EXPECT_THAT(after[i].times, IsNear(before[i].times, 1e-4f)) << i;
    EXPECT_NEAR(after[i].rotation, before[i].rotation, 0.01f) << i;
  }
  EXPECT_EQ(Bars(), 2) << "The old bars went with their boxes";
}

TEST_F(Captions, ApplyAndTheHeadsKeepThemAndCancelBringsBackThoseOfTheStart) {
  ButtonHandler& apply = screens.GetApplyButton().Owner().Require<ButtonHandler>();
  ButtonHandler& cancel = screens.GetCancelButton().Owner().Require<ButtonHandler>();
  // Reads the scene's records and not the boxes, so it shows what has really been kept.
  const auto saved = [&] {
    std::vector<std::string> texts;
    for (const TextObjectStore& text : Scene().GetTexts()) texts.push_back(text.text);
    return texts;
  };

  Box(0).SetText("first");
  AddAt({0, 200}, {200, 80}, "");
  // Apply both drops the empty box and saves the rest, so the records and the live boxes each hold
  // one caption afterwards.
  screens.Apply(&apply);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_THAT(saved(), testing::ElementsAre("first")) << "Without the empty one";
  EXPECT_EQ(screens.GetCaptionBoxes().size(), 1u);

  screens.GoTextMode();
  Box(0).SetText("changed");
  AddAt({0, 200}, {200, 80}, "second");
  // Cancel has to undo an edit and an addition at once: the changed text goes back to "first" and
  // the second box disappears with its bar.
  screens.Cancel(&cancel);
  StepFrames();
  EXPECT_THAT(saved(), testing::ElementsAre("first"));
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  EXPECT_EQ(Box(0).GetText(), "first");
  EXPECT_EQ(Bars(), 1);

  screens.GoTextMode();
  Box(0).SetText("kept");
  // Going over to the heads saves the captions without a press on Apply.
  screens.GoHeadMode();
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(screens.IsImageEditMode());
  EXPECT_THAT(saved(), testing::ElementsAre("kept"));
}

TEST_F(Captions, StayOnTheirSpotOfThePhotoAsTheCameraMoves) {
  Script_TextBoxMover& box = AddAt({120, -80}, {200, 80}, "Hi");
  const Vec2 spot = box.GetPosition();
  render::Camera& camera = *Scene().GetSceneCamera();
  // Half the orthographic size doubles the magnification, and the camera also moves sideways, so a
  // box that kept its place on screen would no longer be over its spot.
  camera.orthographicSize /= 2;
  camera.Owner().SetPosition(camera.Owner().Position() + Vec3(0.2f, 0.1f, 0));
  StepFrames();
  // Converted after the camera has moved, so this is where the same spot of the photo now appears.
  const Vec3 expected = screens.ConvertPoint_HeadToUISpace(Vec3(spot, 0));
  EXPECT_THAT(Vec2(box.Box().Owner().Position()), IsNear(Vec2(expected), 0.01f));
  EXPECT_NEAR(box.Box().Owner().LocalScale().x,
              Script_TextBoxResizer::globalTextScale * screens.GetOrthographicRatio(), 1e-4f);
  // The box's place on the photo must not change: following the camera is a matter of display.
  EXPECT_THAT(box.GetPosition(), IsNear(spot, 1e-5f));
}

TEST_F(Captions, UndoingAgainAndAgainLeavesOneBarACaption) {
  Box(0).SetText("one");
  AddAt({0, 200}, {200, 80}, "two");
  screens.SaveTextData();
  Scene().SaveUndo(5);
  // Each round builds the boxes again from the same undo state. If one bar were left behind per
  // round and caption, the track would hold more than two at the end.
  for (int undo = 0; undo < 4; ++undo) {
    screens.LoadUndo(5);
    StepFrames();
  }
  EXPECT_EQ(screens.GetCaptionBoxes().size(), 2u);
  EXPECT_EQ(Bars(), 2);
}

// The point {60, 0} lies in both boxes, {-150, 100} in the large one alone and {0, -400} in
// neither. A press on an unselected box selects it. A press on the selected one marks text input
// as pending, and ClearDrag, the release, turns that into typing.
TEST_F(Captions, APressPicksTheSmallestBoxUnderTheFingerAndASecondTapTypes) {
  Script_TextBoxMover& large = Box(0);
  large.SetSize({600, 400});
  large.SetText("large");
  Script_TextBoxMover& small = AddAt({60, 0}, {80, 60}, "small");
  screens.DeselectText();

  screens.StudioCaptions::ClickScreen(At({60, 0}));
  EXPECT_EQ(screens.GetSelectedText(), &small);
  EXPECT_FALSE(screens.IsTextInputPending());
  screens.ClearDrag();
  EXPECT_FALSE(small.inputField->IsEditing());

  screens.StudioCaptions::ClickScreen(At({60, 0}));
  EXPECT_TRUE(screens.IsTextInputPending());
  screens.ClearDrag();
  EXPECT_TRUE(small.inputField->IsEditing());
  EXPECT_FALSE(screens.IsTextInputPending());

  screens.StudioCaptions::ClickScreen(At({-150, 100}));
  EXPECT_EQ(screens.GetSelectedText(), &large);

  // Nothing, twice: the release has nothing to type into.
  screens.StudioCaptions::ClickScreen(At({0, -400}));
  screens.StudioCaptions::ClickScreen(At({0, -400}));
  // Pressing nothing while nothing is selected also matches "the same as before", so input becomes
  // pending. The release has to drop it without a box to type into.
  EXPECT_TRUE(screens.IsTextInputPending());
  EXPECT_EQ(screens.GetSelectedText(), nullptr);
  screens.ClearDrag();
  EXPECT_FALSE(large.inputField->IsEditing() || small.inputField->IsEditing());

  // A press on nothing that became a pinch of the photo ends without ClearDrag.
  screens.StudioCaptions::ClickScreen(At({0, -400}));
  // The pending mark left by the press before must not carry over to this box, or a single tap
  // would start typing.
  screens.StudioCaptions::ClickScreen(At({-150, 100}));
  screens.ClearDrag();
  EXPECT_FALSE(large.inputField->IsEditing()) << "The next tap on a box only selects it";
}

TEST_F(Captions, ANewBoxOverTheFirstTypesAtTheFirstTapAndHidesTheFirstsPlaceholder) {
  Script_TextBoxMover& first = Box(0);
  // A new box opens in the middle, right over the first. Both are empty, so without hiding one of
  // them their placeholders would be drawn over each other.
  screens.CreateMemeText();
  Script_TextBoxMover& added = Box(1);
  StepFrames();
  ASSERT_EQ(screens.GetSelectedText(), &added);
  EXPECT_FALSE(first.placeholderText->Owner().IsActiveSelf()) << "Under the new one";
  EXPECT_TRUE(added.placeholderText->Owner().IsActiveSelf());

  // One tap is enough to type here because the new box is already selected.
  screens.StudioCaptions::ClickScreen(At({0, 0}));
  screens.ClearDrag();
  EXPECT_EQ(screens.GetSelectedText(), &added);
  EXPECT_TRUE(added.inputField->IsEditing()) << "The selected one of two alike keeps the tap";

  // With neither selected, the one drawn on top takes it; once it is gone, the first shows again.
  screens.DeselectText();
  // This press also restores the selection that DeleteMemeText needs to know which box to delete.
  screens.StudioCaptions::ClickScreen(At({0, 0}));
  EXPECT_EQ(screens.GetSelectedText(), &added);
  screens.DeleteMemeText();
  StepFrames();
  EXPECT_TRUE(first.placeholderText->Owner().IsActiveSelf());
}

TEST_F(Captions, EmptyOnesAreClearedAndTheDeleteButtonTakesTheSelectedOne) {
  Box(0).SetText("kept");
  Script_TextBoxMover& empty = AddAt({0, 200}, {200, 80}, "");
  // The bars are held by their own references, taken while the boxes exist. Such a reference tests
  // as false once its object is destroyed, which is how the check below sees that the bars are
  // gone.
  const engine::Ref<ui::Image> emptyBar = empty.timelineHighlight;
  Script_TextBoxMover& selected = AddAt({0, -200}, {200, 80}, "gone");
  const engine::Ref<ui::Image> selectedBar = selected.timelineHighlight;

  // Takes the box added last, as adding it selected it. The empty one is left for ClearEmptyTexts.
  screens.DeleteMemeText();
  screens.ClearEmptyTexts();
  StepFrames();
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  EXPECT_EQ(Box(0).GetText(), "kept");
  EXPECT_FALSE(emptyBar || selectedBar);
  EXPECT_TRUE(Scene().IsModified());
}

TEST_F(Captions, TheTimelineMovesTheSelectedOnesStretchOfTheLoopUpToTheScreensEdge) {
  using State = Script_TrackDetente::detenteStates;
  Script_TrackDetente& detente = *screens.GetLoopDetente();
  Script_TextBoxMover& box = Box(0);
  box.SetText("timed");
  ASSERT_EQ(detente.GetDetenteState(), State::Text) << "The new caption is the one being timed";
  const float length = screens.Clock().loopLength;
  const float width = static_cast<float>(engine::Screen::Width());
  const Vec2 start(width / 2, 40);
  // Plays one whole drag, starting from the middle of the screen so that there is room on both
  // sides. The times change by the horizontal distance, with the screen's width standing for the
  // whole loop.
  const auto drag = [&](float dx) {
    detente.OnPointerDown({.position = start});
    detente.StartDragging();
    detente.OnDrag({.position = start + Vec2(dx, 0)});
    detente.OnPointerUp({});
  };

  // A tenth of the width moves the stretch by a tenth of the loop, from 0.2 to 0.8 to 0.3 to 0.9.
  drag(width / 10);
  EXPECT_THAT(box.GetTimes(), IsNear(Vec2(0.3f, 0.9f) * length, 1e-3f));
  // Half the width would take the end to 1.4 loops. The move stops when the end reaches 1, and the
  // start goes along by the same 0.1 to 0.4, so the caption keeps its length of 0.6.
  drag(width / 2);
  EXPECT_THAT(box.GetTimes(), IsNear(Vec2(0.4f, 1) * length, 1e-3f)) << "It stops on the edge";
  screens.SaveTextData();
  ASSERT_EQ(Scene().GetTextCount(), 1);
  EXPECT_THAT(Scene().GetTexts().front().times, IsNear(Vec2(0.4f, 1) * length, 1e-3f));

  screens.DeselectText();
  EXPECT_EQ(detente.GetDetenteState(), State::Pointer);
  // Without a selected caption the timeline is back to its pointer, so the same gesture must leave
  // the times alone.
  drag(-width / 4);
  EXPECT_THAT(box.GetTimes(), IsNear(Vec2(0.4f, 1) * length, 1e-3f)) << "Deselected, it stays";

  screens.SetTextDetente(box);
  ASSERT_EQ(detente.GetDetenteState(), State::Text);
  screens.DeleteMemeText();
  EXPECT_EQ(detente.GetDetenteState(), State::Pointer);
}

TEST_F(Captions, TheValuesOfACaptionThatSpansTheWholeLoopStayWholeOnScreen) {
  Script_TrackDetente& detente = *screens.GetLoopDetente();
  Script_TextBoxMover& box = Box(0);
  box.SetText("timed");
  // With a stretch from 0 to the end of the loop both ends lie at the screen's edges, where a
  // value centred on its end would lose half its width.
  box.SetTimes({0, screens.Clock().loopLength});
  screens.SetTextDetente(box);
  StepFrames(2);
  const float width = static_cast<float>(engine::Screen::Width());
  for (const auto& value : {detente.leftDetenteVal, detente.rightDetenteVal}) {
    ASSERT_TRUE(value);
    const Rect shown = ui::RectTransform::Of(value->Owner()).ScreenRect();
    EXPECT_GE(shown.x, 0) << value->text;
    EXPECT_LE(shown.Max().x, width) << value->text;
  }
}

TEST_F(Captions, ShowOnlyInTheirTimeAndAreGreyedOutOfItOnTheirOwnScreen) {
  Script_TextBoxMover& box = Box(0);
  box.SetText("Hi");
  screens.DeselectText();
  // Fixed numbers make the cases plain: the caption runs from 1 to 2 in a loop of 4, so 0.5 is
  // outside and 1.5 inside. UpdateText is called directly, with no frame between that could move
  // the clock.
  screens.Clock().loopLength = 4;
  box.SetTimes({1, 2});
  screens.Clock().time = 0.5f;
  screens.UpdateText();
  EXPECT_TRUE(box.Box().Owner().IsActiveSelf());
  // On the caption screen a caption out of its time stays active but faint, so that it can still
  // be edited.
  EXPECT_FLOAT_EQ(box.text->color.a, 0.2f);

  // Away from the caption screen the same moment hides the box altogether.
  screens.LeaveTextEditMode();
  screens.SetUIState(UIStates::PresentHeads);
  screens.UpdateText();
  EXPECT_FALSE(box.Box().Owner().IsActiveSelf());
  screens.Clock().time = 1.5f;
  screens.UpdateText();
  EXPECT_TRUE(box.Box().Owner().IsActiveSelf());
  EXPECT_FLOAT_EQ(box.text->color.a, 1);
}

TEST_F(Captions, ReadFromAScenesRecordsByTheirVersion) {
  const float aspect = Scene().GetImageAspect();
  struct Case {
    int version;
    float originalAspect;
    // The photo's aspect divided by the original one, but at most 1: a layout twice as wide gives
    // 0.5, one half as wide would give 2 and stays at 1. Version 1 ignores the original aspect.
    float expectedShare;  ///< Of the stored size and x.
  } const cases[] = {
      {2, aspect * 2, 0.5f},  // Laid out on a photo twice as wide.
      {2, aspect / 2, 1},     // On a narrower one: as stored.
      {1, aspect * 2, 1},     // Before the original layout was kept.
  };
  for (const Case& each : cases) {
    // Clears the boxes of the previous case, so that the single box expected below comes from this
    // case's record.
    screens.DeleteAllText();
    Scene().textVersion = each.version;
    // Records hold sizes in the photo's own space, so the size is converted before it is stored.
    const Vec2 stored = screens.ConvertWorldRectSizeToHeadspaceRectSize({300, 100});
    Scene().SetTexts({{.text = "Hi",
                       .position = {0.4f, 0.2f},
                       .size = stored,
                       .originalSize = stored,
                       .originalPos = {0.4f, 0.2f},
                       .times = {1, 2},
                       .originalAspect = each.originalAspect}});
    screens.InitializeText(false);
    ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
    const Script_TextBoxMover& box = Box(0);
    // Only x is scaled in the position: with a share of 0.5, {0.4, 0.2} becomes {0.2, 0.2}. The
    // size checked below shrinks in both directions.
    EXPECT_THAT(box.GetPosition(), IsNear(Vec2(0.4f * each.expectedShare, 0.2f), 1e-4f))
        << each.version << " " << each.originalAspect;
    screens.SaveTextData();
    EXPECT_THAT(Scene().GetTexts()[0].size, IsNear(stored * each.expectedShare, 1e-3f))
        << each.version << " " << each.originalAspect;
  }
}

TEST_F(Captions, BuiltForAThumbnailTheyTakeTheShareOfThePhotoThatTheSceneGivesThem) {
  HeadScene& scene = Scene();
  const IVec2 photo(scene.GetTextureSize());
  // The test depends on a photo wider than the screen, where fitting to the photo and fitting to
  // the screen give different sizes.
  ASSERT_GT(float(photo.x) / photo.y, float(engine::Screen::Width()) / engine::Screen::Height());
  // Captions show only in their stretch of the loop, so a running clock could make the pictures
  // differ by more than the caption.
  screens.SetTimelinePause();
  Box(0).SetText("WHEN IT WORKS");
  screens.DeselectText();
  screens.SaveTextData();

  // As an upload builds them, then as the scene opens.
  const auto thumbnail = [&] {
    screens.InitializeText(true);
    scene.SetModified();
    scene.Save();
    return media::LoadPicture(scene.GetSceneThumbPath()).value();
  };
  const auto still = [&] {
    screens.InitializeText(false);
    // Switches the captions from the UI to the rendered picture, and ShowTextForUI below switches
    // them back. The two calls belong together.
    screens.ShowTextForRendering(false);
    Picture picture =
        scene.CreateSceneTexture(HeadScene::WholeScene, photo.x, photo.y, true, false)->Pixels();
    screens.ShowTextForUI();
    return picture;
  };
  // Both pictures with the caption have to be made before the records are emptied, because each
  // build reads the scene's records.
  const Picture thumbWith = thumbnail(), stillWith = still();
  scene.SetTexts({});
  const Picture thumbWithout = thumbnail(), stillWithout = still();

  // The share of the width and of the height over which the caption changes the picture.
  const auto extent = [](const Picture& with, const Picture& without) {
    // The corners start inside out, so the first changed pixel sets both. If nothing changed the
    // result is negative, which the assertion on the still's width catches.
    IVec2 low = with.Size(), high(-1);
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const Rgba8 a = with.At(x, y), b = without.At(x, y);
        // Sums the differences of the three colours and skips slight ones: 30 + 40 + 40 = 110 is
        // passed over, 50 + 40 + 40 = 130 counts as caption.
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 120) continue;
        low = glm::min(low, IVec2(x, y));
        high = glm::max(high, IVec2(x, y));
      }
    }
    // Shares instead of pixels, so a small thumbnail can be compared with a full picture: 100 of
    // 400 and 200 of 800 are both 0.25.
    return Vec2(high - low) / Vec2(with.Size());
  };
  const Vec2 inStill = extent(stillWith, stillWithout);
  ASSERT_GT(inStill.x, 0.2f);
  EXPECT_THAT(extent(thumbWith, thumbWithout), IsNear(inStill, 0.03f));
}

TEST_F(Captions, AToastMovesOffACaptionToWhereNoneIs) {
  Script_QuickMessage& toast = screens.GetQuickMessage();
  toast.SetMessage("Saved", 5, true);
  StepFrames();
  ASSERT_FALSE(toast.IsRaised());
  const Rect low = toast.BubbleRect(false);
  const Vec2 middle = Vec2(engine::Screen::Size()) / 2.0f;
  // AddAt measures from the centre of the screen, while the bubble's rectangle is measured from
  // the corner, so half the screen is taken off.
  Script_TextBoxMover& box = AddAt(low.Center() - middle, {300, 80}, "LOW");
  StepFrames();
  ASSERT_TRUE(box.Box().ScreenRect().Overlaps(low));
  EXPECT_TRUE(toast.IsRaised());
  EXPECT_FALSE(box.Box().ScreenRect().Overlaps(toast.BubbleRect(true)));

  // Where both places have a caption, it takes its usual one.
  AddAt(toast.BubbleRect(true).Center() - middle, {300, 80}, "HIGH");
  StepFrames();
  EXPECT_FALSE(toast.IsRaised());
}

TEST_F(Captions, ALongerLoopStretchesTheirTimesAlsoInTheRecords) {
  Box(0).SetText("Hi");
  screens.SaveTextData();
  // Copied before the scaling. Going from a loop of 4 to one of 8 doubles both times, so a stretch
  // from 1 to 2 becomes one from 2 to 4.
  const Vec2 times = Box(0).GetTimes();
  screens.ScaleTextTimes(4, 8);
  EXPECT_THAT(Box(0).GetTimes(), IsNear(times * 2.0f, 1e-4f));
  // The records are scaled in the same call, with no SaveTextData between, so boxes built again
  // from them fit the longer loop too.
  EXPECT_THAT(Scene().GetTexts()[0].times, IsNear(times * 2.0f, 1e-4f));
}

TEST_F(Captions, AMissingBoxIsReportedAndTheOthersStillRender) {
  // A log of its own, which hides the fixture's log by name within this test.
  test::LogCapture log;
  AddAt({0, 100}, {200, 60}, "Hi");
  // Destroys the box behind the list's back. Its entry stays as a null reference, so the other box
  // is still at index 1.
  Box(0).Owner().DestroyNow();
  screens.ShowTextForRendering(false);
  EXPECT_THAT(
      log.Failures(),
      testing::Contains(testing::HasSubstr("Found null inputMover in ShowTestForRendering")));
  // The missing box must not end the loop early: the caption after it still has its UI text
  // switched off for rendering and on again afterwards.
  EXPECT_FALSE(Box(1).text->IsEnabled());
  screens.ShowTextForUI();
  EXPECT_TRUE(Box(1).text->IsEnabled());
}

}  // namespace

TEST_F(Captions, EscapeEndsTheTypingAndThenAsksBeforeItDropsWhatWasTyped) {
  Box(0).SetText("A WINK");
  // Stores "A WINK" as the state that the caption screen starts from, against which later edits
  // count as changes.
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  // Sent through the input system and not to a method, so whatever has the focus, be it text
  // field, dialog or screen, gets to answer it.
  const auto escape = [&] {
    engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
    Wait(0.5f);
  };
  const auto typeInto = [&](Script_TextBoxMover& box, std::string_view text) {
    const Vec2 middle = box.Box().ScreenRect().Center();
    // The first tap selects the box and the second starts the typing. The waits keep them apart as
    // two taps.
    for (int tap = 0; tap < 2; ++tap) {
      Press(middle);
      Release();
      Wait(0.3f);
    }
    // In a lambda a failed assertion returns from the lambda alone, and the test goes on after the
    // call.
    ASSERT_TRUE(box.inputField->IsEditing());
    // With everything selected, the typed text replaces the old one instead of being added to it.
    engine::Input::Current().Send(engine::KeyPress{engine::Key::SelectAll});
    engine::Input::Current().Send(engine::TextTyped{std::string(text)});
    StepFrames();
  };

  // Tapped into and out of without a change, the screen leaves at once.
  screens.GoTextMode();
  Wait(1);
  // Types the text that is already there, so the field was used but its content is the same and no
  // question may come up.
  typeInto(Box(0), "A WINK");
  escape();
  escape();
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing());

  screens.GoTextMode();
  Wait(1);
  typeInto(Box(0), "Hello there");
  EXPECT_TRUE(screens.GetApplyButton().Owner().IsActiveSelf()) << "While the typing goes on";
  escape();
  EXPECT_EQ(screens.GetUIState(), UIStates::EditText) << "The first Escape only ends the typing";
  EXPECT_FALSE(Box(0).inputField->IsEditing());
  EXPECT_EQ(Box(0).GetText(), "Hello there");

  // The second asks, and Escape again is the safe answer.
  escape();
  ASSERT_TRUE(screens.GetDualModalDialog().IsShowing());
  EXPECT_EQ(screens.GetUIState(), UIStates::EditText);
  escape();
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing());
  EXPECT_EQ(Box(0).GetText(), "Hello there");

  // Makes "Hello there" the new starting state, which is what discarding has to return to further
  // down.
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  EXPECT_EQ(Scene().GetTexts().at(0).text, "Hello there");

  // Discarding brings back the captions of the start.
  screens.GoTextMode();
  Wait(1);
  typeInto(Box(0), "Gone");
  escape();
  // The first Escape ends the typing and this one brings up the question, whose Accept button
  // drops "Gone".
  escape();
  Tap("Accept");
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(Box(0).GetText(), "Hello there");
}

/*
 * Drives the home screen's gallery as a user would, on rows made here. A test hands its rows to
 * Show, which builds the tiles; it then steps frames or waits, presses or scrolls, and looks at
 * the tiles, the state of the screen and the log. Fetches of thumbnails go to a callback of the
 * fixture that counts them and answers from a local file, at once or when the test chooses. Tiles
 * belong to the gallery on show, so tests take them after the Show that made them.
 */
#include <chrono>
#include <map>
#include <thread>

#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "platform/base/files.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/host/scripted_desktop.h"
#include "platform/media/picture_codec.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "tuning/record/tunables.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The home screen with rows of our own, whose thumbnails come from a file here.
class Gallery : public test::ScreenFixture {
 protected:
  // The picture is written before the callback is set, so a fetch finds the file from the start.
  // The callback answers inside the call that asks, unless holdFetches is set; then the answer
  // waits in held until a test gives it.
  Gallery() {
    ReplaceFile(thumb, media::EncodeJpeg(test::Lopsided(64, 48), 80));
    Grid().fetchThumb = [this](const QV::SceneQueryItem&, CloudFiles::DownloadFileCallback done) {
      ++fetches;
      if (holdFetches) return held.push_back(std::move(done));
      done(CloudFiles::DownloadFileResults::Success, {}, thumb);
    };
  }

  Script_GalleryNew& Grid() { return screens.Grid(); }

  // The id is the number plus one in 32 hex digits, so the same number gives the same id again and
  // different numbers give different scenes. The size of 320 by 240 is one the grid accepts; tests
  // change single fields from there.
  static QV::SceneRow Scene(int number) {
    auto row = std::make_shared<QV::SceneQueryItem>();
    row->UserId = "eu-west-1:00000000-0000-0000-0000-000000000001";
    row->SceneId = fmt::format("{:032x}", number + 1);
    row->Name = fmt::format("Author {}", number);
    row->ThumbX = 320;
    row->ThumbY = 240;
    return row;
  }

  // SetUpGallery takes no arguments, so the query and the state have to be set before it. The list
  // is copied but its rows are shared pointers: a row that a test changes later is the one the
  // gallery holds.
  void Show(const QV::SceneRows& rows, GalleryStates state = GalleryStates::trending) {
    screens.SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(rows));
    screens.SetCurrentGalleryState(state);
    screens.SetUpGallery();
    screens.GoHomeGallery();
    StepFrames();
  }

  // Rows far from the screen stay in the grid and are only switched off, so RowCount would not
  // tell how many are in use.
  int ActiveRows() {
    int active = 0;
    for (int i = 0; i < Grid().RowCount(); ++i) active += Grid().Row(i).IsActiveSelf();
    return active;
  }

  int TilesWithPictures() {
    return static_cast<int>(std::ranges::count_if(
        Grid().GetGalleryButtons(), [](const auto& tile) { return tile->thumbIsLoaded; }));
  }

  // SetPos takes an offset from the panel's start. ScrollTo(3000) therefore makes the gallery's
  // position 3000, and ScrollTo with the start's own y goes back to the top.
  void ScrollTo(float y) {
    Grid().Panel().SetPos({0, y - Grid().Panel().GetStartPos().y, 0});
    StepFrames();
  }

  // Declared before thumb, whose initial value is built from it.
  test::TempFolder folder;
  Path thumb = folder / "thumb.jpg";
  int fetches = 0;
  bool holdFetches = false;
  std::vector<CloudFiles::DownloadFileCallback> held;
};

TEST_F(Gallery, OfTwoThousandScenesOnlyTheRowsNearTheScreenAreActiveAndHoldPictures) {
  QV::SceneRows rows;
  for (int i = 0; i < 2000; ++i) rows.push_back(Scene(i));
  Show(rows);
  ASSERT_EQ(Grid().GetGalleryButtons().size(), 2000u);
  // The screen shows five or six rows; two or three more are ready on either side.
  constexpr int MostRows = 12;
  const int nearRows = ActiveRows();
  EXPECT_GT(nearRows, 4);
  EXPECT_LE(nearRows, MostRows);
  Wait(2);
  EXPECT_GT(TilesWithPictures(), 12);
  // About four of these tiles fit in a row, so twelve rows hold at most 48 pictures out of 2000.
  EXPECT_LE(TilesWithPictures(), 4 * MostRows);

  // Half the panel's height is far from both ends, so the first row has to be switched off and
  // give its picture back.
  ScrollTo(Grid().Panel().Transform().Height() / 2);
  Wait(2);
  EXPECT_LE(ActiveRows(), MostRows);
  EXPECT_FALSE(Grid().Row(0).IsActiveSelf());
  EXPECT_FALSE(Grid().GetGalleryButtons().front()->thumbIsLoaded) << "Its picture went";
  EXPECT_GT(TilesWithPictures(), 12);
  EXPECT_LE(TilesWithPictures(), 4 * MostRows);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Gallery, NoMoreThanFivePicturesLoadAtOnceAndOneStartsAFrame) {
  holdFetches = true;
  QV::SceneRows rows;
  for (int i = 0; i < 30; ++i) rows.push_back(Scene(i));
  Show(rows);
  // One fetch starts in a frame, so twenty frames would be enough for many more than five if
  // nothing held them back.
  StepFrames(20);
  EXPECT_EQ(Grid().LoadingCount(), 5);
  EXPECT_EQ(fetches, 5);
  // The first answer held is that of the first tile. Giving it frees one of the five places, and
  // the sixth fetch follows within two frames.
  held.front()(CloudFiles::DownloadFileResults::Success, {}, thumb);
  StepFrames(2);
  EXPECT_EQ(fetches, 6);
  // The top-most first, and of those the left-most.
  EXPECT_TRUE(Grid().GetGalleryButtons()[0]->thumbIsLoaded);
}

TEST_F(Gallery, ATileSeenForTheTunedTimeCountsOneViewOfItsSceneInALayout) {
  // As the user's own tunables set it, after the screens were built.
  Tuner::Data.ViewTimeThreshold = 1;
  std::map<std::string, int> views;
  // Counted by scene id, so a second view of the same scene would show as 2.
  Grid().onViewed = [&](QV::SceneQueryItem& row) { ++views[row.SceneId]; };
  QV::SceneRows rows;
  for (int i = 0; i < 60; ++i) rows.push_back(Scene(i));
  Show(rows);
  // The threshold is 1 second: after 0.75 nothing may count, and with the next 0.5 the total of
  // 1.25 has passed it.
  Wait(0.75f);
  EXPECT_THAT(views, IsEmpty());
  Wait(0.5f);
  ASSERT_TRUE(views.contains(rows.front()->SceneId));
  EXPECT_FALSE(views.contains(rows.back()->SceneId)) << "It is far below the screen";

  // Away and back again, the tiles seen before count no second view.
  const auto seen = views;
  ScrollTo(Grid().Panel().Transform().Height() / 2);
  // Two seconds in each place is longer than the threshold, so the first tiles would count again
  // on their return if nothing remembered them.
  Wait(2);
  ScrollTo(Grid().Panel().GetStartPos().y);
  Wait(2);
  for (const auto& [sceneId, count] : seen) EXPECT_EQ(views[sceneId], 1) << sceneId;
}

TEST_F(Gallery, HostileRowsLeaveOutOnlyThemselves) {
  // Makes a good row and spoils it in one way, so that what happens to a row can be put down to
  // that change.
  const auto with = [](int number, const std::function<void(QV::SceneQueryItem&)>& change) {
    QV::SceneRow row = Scene(number);
    change(*row);
    return row;
  };
  constexpr float Inf = std::numeric_limits<float>::infinity();
  const QV::SceneRows rows{
      Scene(0),
      with(1, [](auto& row) { row.ThumbX = 0; }),
      with(2, [](auto& row) { row.ThumbY = -240; }),
      with(3, [](auto& row) { row.ThumbX = 2'000'000'000; }),
      with(4,
           [&](auto& row) {
             row.AnimThumbFormat = "VT";
             // The size of a moving thumbnail is given with one pixel more than the picture: 321
             // by 241 stands for 320 by 240.
             row.AnimThumbX = 321;
             row.AnimThumbY = 241;
             row.AnimThumbDt = -Inf;
           }),
      with(5,
           [](auto& row) {
             // The bad colour, the huge offset and the negative position must not cost the row its
             // tile; it is still there as the third one.
             row.TileLink = "#";
             row.TileColor = "#nothex";
             row.XOffset = 1e30f;
             row.RotPos = -7;
           }),
      with(6,
           [](auto& row) {
             // Without a scene id the picture would have to come from the address, and this one
             // names a file on the device.
             row.ThumbURL = "file:///etc/passwd";
             row.SceneId.clear();
           }),
      // Ids that no scene can have: its tile could only fail to open.
      with(8, [](auto& row) { row.SceneId = "../../etc/passwd"; }),
      with(9, [](auto& row) { row.SceneId = std::string("0123456789abcdef\0", 17); }),
      Scene(7),
  };
  Show(rows, GalleryStates::featured);
  Wait(1);
  // The rows made with 0, 4, 5, 6 and 7 are left, in this order, so tiles[1] is the moving one,
  // tiles[2] the lone "#" and tiles[3] the one with the file address.
  const auto& tiles = Grid().GetGalleryButtons();
  ASSERT_EQ(tiles.size(), 5u) << "The three with impossible sizes and the two ids are left out";
  EXPECT_EQ(tiles[1]->width, 320) << "The moving thumbnail's size less a pixel";
  EXPECT_EQ(tiles[1]->CurrentAnimFrame(), 0) << "Its frame time is no time";
  EXPECT_EQ(tiles.back()->sceneId, Scene(7)->SceneId);
  EXPECT_FALSE(tiles[3]->thumbIsLoading) << "No file is read for a picture that is not on the web";

  // A link of a lone "#" leads nowhere, and leaves the screen free.
  const engine::Ref<GalleryButtonHandler> link = tiles[2];
  screens.NotifyGalleryButtonPressed(*link);
  StepFrames();
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_FALSE(screens.GetInputBlocker().IsActiveSelf());
  EXPECT_THAT(screens.GetBackGalleryList(), IsEmpty());
  EXPECT_TRUE(screens.SettingsButton().Owner().IsActiveSelf());
  // One message for each of the three impossible sizes; the two refused ids are not among them.
  EXPECT_THAT(log.Failures(),
              testing::Contains(testing::StartsWith("Gallery entry with size 0")).Times(3));
  EXPECT_THAT(log.Failures(), testing::Contains(testing::HasSubstr("Unrecognized tile link: #")));
}

TEST_F(Gallery, AFoundPictureIsFetchedOnlyFromTheBackendsStorage) {
  const Bytes jpeg = media::EncodeJpeg(test::Lopsided(64, 48), 80);
  const test::LoopbackServer home({test::Reply::Ok(AsText(jpeg))}),
      elsewhere({test::Reply::Ok(AsText(jpeg))});
  // Makes the first server the backend's storage. The paths have the same form on both, so only
  // the server can decide which picture is fetched.
  host::CurrentSettings().Set("backend.objects_url", home.Url());
  // With an empty scene id the picture comes from ThumbURL and not through the fixture's callback,
  // which would have filled both tiles.
  const auto found = [](const std::string& url) {
    QV::SceneRow row = Scene(0);
    row->SceneId.clear();
    row->ThumbURL = url;
    return row;
  };
  Show({found(home.Url("/zemblor-userimagethumbs/a-t.jpg")),
        found(elsewhere.Url("/zemblor-userimagethumbs/b-t.jpg"))},
       GalleryStates::search);
  const auto& tiles = Grid().GetGalleryButtons();
  ASSERT_EQ(tiles.size(), 2u);
  // The download keeps to real time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Frames have to run for the finished download to reach its tile, and the sleep gives it real
  // time to finish. The deadline turns a lost answer into a failed check instead of an endless
  // loop.
  while (!tiles[0]->thumbIsLoaded && std::chrono::steady_clock::now() < deadline) {
    StepFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(tiles[0]->thumbIsLoaded);
  EXPECT_FALSE(tiles[1]->thumbIsLoaded);
  EXPECT_THAT(home.Requests(), testing::SizeIs(1));
  EXPECT_THAT(elsewhere.Requests(), IsEmpty()) << "It learns nothing of who looks at the picture";
}

TEST_F(Gallery, AWebLinkOpensInTheBrowserAndTheGalleryStaysWhatItIs) {
  // Pretended, so the launch is recorded in Launched and no browser opens during the test.
  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
  QV::SceneRow link = Scene(0);
  link->TileLink = "https://example.org/cats";
  Show({link, Scene(1)}, GalleryStates::featured);
  // Show sets the state but not the gallery's name, which the check below needs to compare with.
  screens.SetCurrentGallery("featured");
  screens.NotifyGalleryButtonPressed(*Grid().GetGalleryButtons()[0]);
  StepFrames();
  EXPECT_THAT(desktop.Launched(), testing::ElementsAre("https://example.org/cats"));
  // What a return to the app reloads, and what Back returns to, are the gallery on screen.
  EXPECT_EQ(screens.GetCurrentGallery(), "featured");
  EXPECT_THAT(screens.GetBackGalleryList(), IsEmpty());
  EXPECT_FALSE(screens.GetInputBlocker().IsActiveSelf());
}

TEST_F(Gallery, BackToALonePrefixRestoresTheScreenWithoutAskingAnybody) {
  Show({Scene(0)});
  // A prefix with no word after it names nothing to ask for. Going back to it must therefore leave
  // the tile that is shown and raise neither a message nor a wait.
  for (const char* entry : {"#", "$"}) {
    screens.SetCurrentGallery(entry);
    screens.PushBackGallery(0);
    screens.GoBackGallery();
    StepFrames(3);
    EXPECT_EQ(test::ShownMessage(screens), "") << entry;
    EXPECT_FALSE(screens.IsTimedOut()) << entry;
    EXPECT_EQ(Grid().GetGalleryButtons().size(), 1u) << entry;
  }
}

TEST_F(Gallery, ALoadOfWhatIsNoFeedSearchesTheFieldAndLeavesTheSceneBehind) {
  Show({Scene(0)});
  screens.SetCurrentGallery("trending");
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  screens.SetHeadSceneInstance(scene);
  screens.SearchField().SetText("cats");
  // "not this" is no feed, so the text of the search field is taken: "cats" becomes the current
  // gallery and "trending" moves to the back list.
  screens.GetQueryList("not this", true);
  // Checked before a frame has run, because the scene is let go within the call. The reference
  // taken above is not used from here on.
  EXPECT_FALSE(screens.GetCurrentHeadScene());
  StepFrames(3);
  EXPECT_EQ(screens.GetCurrentGallery(), "cats");
  EXPECT_THAT(screens.GetBackGalleryList(), ElementsAre("trending"));
}

TEST_F(Gallery, AMashupComesBackToTheTrendingFeedAndNotToASearch) {
  Show({Scene(0)}, GalleryStates::search);
  // The gallery was a search when the mashup began, so coming back to trending can only be due to
  // the pending mashup. The second half sets the search again without one, and it stays.
  screens.SetMashupPending(true);
  screens.ReturnToGalleries(false);
  EXPECT_EQ(screens.GetCurrentGalleryState(), GalleryStates::trending);
  screens.SetMashupPending(false);
  screens.SetCurrentGalleryState(GalleryStates::search);
  screens.ReturnToGalleries(false);
  EXPECT_EQ(screens.GetCurrentGalleryState(), GalleryStates::search);
}

TEST_F(Gallery, AUserTileSaysItIsAUser) {
  QV::SceneRow user = Scene(0);
  user->IsUser = true;
  // A row for a user has no scene to open, so its id is empty.
  user->SceneId.clear();
  user->Name = "Ann";
  Show({user}, GalleryStates::search);
  const engine::Object& tile = Grid().GetGalleryButtons().at(0)->Owner();
  EXPECT_EQ(tile.FindDescendant("CreatorName")->Require<ui::Text>().text,
            Localizer::LocalizeString("user") + " Ann");
}

TEST_F(Gallery, AScrollPositionSetBeforeTheListArrivesIsKept) {
  QV::SceneRows rows;
  for (int i = 0; i < 200; ++i) rows.push_back(Scene(i));
  Show(rows);
  ScrollTo(3000);
  const float position = Grid().getGalleryPosition();
  EXPECT_FLOAT_EQ(position, 3000);
  // As the back button does, for a list that comes back inside the call that asks for it.
  Grid().SetGalleryPosition(position);
  Show(rows);
  EXPECT_FLOAT_EQ(Grid().getGalleryPosition(), position);
  // The kept position was used up by the Show before, so this one starts from the top again.
  Show(rows);
  EXPECT_LT(Grid().getGalleryPosition(), position) << "Only once";
}

TEST_F(Gallery, ATileKeptForItsOpenSceneGoesWithTheGalleryAfterIt) {
  QV::SceneRows rows;
  for (int i = 0; i < 3; ++i) rows.push_back(Scene(i));
  // Counts the tiles directly under the grid, whether or not its list still has them. Tiles of a
  // gallery on show do not hang there, so the count is 0 at the end although Show has just made
  // three; a tile that was kept does.
  const auto tiles = [&] {
    return std::ranges::count_if(Grid().Owner().Children(), [](const engine::Object& child) {
      return child.Name().starts_with("GalleryButton");
    });
  };
  // A scene that opens keeps its tile; a scene that a link opens next takes the gallery away.
  Show(rows);
  // The tile passed in is spared while the others go; without an argument none is.
  Grid().CleanupGallery(Grid().GetGalleryButtons().front().Get());
  StepFrames();
  ASSERT_EQ(tiles(), 1);
  Grid().CleanupGallery();
  Show(rows);
  EXPECT_EQ(tiles(), 0);
}

TEST_F(Gallery, ATileMessageTakesThePlaceThatItsStyleGives) {
  // The style is column, row, width w and height t, with a margin of 0.03 at the edges. For
  // "2,0,0.4,0.25" the message ends at 0.97 on the right and starts at 1 - 0.4 = 0.6, and it
  // reaches from 0.03 up to 0.25. For "0,3,0.5,0.2" it hangs from 0.97 down to 0.77, as y grows
  // upwards.
  struct Case {
    const char* style;
    Vec2 min, max;
  };
  // clang-format off
  const Case cases[] = {
      {"1,1,0.9,0.3",  {0.05f, 0.2f},  {0.95f, 0.8f}},   // Centred, t on either side.
      {"2,0,0.4,0.25", {0.6f, 0.03f},  {0.97f, 0.25f}},
      {"0,3,0.5,0.2",  {0.03f, 0.77f}, {0.5f, 0.97f}},   // No row of its own: along the top.
  };
  // clang-format on
  QV::SceneRows rows;
  for (const Case& c : cases) {
    // The number of rows so far serves as the scene's number, so the ids differ.
    QV::SceneRow row = Scene(static_cast<int>(rows.size()));
    row->TileMessage = "Cats";
    row->TileStyle = c.style;
    rows.push_back(row);
  }
  Show(rows, GalleryStates::serverlist);
  const auto& tiles = Grid().GetGalleryButtons();
  ASSERT_EQ(tiles.size(), std::size(cases));
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const auto& rect = ui::RectTransform::Of(*tiles[i]->Owner().FindDescendant("Message"));
    const Case& c = cases[i];
    EXPECT_NEAR(rect.AnchorMin().x, c.min.x, 1e-5f) << c.style;
    EXPECT_NEAR(rect.AnchorMin().y, c.min.y, 1e-5f) << c.style;
    EXPECT_NEAR(rect.AnchorMax().x, c.max.x, 1e-5f) << c.style;
    EXPECT_NEAR(rect.AnchorMax().y, c.max.y, 1e-5f) << c.style;
  }
}

TEST_F(Gallery, ATileOfOneOfTheBackendsListsSpeaksTheUsersLanguage) {
  Localizer::SetLanguageByIndex(2);
  QV::SceneRows rows{Scene(0), Scene(1)};
  for (const QV::SceneRow& row : rows) row->TileMessage = "New";
  rows[0]->TileLink = "$new";
  rows[1]->TileLink = "#new";  // A tag is the users' own word.
  Show(rows, GalleryStates::serverlist);
  const auto& tiles = Grid().GetGalleryButtons();
  ASSERT_EQ(tiles.size(), 2);
  // The "$" of the link marks a list of the backend, whose message is looked up in the user's
  // language. The same word behind a "#" stays as written.
  EXPECT_EQ(tiles[0]->tagText, "Neu");
  EXPECT_EQ(tiles[1]->tagText, "New");
  // The language is shared by the whole process, so it is put back for the tests that follow.
  Localizer::SetLanguageByIndex(0);
}

TEST_F(Gallery, AnEmptyGallerySaysSoAndDoesNotScroll) {
  Show({});
  EXPECT_TRUE(Grid().noResultsMessage->Owner().IsActiveSelf());
  // With no rows there is nothing to scroll to, so the panel must not follow a drag.
  EXPECT_EQ(Grid().Panel().canScrollY, 0);
  Show({Scene(0)});
  EXPECT_FALSE(Grid().noResultsMessage->Owner().IsActiveSelf());
}

TEST_F(Gallery, TheHintOfAnEmptyGalleryOfOnesOwnGoesWithIt) {
  const engine::Object& toast = screens.GetQuickMessage().Owner();
  Show({}, GalleryStates::myquors);
  EXPECT_TRUE(toast.IsActiveSelf());
  EXPECT_FALSE(Grid().noResultsMessage->Owner().IsActiveSelf()) << "The hint says it instead";
  Show({Scene(0)});
  EXPECT_FALSE(toast.IsActiveSelf());

  // Another message stays.
  screens.GetQuickMessage().SetMessage("deleteFailed");
  Show({Scene(0)});
  EXPECT_TRUE(toast.IsActiveSelf());
}

TEST_F(Gallery, ATapThatATutorialRefusesChangesNothing) {
  Show({Scene(0), Scene(1)});
  screens.ChangeTutorial([](TutorialGate& gate) {
    // The tutorial waits for the second tile, so the press on the first one is refused. The
    // refusal has to come before the gallery is cleared or a load begins, or the user would be
    // left with an empty screen.
    gate.isTutorialInProgress = true;
    gate.progressionControl = "GalleryButton1";
  });
  screens.NotifyGalleryButtonPressed(*Grid().GetGalleryButtons()[0]);
  EXPECT_FALSE(screens.IsLoadPending());
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_EQ(Grid().GetGalleryButtons().size(), 2u) << "The gallery is still there";
}

TEST_F(Gallery, AnOpenedSceneForgetsTheLastScenesBlendWindow) {
  using State = Script_TrackDetente::detenteStates;
  Script_TrackDetente& detente = *screens.GetLoopDetente();
  detente.SetDetenteState(State::Pose);
  // The window that the pose state gives when nothing has changed it; an opened scene must return
  // to it.
  const Vec2 first = detente.GetDetenteWidth();
  detente.SetDetenteWidth({400, 30});
  // Entering the state again must not reset the window, which shows that the later reset comes
  // from opening a scene.
  detente.SetDetenteState(State::Pose);
  ASSERT_EQ(detente.GetDetenteWidth(), Vec2(400, 30)) << "Within a scene, the window is kept";

  Show({Scene(0), Scene(1)});
  // The press on a tile is what forgets the window. The state has to be entered once more before
  // the width is read, because the default is given on entry.
  screens.NotifyGalleryButtonPressed(*Grid().GetGalleryButtons()[0]);
  detente.SetDetenteState(State::Pose);
  EXPECT_EQ(detente.GetDetenteWidth(), first);
}

TEST_F(Gallery, APressDarkensATileAndShowsItsCountsUntilTheTintEasesBack) {
  Show({Scene(0), Scene(1)});
  GalleryButtonHandler& tile = *Grid().GetGalleryButtons()[0];
  Wait(0.5);  // The picture has faded in.
  ASSERT_EQ(tile.PictureImage()->color, Color(1));
  const engine::Object& counts = *tile.Owner().FindDescendant("Counts");
  const engine::Object& views = *counts.FindDescendant("ViewText");
  ASSERT_FALSE(views.IsActiveSelf()) << "Trending shows no views at rest";

  // Held longer than a tap, which would open the scene.
  Press(CenterOf("GalleryButton0"));
  // The tint darkens the picture to about 0.4 of its colour; the tolerance leaves room for the
  // easing.
  EXPECT_NEAR(tile.PictureImage()->color.r, 0.4f, 0.05f);
  EXPECT_TRUE(views.IsActiveInTree());
  Wait(0.5);
  Release();
  // Long enough for the tint to ease back to full colour, and the alpha of the counts with it.
  Wait(3);
  EXPECT_NEAR(tile.PictureImage()->color.r, 1, 0.02f);
  EXPECT_NEAR(counts.FindDescendant("LikeText")->Require<ui::Text>().color.a, 0, 0.05f)
      << "The counts fade as the tint goes";

  // A press on another tile puts the first one back at once.
  Press(CenterOf("GalleryButton0"));
  Wait(0.5);
  Release();
  Press(CenterOf("GalleryButton1"));
  // Compared exactly and without waiting: the first tile is reset in one step when another is
  // pressed, and does not ease back.
  EXPECT_EQ(tile.PictureImage()->color, Color(1));
  EXPECT_FALSE(views.IsActiveSelf());
  Wait(0.5);
  Release();
}

TEST_F(Gallery, TheCountsAndThePublicMarkOfOnesOwnScenesLieOffTheirPictures) {
  QV::SceneRow shared = Scene(0);
  // The public mark needs a shared scene. The large count and the long name make the labels wide,
  // so that an overlap would show.
  shared->Shared = true;
  shared->LifeViews = 12;
  shared->Likes = 3456;
  shared->Name = "A creator with quite a long name";
  struct Case {
    GalleryStates state;
    std::vector<const char*> parts;
  };
  for (const Case& c : {Case{GalleryStates::myquors, {"Counts", "SharedIcon"}},
                        Case{GalleryStates::trending, {"Counts"}},
                        Case{GalleryStates::following, {"Counts", "CreatorName"}},
                        Case{GalleryStates::search, {"Counts", "CreatorName"}}}) {
    Show({shared, Scene(1)}, c.state);
    Wait(0.5);
    GalleryButtonHandler& tile = *Grid().GetGalleryButtons()[0];
    // The tile is higher than its picture by the strip for the labels. A part must lie within the
    // whole tile and yet outside the picture, so it can only be in that strip.
    const Rect picture = ui::RectTransform::Of(tile.PictureImage()->Owner()).ScreenRect();
    const Rect whole = ui::RectTransform::Of(tile.Owner()).ScreenRect();
    for (const char* part : c.parts) {
      engine::Object& label = *tile.Owner().FindDescendant(part);
      ASSERT_TRUE(label.IsActiveInTree()) << part;
      const Rect shown = ui::RectTransform::Of(label).ScreenRect();
      EXPECT_FALSE(shown.Overlaps(picture))
          << part << " lies on the picture, where a caption may be, in state "
          << static_cast<int>(c.state);
      // The far corner is drawn in by a pixel, so a part that ends exactly on the tile's edge
      // still counts as inside.
      EXPECT_TRUE(whole.Contains(shown.Min()) && whole.Contains(shown.Max() - Vec2(1))) << part;
    }
    // A name and the counts beside it are each read whole.
    if (c.parts.back() == std::string_view("CreatorName")) {
      const auto rect = [&](const char* part) {
        return ui::RectTransform::Of(*tile.Owner().FindDescendant(part)).ScreenRect();
      };
      EXPECT_FALSE(rect("CreatorName").Overlaps(rect("Counts"))) << static_cast<int>(c.state);
    }
  }
}

TEST_F(Gallery, StatFieldsShowTheSelectedUserAndWhetherThereIsSomethingToOpen) {
  auto user = std::make_shared<QV::VelvaneUser>();
  user->Id = "eu-west-1:00000000-0000-0000-0000-000000000002";
  user->Followers = 1;
  user->Likes = 1500;
  user->TotalViews = -3;
  screens.SelectUser(user);
  auto& field = kit::Label("Stat", "").Object().Add<Script_SetValue>();
  const std::string one = Localizer::LocalizeString("follower");
  const std::string many = Localizer::LocalizeString("followers");

  using enum StatNumbers;
  // A count of 1 takes the singular word and 0 the plural. The negative views show as "0" and
  // count as nothing to open, and 1500 likes are shortened to "1.5K".
  const struct {
    StatNumbers stat;
    int followers;
    std::string text;
    bool hasData;
  } cases[] = {
      {followers, 1, "1", true},
      {following, 1, "0", false},
      {likes, 1, "1.5K", true},
      {views, 1, "0", false},
      {followersAndCount, 1, "1 " + one, true},
      {followersAndCount, 0, "0 " + many, false},
      {searchTag1, 1, "", false},  // No scene is open.
  };
  for (const auto& test : cases) {
    // The screens hold the same user through the shared pointer, so the change reaches them
    // without selecting the user again.
    user->Followers = test.followers;
    field.stat = test.stat;
    // Set to the opposite of what is expected, so the check passes only if the update really wrote
    // the value.
    field.HasData(!test.hasData);
    screens.UpdateAllStats();
    EXPECT_EQ(field.GetText(), test.text) << static_cast<int>(test.stat);
    if (test.stat != searchTag1) {
      EXPECT_EQ(field.GetHasData(), test.hasData) << test.text;
    }
  }
  EXPECT_EQ(field.GetUserID(), user->Id);
  EXPECT_EQ(screens.MastheadLikes().text, "1.5K");
}

TEST_F(Gallery, AMessageOfTheDayShowsOnTheHomeScreenUntilATapPutsItAway) {
  ASSERT_EQ(screens.GetUIState(), UIStates::Home);
  const engine::Object& banner = screens.GetMotdBanner();
  screens.SetMOTD("");
  StepFrames();
  EXPECT_FALSE(banner.IsActiveSelf()) << "An empty message is none";
  // A leading "#" makes the rest a key that is looked up in the user's language; other text is
  // shown unchanged.
  screens.SetMOTD("#Share");
  StepFrames();
  ASSERT_TRUE(banner.IsActiveInTree());
  EXPECT_EQ(screens.GetMotdText(), Localizer::LocalizeString("Share")) << "the text of the key";
  screens.SetMOTD("Welcome back");
  EXPECT_EQ(screens.GetMotdText(), "Welcome back") << "as written";
  screens.SetUIState(UIStates::PresentHeads);
  StepFrames();
  EXPECT_FALSE(banner.IsActiveSelf()) << "It belongs to the home screen";
  // The banner comes back with the home screen, as it was only hidden and not dismissed. The tap
  // then puts it away for good, without leaving the screen.
  screens.SetUIState(UIStates::Home);
  StepFrames();
  Tap("MotdCard");
  StepFrames();
  EXPECT_FALSE(banner.IsActiveSelf());
}

TEST_F(Gallery, AChangedSceneOffersTheApplyButtonWhilePosedAndNotWhileItsEditingIsSaved) {
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  screens.SetHeadSceneInstance(scene);
  const engine::Object& apply = screens.GetApplyButton().Owner();
  // Moved away first, so that the button can only appear because the screen decides so on a later
  // frame.
  screens.GetApplyButton().OffScreen(true);
  screens.SetUIState(UIStates::Pose);
  StepFrames();
  EXPECT_FALSE(apply.IsActiveSelf()) << "Nothing has changed";
  // The frame before has shown that posing alone is not enough; the change to the scene is the
  // second condition.
  scene.SetModified();
  StepFrames();
  EXPECT_TRUE(apply.IsActiveSelf());

  screens.SetUIState(UIStates::PresentHeads);
  // The scene is still marked as modified here, so the button has to go because of the editing and
  // not for want of a change.
  screens.EnterEditMode();
  StepFrames();
  EXPECT_FALSE(apply.IsActiveSelf());
}

TEST_F(Gallery, ALongPressOnOnesOwnSceneBeginsDeleteModeAndCancelEndsIt) {
  Show({Scene(0), Scene(1), Scene(2)}, GalleryStates::myquors);
  const auto& tiles = Grid().GetGalleryButtons();
  Press(CenterOf("GalleryButton0"));
  // A second is longer than a tap, so the press itself begins delete mode and marks the tile. The
  // release that follows must not count as a tap, which would take the mark away again.
  Wait(1);
  Release();
  EXPECT_EQ(screens.GetUIState(), UIStates::Delete);
  EXPECT_TRUE(tiles[0]->isMarkedForDelete()) << "The release did not take the mark away";
  // In delete mode a tap marks a scene instead of opening it.
  Tap("GalleryButton2");
  EXPECT_TRUE(tiles[2]->isMarkedForDelete());
  EXPECT_FALSE(tiles[1]->isMarkedForDelete());
  Tap("CancelButton");
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  // Cancel has to clear the marks as well as the mode, or the next delete mode would begin with
  // scenes already chosen.
  EXPECT_FALSE(tiles[0]->isMarkedForDelete() || tiles[2]->isMarkedForDelete());
}

TEST_F(Gallery, MarkedScenesGoButThoseThatMayStillBePublicKeepTheirFiles) {
  QV::SceneRows rows{Scene(0), Scene(1)};
  rows[1]->Shared = true;
  // Both scenes get a file on the device, so the checks below can tell a file that was removed
  // from one that was never there.
  for (const auto& row : rows) ReplaceFile(HeadScene::GetScenePath(row->SceneId), AsBytes("scene"));
  Show(rows, GalleryStates::myquors);
  for (const auto& tile : Grid().GetGalleryButtons()) tile->MarkForDelete();

  // Without a cloud client no deletion from the cloud can succeed.
  screens.DoDelete();
  StepFrames();
  EXPECT_FALSE(std::filesystem::exists(HeadScene::GetScenePath(rows[0]->SceneId)));
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(rows[1]->SceneId)));
  EXPECT_TRUE(screens.GetSingleModalDialog().IsShowing());
  EXPECT_EQ(screens.GetSingleModalDialog().dialogText->text,
            Localizer::LocalizeString("deleteFailed"));
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
}

TEST_F(Gallery, MovingThumbnailsStepThroughTheirFramesAndStartAtDifferentPlaces) {
  const Path moving = folder / "moving.vt";
  QV::VideoTile writer;
  writer.BeginCreate(64, 48, 80);
  // Eight frames in different shades of red; at 0.1 seconds each they make a loop of 0.8 seconds.
  for (int frame = 0; frame < 8; ++frame)
    writer.AddFrame(Picture(64, 48, Rgba8{static_cast<std::uint8_t>(30 * frame), 0, 0, 255}));
  writer.EndCreate(moving);
  // Replaces the fixture's callback, so that the tiles get the moving file and not the still JPEG.
  Grid().fetchThumb = [&](const QV::SceneQueryItem&, CloudFiles::DownloadFileCallback done) {
    done(CloudFiles::DownloadFileResults::Success, {}, moving);
  };
  QV::SceneRows rows;
  for (int i = 0; i < 4; ++i) {
    QV::SceneRow row = Scene(i);
    row->AnimThumbFormat = "VT";
    // One pixel more than the 64 by 48 of the file, as the rows give it.
    row->AnimThumbX = 65;
    row->AnimThumbY = 49;
    row->AnimThumbDt = 0.1f;
    rows.push_back(row);
  }
  Show(rows);
  Wait(1);
  const auto& tiles = Grid().GetGalleryButtons();
  ASSERT_TRUE(std::ranges::all_of(tiles, [](const auto& tile) { return tile->IsAnimated(); }));
  std::vector<int> before;
  before.reserve(tiles.size());
  for (const auto& tile : tiles) before.push_back(tile->CurrentAnimFrame());
  // Three or four of the eight frames pass in this time. A tile that moves must therefore show
  // another frame, wherever it started; a wait of a whole loop would bring it back to the same
  // one.
  Wait(0.35f);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_NE(tiles[i]->CurrentAnimFrame(), before[i]) << i;
  }
}

}  // namespace

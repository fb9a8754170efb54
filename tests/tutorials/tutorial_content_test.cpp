/*
 * Checks which tutorial tracks and steps TutorialProgression builds for given tunables and device
 * settings, and how MergeProgress brings stored completion flags into such content. The content
 * tests set Tuner::Data first and build afterwards, since the constructor reads that shared state;
 * the fixture puts the defaults back after each test. The merge tests swap the built tracks for
 * short handmade ones, so they don't depend on the real content.
 */
#include <gmock/gmock.h>

#include "tests/support/temp_profile.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_dialog.h"

namespace {

using namespace testing;
using enum ProgressionType;

// Keeps the order of the steps, so a single ElementsAre checks the number, the order and the tags
// of a track together.
std::vector<std::string> Tags(const TutorialTrack& track) {
  std::vector<std::string> tags;
  tags.reserve(track.tutorials.size());
  for (const TutorialEntry& step : track.tutorials) tags.push_back(step.tag);
  return tags;
}

// Follows the stored order of the tracks without sorting, because the tests compare positions as
// well as names.
std::vector<std::string> Names(const TutorialProgression& content) {
  std::vector<std::string> names;
  for (const auto& [name, track] : content.tutorialTracks) names.push_back(name);
  return names;
}

class Content : public Test {
 protected:
  // Tuner::Data outlives the fixture, so a test would otherwise hand its tunables on to the next
  // one. The destructor also runs when a failed ASSERT leaves the test body early.
  ~Content() override { Tuner::Data = {}; }

  /// Built on a device with or without a depth camera.
  TutorialProgression Build(bool depthCamera = false) {
    // The profile has to live until the content is constructed, as the setting takes effect during
    // construction. fmt writes the bool as a word, so the default gives
    // "device.depth_camera=false".
    const test::TempProfile profile({fmt::format("device.depth_camera={}", depthCamera)});
    return TutorialProgression();
  }
};

TEST_F(Content, ByDefaultHasTheShortIntroductionAndTheEmojiTracks) {
  TutorialProgression content = Build();
  const TutorialTrack& intro = *content.Find("intro2");
  EXPECT_TRUE(intro.active);
  // Stops on a wrong count, because the next lines index into the steps.
  ASSERT_EQ(intro.tutorials.size(), 6);
  EXPECT_EQ(intro.tutorials[0].progressionType, continuesNoVignette);
  EXPECT_EQ(intro.tutorials[0].tag, "TutIntroWelcome1");
  EXPECT_THAT(Tags(*content.Find("introBackToView")),
              ElementsAre("TutIntroEditV2", "TutIntroBack", "TutIntroSaveShare"));
  EXPECT_EQ(content.Find("introBackToView")->tutorials[0].progressionControl, "EditImage");
  EXPECT_EQ(TutorialProgression::GetEditSceneTut(), "editScene");

  // The first-use tracks, then the 32 of the features in their order.
  const std::vector<std::string> names = Names(content);
  // The range reaches one past the four first-use tracks, so the fifth name shows where the
  // features begin.
  EXPECT_THAT(std::vector(names.begin(), names.begin() + 5),
              ElementsAre("intro2", "introBackToView", "editScene", "poseControls", "QuorMeAgain"));
  // 36 tracks: QuorMeAgain is the first of the 32 and search the last.
  EXPECT_EQ(names.size(), 4 + 32);
  EXPECT_EQ(names.back(), "search");

  for (const auto& [name, track] : content.tutorialTracks) {
    // The name is held twice, as the key of the pair and inside the track, and the two must agree.
    EXPECT_EQ(track.trackName, name);
    EXPECT_EQ(track.active, name == "intro2") << name;
    for (std::size_t i = 0; i < track.tutorials.size(); ++i) {
      // One step in the whole content starts out passed, the first of createdFacebookAvatar; its
      // second step is open like the rest.
      const bool builtPassed = name == "createdFacebookAvatar" && i == 0;
      EXPECT_EQ(track.tutorials[i].completed, builtPassed) << name << " " << i;
    }
  }
}

TEST_F(Content, FeatureTracksHaveTheirSteps) {
  // The lengths of the table of features, without the Facebook app, which a desktop never has.
  const std::pair<const char*, int> lengths[] = {
      {"QuorMeAgain", 2}, {"mashupMore", 1},   {"saveShareAnims", 1}, {"backToGallery", 1},
      {"newQuors", 1},    {"foundUser", 1},    {"NoFacesFound", 2},   {"createdFacebookAvatar", 2},
      {"dragEmojis", 1},  {"pause", 3},        {"reset", 3},          {"lengthPose", 2},
      {"controlSet", 1},  {"mirror", 1},       {"trueDepthPose", 2},  {"undo", 2},
      {"save", 3},        {"myQuors", 2},      {"addFace", 3},        {"text", 4},
      {"wireframe", 2},   {"addFeatured", 1},  {"registration", 3},   {"addScene", 1},
      {"addScene2", 1},   {"Performance", 4},  {"PerfLock", 2},       {"PerfMirror", 1},
      {"PerfSync", 1},    {"SoundFilters", 2}, {"SoundFilters2", 1},  {"search", 4},
  };
  TutorialProgression content = Build();
  for (const auto& [name, length] : lengths) {
    // Find gives null for a name it doesn't have, so this must stop the test before the length is
    // read through the pointer.
    ASSERT_TRUE(content.Find(name)) << name;
    EXPECT_EQ(content.Find(name)->tutorials.size(), length) << name;
  }
  EXPECT_THAT(Tags(*content.Find("myQuors")),
              ElementsAre("TutorialMyQuors", "TutorialMyQuorsDelete"));
  for (const TutorialEntry& step : content.Find("wireframe")->tutorials) {
    EXPECT_EQ(step.uistate, UIStates::Any);
  }
  EXPECT_EQ(content.Find("search")->tutorials[1].progressionType, hold);
  EXPECT_EQ(content.Find("text")->tutorials[2].progressionControl, "VideoButtonText1");
}

TEST_F(Content, FollowsTheTunablesAndTheDevice) {
  struct Case {
    const char* what;
    // Runs on freshly reset tunables, so a case names just what differs from the defaults.
    std::function<void(VelvaneTunables&)> tune;
    bool depthCamera;
    std::size_t introSteps;
    ProgressionType welcome;
    std::string welcomeKey;
    std::optional<ProgressionType> cameraRoll;  ///< Step 8 of the long introduction.
    bool shortIntro;
  };
  const auto none = [](VelvaneTunables&) {};
  const Case cases[] = {
      {"long", [](auto& t) { t.IntroTut = 1; }, false, 12, continuesNoVignette, "TutIntroWelcome1",
       blockOnControl, false},
      {"long, depth camera", [](auto& t) { t.IntroTut = 1; }, true, 13, continuesNoVignette,
       "TutIntroWelcome1", blockOnControl, false},
      {"long, free camera roll",
       [](auto& t) {
         t.IntroTut = 1;
         t.TutForceCameraRoll = false;
       },
       false, 12, continuesNoVignette, "TutIntroWelcome1", passthrough, false},
      {"vignette, welcome 3",
       [](auto& t) {
         t.InitialTutVignette = true;
         t.TutIntroWelcomeText = 3;
       },
       false, 6, continues, "TutIntroWelcome3", std::nullopt, true},
      {"short, depth camera", none, true, 6, continuesNoVignette, "TutIntroWelcome1", std::nullopt,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a case would inherit from the one before: IntroTut = 1 from the third
    // case would give the fourth the long introduction instead of its six steps.
    Tuner::Data = {};
    c.tune(Tuner::Data);
    TutorialProgression content = Build(c.depthCamera);
    const TutorialTrack& intro = *content.Find("intro2");
    ASSERT_EQ(intro.tutorials.size(), c.introSteps);
    EXPECT_EQ(intro.tutorials[0].progressionType, c.welcome);
    EXPECT_EQ(intro.tutorials[0].tag, c.welcomeKey);
    // The two introductions exclude each other's layout: introBackToView exists beside the short
    // intro2 and is absent with the long one.
    EXPECT_EQ(content.Find("introBackToView") != nullptr, c.shortIntro);
    // Set for the long cases alone. Their 12 or 13 steps make the indices 7 and 10 valid, which
    // the short track of 6 would not.
    if (c.cameraRoll) {
      EXPECT_EQ(intro.tutorials[7].tag, "TutIntroQuorAFriend1");
      EXPECT_EQ(intro.tutorials[7].progressionType, *c.cameraRoll);
      // One tunable decides both places: with TutForceCameraRoll off, the step in the introduction
      // and the first step of addScene2 turn from blockOnControl to passthrough together.
      EXPECT_EQ(content.Find("addScene2")->tutorials[0].progressionType, *c.cameraRoll);
      // With a depth camera TutIntroPerform stands at index 10, where TutIntroSaveShare2 stands
      // without one; the total goes from 12 to 13.
      EXPECT_EQ(intro.tutorials[10].tag, c.depthCamera ? "TutIntroPerform" : "TutIntroSaveShare2");
    }
    if (c.shortIntro) {
      const TutorialTrack& back = *content.Find("introBackToView");
      // In the short form the camera's extra step lands in this track, 4 instead of 3, while
      // intro2 keeps its 6.
      EXPECT_EQ(back.tutorials.size(), c.depthCamera ? 4 : 3);
      EXPECT_EQ(back.tutorials[0].videoTutorialIndex, 0);
      // -1 is the value that an entry gets when no index is given; with a depth camera the second
      // step has index 1 instead.
      EXPECT_EQ(back.tutorials[1].videoTutorialIndex, c.depthCamera ? 1 : -1);
    }
  }
}

TEST_F(Content, TheEditKeyFollowsItsTunable) {
  // The default content has TutIntroEditV2 in this place, so the tag below can come from nothing
  // but the tunable.
  Tuner::Data.TutIntroCreativeText = 2;
  // The temporary content lives to the end of the full expression, so the pointer from Find is
  // still good when the tag is compared.
  EXPECT_EQ(Build().Find("introBackToView")->tutorials[0].tag, "TutIntroEdit");
  // TutIntroCreativeText is still 2 here; the same key must now turn up at index 9 of the long
  // introduction.
  Tuner::Data.IntroTut = 1;
  EXPECT_EQ(Build().Find("intro2")->tutorials[9].tag, "TutIntroEdit");
}

TEST_F(Content, TheAnimationTutorialChoosesTheEditSceneTracks) {
  const std::vector<std::string> emoji{"editScene", "poseControls"};
  const std::vector<std::string> interactive{"editSceneInt", "turnOnPoseAnimation",
                                             "haveFunAnimating", "emojisP1"};
  const struct {
    const char* animTut;
    // A reference, to the lists above or, for {}, to an empty temporary whose life is extended to
    // that of the table by the brace initialization.
    const std::vector<std::string>& built;
    std::string editScene;
  } cases[] = {
      {"EmojiPoseVidC", emoji, "editScene"},
      {"EmojiPoseVid", emoji, "editScene"},
      {"PoseVidInteractive", interactive, "editSceneInt"},
      {"", {}, "EmojiPoseVidC"},
      {"Other", {}, "EmojiPoseVidC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animTut);
    Tuner::Data.AnimTut = c.animTut;
    TutorialProgression content = Build();
    // Both sets are looked up in every case, so each is shown to be absent when the other is
    // built, and both when neither is.
    for (const std::string& name : emoji) {
      EXPECT_EQ(content.Find(name) != nullptr, std::ranges::count(c.built, name) == 1) << name;
    }
    for (const std::string& name : interactive) {
      EXPECT_EQ(content.Find(name) != nullptr, std::ranges::count(c.built, name) == 1) << name;
    }
    // Static, so it answers from the tunable and not from a content. For "Other" it gives
    // "EmojiPoseVidC", which no track is called, and the next line therefore expects Find to give
    // null.
    EXPECT_EQ(TutorialProgression::GetEditSceneTut(), c.editScene);
    EXPECT_EQ(content.Find(c.editScene) != nullptr, !c.built.empty());
  }
}

TEST_F(Content, EachBuildIsNew) {
  TutorialProgression first = Build();
  TutorialProgression second = Build();
  // Passing a step in one content must not show in another; shared entries would carry progress
  // from one build into the next.
  first.Find("intro2")->tutorials[0].completed = true;
  EXPECT_FALSE(second.Find("intro2")->tutorials[0].completed);
  EXPECT_EQ(Names(first), Names(second));
}

TEST(TutorialEntry, LeavesTheLastFourAtTheirDefaults) {
  // The order is type, completed, arrow, state, control, progression control, tag. An eighth
  // argument would set autoprogresses, the first of the four defaults checked here.
  const TutorialEntry step(continues, false, true, UIStates::Home, "A", "B", "Tag");
  EXPECT_FALSE(step.autoprogresses);
  EXPECT_EQ(step.function, TutorialFunctions::none);
  EXPECT_TRUE(step.positionUpdated);
  EXPECT_EQ(step.videoTutorialIndex, -1);
}

// The progress that comes back from the file

TutorialTrack Track(std::vector<std::pair<std::string, bool>> steps) {
  // Inactive and named "t", whatever key the caller files it under.
  TutorialTrack track(false, "t", {});
  for (auto& [tag, completed] : steps) {
    // The tag and the flag are the variable parts, because a merge matches by the one and carries
    // over the other.
    track.tutorials.emplace_back(continues, completed, false, UIStates::Home, "Canvas", "Canvas",
                                 tag);
  }
  return track;
}

std::vector<bool> Completed(const TutorialTrack& track) {
  std::vector<bool> flags;
  flags.reserve(track.tutorials.size());
  for (const TutorialEntry& step : track.tutorials) flags.push_back(step.completed);
  return flags;
}

TEST(Progress, ComesBackByTagAndFillsTheGapsAfterAPassedStep) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, bool>> built, stored;
    // Expected flags in the order of the built steps. A step whose tag is stored takes the stored
    // flag. One without a match counts as passed if the step before it came back passed: a and b
    // passed make "new" passed, b open leaves it open. A first step has none before it and keeps
    // its built flag.
    std::vector<bool> merged;
  } cases[] = {
      {"all passed, in another order",
       {{"a", false}, {"b", false}, {"c", false}},
       {{"c", true}, {"a", true}, {"b", true}},
       {true, true, true}},
      {"a new first step keeps its built value",
       {{"new", false}, {"b", false}, {"c", false}},
       {{"old", true}, {"b", true}, {"c", false}},
       {false, true, false}},
      {"a new step after a passed one counts as passed",
       {{"a", false}, {"b", false}, {"new", false}},
       {{"a", true}, {"b", true}},
       {true, true, true}},
      {"and not after an open one",
       {{"a", false}, {"b", false}, {"new", false}},
       {{"a", true}, {"b", false}},
       {true, false, false}},
      {"the file may also open a step",
       {{"a", true}, {"b", false}},
       {{"a", false}, {"b", true}},
       {false, true}},
      {"of two stored steps with one tag, the first decides",
       {{"a", false}, {"b", false}},
       {{"a", true}, {"b", false}, {"b", true}},
       {true, false}},
      {"tags are exact", {{"a", false}, {"B", false}}, {{"a", false}, {"b", true}}, {false, false}},
  };
  const test::TempProfile profile;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialProgression built;
    // The assignment drops everything the constructor built, leaving these two tracks.
    built.tutorialTracks = {{"t", Track(c.built)}, {"untouched", Track({{"x", false}})}};
    TutorialProgressionStore stored;
    TutorialTrack storedTrack = Track(c.stored);
    // The stored track differs in its active flag and its first type too, so the checks below can
    // tell a merge of flags from a copy of the track.
    storedTrack.active = true;
    storedTrack.tutorials[0].progressionType = passthrough;
    // "gone" comes first and has no built counterpart, so "t" must be found by its name and not by
    // its position.
    stored.tutorialTracks = {{"gone", Track({{"x", true}})}, {"t", storedTrack}};

    Script_TutorialDialog::MergeProgress(built, stored);
    EXPECT_THAT(Completed(*built.Find("t")), ElementsAreArray(c.merged));
    EXPECT_FALSE(built.Find("t")->active) << "Only the flags come back";
    EXPECT_EQ(built.Find("t")->tutorials[0].progressionType, continues);
    // The stored "gone" also has a passed step tagged "x". The flag here stays false because tags
    // are matched within the track of the same name.
    EXPECT_THAT(Completed(*built.Find("untouched")), ElementsAre(false));
  }
}

}  // namespace

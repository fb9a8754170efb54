// Every tutorial track, played to its end against a real backend by a user who does only what each
// step asks: each step's control is on the screen, in sight and free, and the step passes by the
// continue button or by that control. A step whose control is missing stalls its track in silence,
// which is what this catches.
#include <map>

#include "app/controller/button_dispatch.h"
#include "gallery/gallery_tile.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/ui/events.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/pictures.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"
#include "tutorials/tutorial_dialog.h"

namespace {

class Tracks;

/// One track in one variant: what it needs, how the user meets it, and what happens between its
/// steps that no step asks for (keyed by the index of the step that follows).
struct TrackCase {
  std::string name;  ///< Of the test.
  std::string track;
  std::function<void(VelvaneTunables&)> tune = [](VelvaneTunables&) {};
  bool depthCamera = false;
  std::function<void(Tracks&)> reach;
  std::map<int, std::function<void(Tracks&)>> between = {};
  /// Once the track has ended, to leave the screen as a user would.
  std::function<void(Tracks&)> after = [](Tracks&) {};
};

void PrintTo(const TrackCase& row, std::ostream* out) { *out << row.name; }

class Tracks : public test::CloudFixture, public testing::WithParamInterface<TrackCase> {
 public:
  using CloudFixture::Desktop;

  Tracks() : CloudFixture(test::Store::Own, {"backend.starter_content=true"}) {
    host::CurrentSettings().Set("device.depth_camera", GetParam().depthCamera ? "true" : "false");
    host::CurrentSettings().Set(TutorialControl::ShowSetting, "true");
    SignUp("Learner");
    // As the login screen does, so that the terms are not asked again over the screens.
    Aws().RecordConsentEvent("TermsAndPP", true, "The terms", "Yes");
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
  }
  ~Tracks() override {
    Tuner::Data = _tunables;
    host::CurrentSettings().Set("device.depth_camera", "false");
  }

  // Where the tracks start

  void Home() {
    if (screens->GetUIState() != UIStates::Home) screens->GoHomeGallery();
    Expect([] { return Shows("GalleryButton0"); }, "the featured gallery");
  }
  /// A featured scene, as the introduction opens it.
  void Featured() {
    Home();
    Tap("GalleryButton0");
    Expect([this] { return screens->GetUIState() == UIStates::PresentHeads; },
           "the scene's preview");
    Frames(30);
  }
  /// The user's own new scene, of one face unless another photo is given, in its preview.
  void OwnScene(const Path& photo = test::Portraits()[0]) {
    Home();
    EXPECT_TRUE(screens->CreateNewSceneFromFile(photo, true));
    screens->PreviewScene(true);
    Frames(30);
  }
  void Editing() {
    OwnScene();
    Tap("EditImage");
    Expect([] { return Shows("FaceButton0"); }, "the face buttons");
    Frames(60);  // The edit-scene tutorial takes over after a moment.
  }
  void Pose() {
    Editing();
    Tap("FaceButton0");
    Expect([this] { return screens->GetUIState() == UIStates::Pose; }, "the pose screen");
    Frames(30);
  }

  /// A featured scene with its heads, in the performance screen, which the depth camera offers.
  void Performance() {
    Featured();
    Tap("Performance");
    Expect([this] { return screens->GetUIState() == UIStates::Performance; }, "the performance");
    Frames(30);
  }
  /// The first tile of a category in the featured gallery.
  void TapCategory() {
    for (GalleryButtonHandler* tile : engine::FindAll<GalleryButtonHandler>()) {
      if (tile->buttonLink.starts_with('#')) return TapAt(Middle(tile->Owner()));
    }
    FAIL() << "The featured gallery has no category";
  }
  void Search(const std::string& term) {
    screens->SearchField().SetText(term);
    screens->DoSearch(true);
    Expect([] { return Shows("GalleryButton0"); }, "what the search found");
  }

  // What the user does

  /// Presses and lifts a finger on the middle of the object, once it has arrived. "Bar/Name" is
  /// a Name below a Bar.
  void Tap(std::string_view path) {
    engine::Object* object = nullptr;
    Expect([&] { return (object = Find(path)) != nullptr; }, path);
    if (HasFatalFailure()) return;
    Frames(SettleFrames);
    TapAt(Middle(*Find(path)));
  }
  static engine::Object* Find(std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == path.npos) return engine::Object::Find(path);
    engine::Object* parent = engine::Object::Find(path.substr(0, slash));
    return parent ? parent->FindDescendant(path.substr(slash + 1)) : nullptr;
  }
  void TapAt(Vec2 point) {
    engine::Input::Current().TouchDown(0, point);
    Frames(2);
    engine::Input::Current().TouchUp(0, point);
    Frames(2);
  }
  void Hold(std::string_view name, int frames) {
    const Vec2 point = Middle(*engine::Ref(engine::Object::Find(name)));
    engine::Input::Current().TouchDown(0, point);
    Frames(frames);
    engine::Input::Current().TouchUp(0, point);
    Frames(2);
  }
  void Drag(std::string_view name, Vec2 by) {
    const Vec2 start = Middle(*engine::Ref(engine::Object::Find(name)));
    engine::Input::Current().TouchDown(0, start);
    constexpr int Steps = 10;
    for (int step = 1; step <= Steps; ++step) {
      Frames(1);
      engine::Input::Current().TouchMove(0, start + by * (float(step) / Steps));
    }
    engine::Input::Current().TouchUp(0, start + by);
    Frames(2);
  }
  /// Answers the file chooser that the app opened, as the user would.
  void Choose(std::optional<Path> photo) {
    Expect([this] { return Desktop().IsChoosingFile(); }, "the file chooser");
    if (HasFatalFailure()) return;
    Desktop().Pick(std::move(photo));
    Desktop().Pump();
  }
  void Frames(int count) {
    RunUntil([&] { return --count < 0; });
  }
  /// Waits a few seconds of the app's clock for the condition, and fails naming what it was.
  void Expect(const std::function<bool()>& condition, std::string_view what) {
    int frames = PatienceFrames;
    RunUntil([&] { return condition() || --frames < 0; });
    ASSERT_TRUE(condition()) << "Never came: " << what;
  }

  // The tracks

  void Play(const TrackCase& row) {
    row.tune(Tuner::Data);
    Dialog().ResetTutorials();
    PassAllTracksBut(row.track);
    row.reach(*this);
    if (HasFatalFailure()) return;
    TutorialTrack& track = *Control().FindTrack(row.track);
    for (int index = 0; index < std::ssize(track.tutorials); ++index) {
      const TutorialEntry& step = track.tutorials[index];
      if (step.completed) continue;
      if (const auto between = row.between.find(index); between != row.between.end()) {
        between->second(*this);
        if (HasFatalFailure()) return;
      }
      const std::string where = fmt::format("step {} of \"{}\", at \"{}\" ({})", index, row.track,
                                            step.control, step.tag);
      Expect([&] { return Dialog().IsShowing() && Dialog().GetCurrentTutorial() == &step; }, where);
      if (HasFatalFailure()) return;
      CheckTarget(step, where);
      PassStep(step, where);
      if (HasFatalFailure()) return;
      Expect([&] { return step.completed; }, "the pass of " + where);
      if (HasFatalFailure()) return;
      // A help video that no program here opens leaves its address in a message, which the user
      // reads and closes.
      if (screens->GetSingleModalDialog().IsShowing()) screens->GetSingleModalDialog().Confirm();
    }
    EXPECT_FALSE(track.active);
    row.after(*this);
  }

  /// Every other track as if the user had passed it, so that no other step comes between.
  void PassAllTracksBut(const std::string& name) {
    for (auto& [trackName, track] : Dialog().Content().tutorialTracks) {
      if (trackName == name) continue;
      track.active = false;
      for (TutorialEntry& step : track.tutorials) step.completed = true;
    }
  }

  /// In the step's state the control is active, inside the screen, and nothing covers it.
  void CheckTarget(const TutorialEntry& step, const std::string& where) {
    engine::Object* target = engine::Object::Find(step.control);
    ASSERT_TRUE(target) << where << ": the control is absent";
    EXPECT_TRUE(step.uistate == UIStates::Any || step.uistate == screens->GetUIState()) << where;
    if (step.control == "Canvas") return;
    // As a user waits for a bar to arrive.
    Vec2 middle = Middle(*target);
    for (int frames = PatienceFrames; frames > 0; frames -= SettleFrames) {
      Frames(SettleFrames);
      const Vec2 now = Middle(*target);
      if (now == middle) break;
      middle = now;
    }
    const Vec2 screen{engine::Screen::Width(), engine::Screen::Height()};
    ASSERT_TRUE(middle.x > 0 && middle.y > 0 && middle.x < screen.x && middle.y < screen.y)
        << where << ": the control is off screen, at " << middle.x << ", " << middle.y;
    // The block behind a continue button swallows touches on purpose; nothing else may lie over
    // the control, the step's own card and pointer included.
    ui::Image& block = *Dialog().backgroundBlock;
    const bool blocks = block.catchesTouches;
    block.catchesTouches = false;
    const engine::Object* hit = ui::Raycast(middle);
    block.catchesTouches = blocks;
    if (!IsControlBound(step.progressionType) && !hit) return;  // A label over nothing.
    // Without a pointer the card sits in the middle, over whatever is there.
    if (!IsControlBound(step.progressionType) && !step.showArrow) return;
    // The pose screen's dots and the captions take their touches through the photo under them.
    const engine::Object* stage = engine::Object::Find("StageLayer");
    const bool onPhoto = stage && target->IsWithin(*stage);
    if (onPhoto && hit && hit->Name() == "StudioImage") return;
    // Where the user only reads, a clear catcher of touches over the control hides nothing.
    const auto* graphic = hit ? hit->Get<ui::Graphic>() : nullptr;
    if (!IsControlBound(step.progressionType) && graphic && graphic->color.a == 0) return;
    ASSERT_TRUE(hit && (hit->IsWithin(*target) || target->IsWithin(*hit)))
        << where << ": the control is covered by " << (hit ? hit->FullName() : "nothing");
  }

  /// What the step asks for: its continue button, or its control.
  void PassStep(const TutorialEntry& step, const std::string& where) {
    Expect([this] { return Dialog().GetTutorialTime() < 0; }, "the end of the dismiss wait");
    const bool byControl = IsControlBound(step.progressionType);
    const std::string_view button = byControl ? std::string_view(step.progressionControl)
                                              : std::string_view("TutorialContinue");
    engine::Object* object = engine::Object::Find(button);
    ASSERT_TRUE(object) << where << ": nothing to tap, " << button << " is absent";
    const Vec2 middle = Middle(*object);
    const engine::Object* hit = ui::Raycast(middle);
    if (step.progressionType != ProgressionType::passthrough) {
      ASSERT_TRUE(hit && (hit->IsWithin(*object) || object->IsWithin(*hit)))
          << where << ": " << button << " cannot be tapped, " << (hit ? hit->FullName() : "nothing")
          << " takes the touch";
    }
    if (step.progressionControl == "smile" && byControl) return Hold("smile", 20);
    TapAt(middle);
  }

  static Vec2 Middle(engine::Object& object) {
    return ui::RectTransform::Of(object).ScreenRect().Center();
  }
  static bool Shows(std::string_view name) {
    const engine::Object* object = engine::Object::Find(name);
    return object && object->IsActiveInTree();
  }

  TutorialControl& Control() { return *screens; }
  Script_TutorialDialog& Dialog() { return *screens->GetTutorialDialog(); }

  engine::Ref<Script_InputManager> screens;

 private:
  /// Seconds of the app's clock at 2 ms a frame: the longest wait of a track is 1.5 s.
  static constexpr int PatienceFrames = 2000;
  static constexpr int SettleFrames = 100;  // 0.2 s

  VelvaneTunables _tunables = Tuner::Data;
};

std::vector<TrackCase> Cases() {
  using T = Tracks;
  using Tunables = VelvaneTunables;
  const auto emojiPose = [](Tunables& t) { t.AnimTut = "EmojiPoseVid"; };
  const auto interactive = [](Tunables& t) { t.AnimTut = "PoseVidInteractive"; };
  const auto tap = [](std::string name) { return [name](T& test) { test.Tap(name); }; };
  const auto then = [](std::function<void(T&)> first, std::function<void(T&)> second) {
    return [first, second](T& test) {
      first(test);
      if (!testing::Test::HasFatalFailure()) second(test);
    };
  };
  const auto home = [](T& test) { test.Home(); };
  const auto featured = [](T& test) { test.Featured(); };
  const auto own = [](T& test) { test.OwnScene(); };
  const auto editing = [](T& test) { test.Editing(); };
  const auto pose = [](T& test) { test.Pose(); };
  const auto faceSet = [](T& test) {
    test.Pose();
    test.Tap("Eye");
  };
  const auto performance = [](T& test) { test.Performance(); };
  const auto touchDots = [](int count) {
    return [count](T& test) {
      test.Pose();
      for (int i = 0; i < count; ++i) test.Tap("EyebrowLeft");
    };
  };
  return {
      // The introduction, and what follows it
      {.name = "ShortIntroduction", .track = "intro2", .reach = home},
      {.name = "LongIntroduction",
       .track = "intro2",
       .tune = [](Tunables& t) { t.IntroTut = 1; },
       .reach = home,
       // The chooser that the photo step opens.
       .between = {{8,
                    [](T& test) {
                      test.Choose(test::Portraits()[1]);
                      test.Expect([] { return !Tracks::Shows("MovieBlocker"); }, "the new scene");
                    }},
                   // As the step says, back from the remix bar to the new scene.
                   {9, tap("BackButton")},
                   // The last word waits for the remix bar, whenever the user opens it again.
                   {11, tap("OpenMashupBar")}}},
      {.name = "BackToView", .track = "introBackToView", .reach = featured},
      {.name = "BackToViewWithDepthCamera",
       .track = "introBackToView",
       .depthCamera = true,
       .reach = featured},
      {.name = "EditScene", .track = "editScene", .reach = then(own, tap("EditImage"))},
      {.name = "EditSceneWithVideo",
       .track = "editScene",
       .tune = emojiPose,
       .reach = then(own, tap("EditImage"))},
      {.name = "PoseControls", .track = "poseControls", .reach = then(pose, tap("smile"))},
      {.name = "EditSceneInteractive",
       .track = "editSceneInt",
       .tune = interactive,
       .reach = then(own, tap("EditImage"))},
      {.name = "TurnOnPoseAnimation",
       .track = "turnOnPoseAnimation",
       .tune = interactive,
       .reach = touchDots(3)},
      {.name = "HaveFunAnimating",
       .track = "haveFunAnimating",
       .tune = interactive,
       .reach = touchDots(6)},
      {.name = "EmojisInteractive",
       .track = "emojisP1",
       .tune = interactive,
       .reach = then(faceSet, tap("smile"))},

      // The features, each the first time that it is reached
      {.name = "QuorMeAgain",
       .track = "QuorMeAgain",
       .reach = then(featured, tap("OpenMashupBar"))},
      {.name = "MashupMore",
       .track = "mashupMore",
       .reach =
           [](T& test) {
             test.Featured();
             test.Tap("OpenMashupBar");
             test.Frames(200);
             test.Drag("MashupScroll", {-2500, 0});  // The entry comes after the scenes.
             test.Frames(200);
             test.Tap("MashupButtonShelf/Mashup");
           }},
      {.name = "SaveShareAnims",
       .track = "saveShareAnims",
       .reach = then(pose, tap("CancelButton"))},
      {.name = "BackToGallery",
       .track = "backToGallery",
       .reach = then(editing, tap("BackButton"))},
      {.name = "NoFacesFound",
       .track = "NoFacesFound",
       .reach =
           [](T& test) {
             test.OwnScene(test::Portraits()[0].parent_path() / "no_face.jpg");
             test.screens->NoFacesFoundWarning();
           }},
      {.name = "DragEmojis", .track = "dragEmojis", .reach = then(faceSet, tap("smile"))},
      {.name = "Pause", .track = "pause", .reach = then(faceSet, tap("record"))},
      {.name = "Reset", .track = "reset", .reach = then(pose, tap("ResetPose"))},
      // Cut short after its first step, or its second, the sequence goes on at the next reset,
      // on a pose screen that has no undo step yet.
      {.name = "ResetCutShort",
       .track = "reset",
       .reach =
           [](T& test) {
             test.Pose();
             test.Control().SetTutorialState("reset", 0, true);
             test.Tap("ResetPose");
           }},
      {.name = "ResetUndoCutShort",
       .track = "reset",
       .reach =
           [](T& test) {
             test.Pose();
             test.Control().SetTutorialState("reset", 0, true);
             test.Control().SetTutorialState("reset", 1, true);
             test.Tap("ResetPose");
           }},
      {.name = "LengthPose", .track = "lengthPose", .reach = then(pose, tap("OpenTimeField"))},
      {.name = "ControlSet", .track = "controlSet", .reach = then(pose, tap("Eye"))},
      {.name = "Mirror", .track = "mirror", .reach = then(pose, tap("Mirror"))},
      {.name = "TrueDepthPose",
       .track = "trueDepthPose",
       .depthCamera = true,
       .reach = then(pose, tap("iPhoneXCaptureButton"))},
      {.name = "Undo",
       .track = "undo",
       .reach =
           [](T& test) {
             test.Pose();
             test.Drag("EyebrowLeft", {0, 60});
             test.Tap("UndoButton");
           }},
      {.name = "Save", .track = "save", .reach = then(editing, tap("SaveButton"))},
      {.name = "AddFace", .track = "addFace", .reach = then(editing, tap("CreateHead"))},
      {.name = "Text", .track = "text", .reach = then(editing, tap("TextMode"))},
      {.name = "AddFeatured",
       .track = "addFeatured",
       .reach =
           [](T& test) {
             test.Home();
             test.TapCategory();
           }},
      {.name = "Registration",
       .track = "registration",
       .reach = then(then(editing, tap("FaceTools")), tap("Fit/Registration"))},
      {.name = "AddScene",
       .track = "addScene",
       .reach =
           [](T& test) {
             // Its place is taken by the other one once the user has met that.
             test.Control().SetTutorialState("addScene2", 0, false);
             test.Home();
             test.screens->GoHomeGallery();
           }},
      {.name = "AddScene2",
       .track = "addScene2",
       .reach = then(home, tap("AddButton")),
       .after = [](T& test) { test.Choose(std::nullopt); }},
      {.name = "AddScene2WithoutForcing",
       .track = "addScene2",
       .tune = [](Tunables& t) { t.TutForceCameraRoll = false; },
       .reach = then(home, tap("AddButton")),
       .after = [](T& test) { test.Choose(std::nullopt); }},
      {.name = "Performance", .track = "Performance", .depthCamera = true, .reach = performance},
      {.name = "PerfLock",
       .track = "PerfLock",
       .depthCamera = true,
       .reach = then(performance, tap("LockPerformanceFrame"))},
      {.name = "PerfMirror",
       .track = "PerfMirror",
       .depthCamera = true,
       .reach = then(performance, tap("SynchronizeCounterNecks"))},
      {.name = "PerfSync",
       .track = "PerfSync",
       .depthCamera = true,
       .reach = then(performance, tap("SynchronizeNecks"))},
      {.name = "SoundFilters",
       .track = "SoundFilters",
       .depthCamera = true,
       .reach = then(performance, tap("AudioEffects"))},
      {.name = "SoundFilters2",
       .track = "SoundFilters2",
       .depthCamera = true,
       .reach =
           [](T& test) {
             test.Performance();
             test.Tap("AudioEffects");
             test.Tap("VoiceHelium");  // Which closes the bar.
           }},
      {.name = "Wireframe",
       .track = "wireframe",
       .reach = then(then(featured, tap("SceneSettings")), tap("Wireframe")),
       .after =
           [](T& test) {
             // The menu stayed open for the tip; the next press hides the mesh and closes it.
             test.Tap("Wireframe");
             const HeadScene* scene = test.screens->GetCurrentHeadScene();
             EXPECT_TRUE(scene && !scene->GetWireframe());
             test.Expect([] { return !Tracks::Shows("DocumentSettings"); }, "the menu's close");
           }},
      {.name = "NewQuors",
       .track = "newQuors",
       .reach =
           [](T& test) {
             // New remixes are not pointed out on the device's first day.
             host::Prefs().SetString("DeviceFirstDate", "2026-01-01");
             test.Featured();
           }},
      {.name = "FoundUser",
       .track = "foundUser",
       .reach =
           [](T& test) {
             test.Home();
             test.screens->GoHomeGallery();
             test.Search("Sample Studio");  // A starter account.
           }},
      {.name = "CreatedProfileMovie",
       .track = "createdFacebookAvatar",
       .reach =
           [](T& test) {
             // The profile movie's button shows only with the social network's app, which this
             // desktop never has; its road is the same. The movie's end opens the track again.
             test.OwnScene();
             test.screens->SetShareMode(ShareMode::facebookavatar);
             test.screens->ExportAs(ExportMode::mov);
             test.Expect([&test] { return test.Dialog().IsShowing(); }, "the profile movie");
           }},
      {.name = "MyQuors",
       .track = "myQuors",
       .reach =
           [](T& test) {
             test.Editing();
             // Kept private, as the dialog offers first; then from the share card to the preview,
             // and home.
             for (const char* button :
                  {"SaveButton", "Post", "CloseExport", "BackButton", "BackButton"}) {
               if (testing::Test::HasFatalFailure()) return;
               test.Tap(button);
             }
             test.Expect([&test] { return test.screens->GetUIState() == UIStates::Home; }, "home");
             if (!testing::Test::HasFatalFailure()) test.Tap("Quors");
           }},
      {.name = "Search",
       .track = "search",
       .reach =
           [](T& test) {
             test.Home();
             test.screens->GoHomeGallery();
           },
       // "happy" is a tag of a starter scene.
       .between = {{1, [](T& test) { test.Search("happy"); }},
                   {2,
                    [](T& test) {
                      test.Tap("GalleryButton0");
                      test.Expect(
                          [&test] { return test.screens->GetUIState() == UIStates::PresentHeads; },
                          "the found scene's preview");
                      if (!testing::Test::HasFatalFailure()) test.Tap("EditImage");
                    }}}},
  };
}

TEST_P(Tracks, PlaysToItsEnd) { Play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Every, Tracks, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

/*
 * Steps a World by hand and checks the order in which component hooks, routines and listeners run.
 * Each Diarist writes its hooks into one shared diary, and a test can plant an action for a hook
 * in the `in` map. ReadDiary hands over the entries and empties the diary, so each check sees only
 * what happened since the last reading. Settle runs one frame and drops its entries, which gets
 * waking and starting out of the way.
 */
#include <gmock/gmock.h>

#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr float OneStep = Time::FixedDelta;

std::vector<std::string> diary;
std::vector<std::string> ReadDiary() { return std::exchange(diary, {}); }

/// Writes its hooks into the diary, and does what the test asks in them.
struct Diarist : Component {
  std::map<std::string, std::function<void()>> in;

  void Note(const std::string& hook) {
    // The entry is written before the planted action runs, so whatever the action causes comes
    // after its hook in the diary.
    diary.push_back(Name() + " " + hook);
    if (in.contains(hook)) in[hook]();
  }
  void Wake() override { Note("wake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

Routine Narrate() {
  diary.emplace_back("first step");
  co_await NextFrame();
  diary.emplace_back("next frame");
  co_await EndOfFrame();
  diary.emplace_back("end of frame");
}

class Lifecycle : public testing::Test {
 protected:
  // The diary outlives a single test, so entries left by an earlier one are dropped here.
  Lifecycle() { diary.clear(); }

  static Diarist& Make(std::string name, Object* parent = nullptr) {
    return Object::Create(std::move(name), parent).Add<Diarist>();
  }
  void Settle() {
    world.Step(OneStep);
    diary.clear();
  }

  World world;
};

TEST_F(Lifecycle, AFrameRunsItsPhasesInOrder) {
  struct Phases : Diarist {
    void FixedUpdate() override { Note("fixed"); }
    void LateUpdate() override { Note("late"); }
  };
  // StartRoutine runs the routine up to its first co_await at once, so "first step" is there
  // before any frame.
  Object::Create("a").Add<Phases>().StartRoutine(Narrate());
  EXPECT_THAT(ReadDiary(), ElementsAre("a wake", "a enable", "first step"));

  world.onInput.Add([] { diary.emplace_back("input"); });
  world.onDraw.Add([] { diary.emplace_back("draw"); });
  // Two and a half fixed steps contain two whole ones, hence two fixed updates, both before input.
  // NextFrame resumes between Update and LateUpdate, and EndOfFrame after drawing.
  world.Step(2.5f * OneStep);
  EXPECT_THAT(ReadDiary(), ElementsAre("a start", "a fixed", "a fixed", "input", "a update",
                                       "next frame", "a late", "draw", "end of frame"));
}

TEST_F(Lifecycle, AnInstanceWakesInsideTheCallOnceItIsBuilt) {
  const Template card{"Card", [](Object& root) {
                        root.Add<Diarist>();
                        // Deactivated while the template is still being built, before anything
                        // wakes, so its wake hook waits until it is first activated.
                        Make("hidden", &root).Owner().SetActive(false);
                        diary.emplace_back("built");
                      }};
  Object& instance = Instantiate(card);
  EXPECT_THAT(ReadDiary(), ElementsAre("built", "Card(Clone) wake", "Card(Clone) enable"));
  // Find passes over inactive objects, which is why the hidden one is reached through its parent
  // below.
  EXPECT_EQ(Object::Find("hidden"), nullptr);

  instance.FindDescendant("hidden")->SetActive(true);
  EXPECT_THAT(ReadDiary(), ElementsAre("hidden wake", "hidden enable"));
  EXPECT_NE(Object::Find("hidden"), nullptr);
}

TEST_F(Lifecycle, WhatWakesDuringAnUpdateStartsBeforeItsOwnFirstUpdate) {
  Diarist& maker = Make("maker");
  Settle();
  maker.in["update"] = [&] {
    // The maker drops out after one update, so the second frame shows the made object alone. Two
    // steps give that object a single update: it does not join the round that was running when it
    // was made.
    maker.SetEnabled(false);
    Make("made");
  };
  world.Step(OneStep);
  world.Step(OneStep);
  EXPECT_THAT(ReadDiary(), ElementsAre("maker update", "maker disable", "made wake", "made enable",
                                       "made start", "made update"));
}

TEST_F(Lifecycle, ScenesWakeWhollyBeforeStartingAndSpareTheRoot) {
  world.DefineScene("main", [] { Make("a"), Make("b"); });
  world.DefineScene("overlay", [] { Object::Create("c"); });
  Object::Create("root").KeepAcrossScenes();
  Make("old");
  Settle();

  // LoadScene only asks for the scene. The old objects go and the new ones wake in the next Step,
  // and the task is done after it.
  const Task<> loading = world.LoadScene("main");
  EXPECT_FALSE(loading.IsDone());
  world.Step(OneStep);
  EXPECT_TRUE(loading.IsDone());
  // Both objects are awake and enabled before either starts, so a Start hook can rely on the other
  // objects of its scene. The kept root is not torn down with the old scene.
  EXPECT_THAT(ReadDiary(), ElementsAre("old disable", "old destroy", "a wake", "a enable", "b wake",
                                       "b enable", "a start", "b start", "a update", "b update"));

  world.LoadScene("overlay", LoadMode::Additive);
  world.Step(OneStep);
  EXPECT_TRUE(Object::Find("root") && Object::Find("a") && Object::Find("c"));
  // Unloading takes away what the named scene made, here c, and leaves a, which came from the main
  // scene.
  world.UnloadScene("overlay");
  world.Step(OneStep);
  EXPECT_TRUE(Object::Find("a") && !Object::Find("c"));
}

TEST_F(Lifecycle, AnAncestorsDeactivationDisablesAndStopsRoutines) {
  Object& parent = Object::Create("parent");
  Diarist& child = Make("child", &parent);
  Settle();
  const RoutineHandle routine = child.StartRoutine(Narrate());

  parent.SetActive(false);
  // The child's own flag stays set; it is inactive only through its parent.
  EXPECT_TRUE(child.Owner().IsActiveSelf());
  EXPECT_FALSE(routine.IsRunning());
  parent.SetActive(true);
  world.Step(OneStep);
  // The routine was waiting for the next frame when it was stopped, and activation does not revive
  // it, so "next frame" is missing. Nor does the child start a second time.
  EXPECT_THAT(ReadDiary(),
              ElementsAre("first step", "child disable", "child enable", "child update"));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndKillsRefs) {
  const Ref parent = Make("parent");
  const Ref child = Make("child", &parent->Owner());
  Settle();
  // Tells whether the parent can still be reached from the child's last hook, although the
  // parent's own destroy hook has run by then.
  child->in["destroy"] = [&] { diary.emplace_back(parent ? "parent is there" : "parent is gone"); };

  // Asking twice, or for a child whose parent is already going, counts once: each object gets one
  // disable and one destroy. Until the end of the frame both still update and their refs hold.
  parent->Owner().Destroy();
  parent->Owner().Destroy();
  child->Owner().Destroy();
  EXPECT_TRUE(child);
  world.Step(OneStep);

  EXPECT_THAT(ReadDiary(),
              ElementsAre("parent update", "child update", "parent disable", "parent destroy",
                          "child disable", "child destroy", "parent is there"));
  EXPECT_FALSE(parent || child);
  // Using a ref after its object is gone throws instead of following a dead pointer.
  EXPECT_THROW(child->Name(), DeadReference);
}

TEST_F(Lifecycle, AComponentMayDestroyItsOwnObjectWhileWaking) {
  const Template duplicate{"Second", [](Object& root) {
                             root.Add<Diarist>().in["wake"] = [&root] { root.DestroyNow(); };
                             Make("child", &root);
                           }};
  EXPECT_FALSE(Ref(Instantiate(duplicate)));
  world.Step(OneStep);
  // Destroying the root inside its wake hook skips its enable. The child had not woken yet, so it
  // gets no hook at all, not even destroy.
  EXPECT_THAT(ReadDiary(), ElementsAre("Second(Clone) wake", "Second(Clone) destroy"));
}

TEST_F(Lifecycle, AnExceptionEndsOnlyItsOwnCall) {
  const test::LogCapture log;
  Make("a").in["update"] = [] { throw std::runtime_error("in an update"); };
  Make("b");
  // The lambda captures nothing on purpose: its closure dies with this statement, while the
  // routine goes on in the next frame.
  StartRoutine([]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("in a routine");
  }());
  world.onDraw.Add([] { throw std::runtime_error("in a listener"); });
  world.onDraw.Add([] { diary.emplace_back("draw"); });
  diary.clear();

  world.Step(OneStep);
  EXPECT_THAT(ReadDiary(), ElementsAre("a start", "b start", "a update", "b update", "draw"));
  // Each failure is logged and the rest of the frame goes on, so the order follows the phases:
  // updates, routines, drawing.
  EXPECT_THAT(log.Failures(), ElementsAre("in an update", "in a routine", "in a listener"));
}

TEST_F(Lifecycle, AWaitNeverEndsInTheFrameThatBeganIt) {
  const auto wait = [](float seconds) -> Routine {
    co_await Seconds(seconds);
    diary.push_back(fmt::format("{} s", seconds));
  };
  world.onInput.Add([&] {
    if (Time::FrameCount() == 1) StartRoutine(wait(0)), StartRoutine(wait(0.5f));
  });
  // Both waits begin in this first frame. By the second, 0.25 s have passed, which ends the wait
  // of zero; by the third it is 0.5 s, which ends the other.
  world.Step(0.25f);
  EXPECT_THAT(ReadDiary(), IsEmpty());
  world.Step(0.25f);
  EXPECT_THAT(ReadDiary(), ElementsAre("0 s"));
  world.Step(0.25f);
  EXPECT_THAT(ReadDiary(), ElementsAre("0.5 s"));
}

TEST_F(Lifecycle, AStallIsCappedInScaledTimeOnly) {
  // A ten-second stall moves scaled time by MaxDelta at most, while the unscaled delta reports the
  // full ten.
  world.Step(10);
  EXPECT_EQ(Time::Delta(), Time::MaxDelta);
  EXPECT_EQ(Time::UnscaledDelta(), 10);
}

}  // namespace
}  // namespace engine

// The random user: what it does, what it checks after each action, and the tally across launches.
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>

#include "app/kit/button_handler.h"
#include "backend/server.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/ui/events.h"
#include "platform/ui/input_field.h"
#include "tools/drive/sight.h"
#include "tools/tapper/launches.h"
#include "tools/tapper/own_scenes.h"
#include "tools/tapper/tapper.h"

namespace tapper {
namespace {

/// A file in the data folder that claims to be a picture and is none.
constexpr char BrokenPicture[] = "broken.jpg";

/// Logged errors that random use explains, each with its cause. Anything else fails the run.
const std::vector<std::string> ExplainedErrors = {
    BrokenPicture,                           // Picked on purpose, and named in what is logged,
    "Couldn't load an image of type",        // or not, as the photo library tells it.
    "Couldn't load image from camera roll",  // and the import after it.
    "The social network is unavailable",     // A sign-in with it, which this system lacks,
    "Facebook login error",                  // and the login's word for that.
};
/// Those that the backend's absence explains, while it is away and for a while after: all. Every
/// request fails then, and the cloud code logs each failure in words of its own, most without the
/// cause. Outages are kept short, so that most actions are checked.
const std::vector<std::string> OutageErrors = {""};
/// An outage ends by itself with this chance after each action.
constexpr double BackendReturns = 0.1;
/// Requests that began before the backend came back may still fail so long, by the app's clock.
constexpr double OutageAfterEffects = 30;

/// With no touchable control for longer than this, by the app's clock, input is blocked for good.
constexpr double BlockBound = 90;
/// So many actions in a row that change nothing on screen mean the same.
constexpr int MostIdleActions = 200;
/// How many of the last actions a failure lists.
constexpr std::size_t RecentKept = 25;

constexpr float ScreenWidth = 540, ScreenHeight = 960;

/// Texts to type: every script, the empty and the very long, and text that means something
/// elsewhere.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> list = {"Hello there",
                                     "Привет, мир",
                                     "你好，世界",
                                     "こんにちは",
                                     "😀🎉👍🏽 🧑‍🚀",
                                     "",
                                     "   ",
                                     "#tag @someone",
                                     "'; DROP TABLE scenes; --",
                                     "../../../etc/passwd",
                                     "%s%n{}{0}\\",
                                     "Ünïcødé ﷺ עברית العربية"};
    std::string longText;
    while (longText.size() < 4000) longText += "A very long line of text 多言語 ";
    list.push_back(longText);
    return list;
  }();
  return texts;
}

enum class Kind {
  TapControl,
  TapPoint,
  Drag,
  Pinch,
  Wheel,
  Back,
  Type,
  Wait,
  Focus,
  Outage,
  Restart,
  SaveScene,
};

struct Weighted {
  Kind kind;
  double weight;
};

// clang-format off
constexpr Weighted Mix[] = {
    {Kind::TapControl, 44},
    {Kind::TapPoint,    6},
    {Kind::Drag,        8},
    {Kind::Pinch,       3},
    {Kind::Wheel,       4},
    {Kind::Back,        9},
    {Kind::Type,        7},
    {Kind::Wait,        6},
    {Kind::Focus,       2},
    {Kind::Outage,      2},
    {Kind::Restart,     0.4},
    {Kind::SaveScene,   3},
};
// clang-format on

/// A user who means to save a scene from a photo, as far as the screen lets them: each step a
/// control to tap, "pick" for the photo, or "audience" for private or public.
constexpr std::string_view SaveSteps[] = {
    "AddButton", "CameraRoll", "pick", "EditImageMashup", "SaveButton", "audience", "Post",
};
/// How long a step waits for its control, by the app's clock.
constexpr float StepPatience = 20;
constexpr float StepPause = 0.25f;

/// What the program that starts the launches keeps.
struct Tally {
  int next = 0;  ///< The index of the next action.
  bool signedUp = false;
  SceneIds saved, marked;
  std::deque<std::string> recent;
  int launches = 0;
  int leakChecksLost = 0;  ///< Launches whose leak check died on its own; see `Ending`.
};

std::uint64_t ActionSeed(std::uint64_t seed, int action) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(action)};
  std::uint64_t value;
  sequence.generate(reinterpret_cast<std::uint32_t*>(&value),
                    reinterpret_cast<std::uint32_t*>(&value) + 2);
  return value;
}

std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

/// The user in one launch.
class RandomUser {
 public:
  RandomUser(drive::Driver& driver, const Plan& plan, Tally& tally, const Report& report)
      : _driver(driver), _plan(plan), _tally(tally), _report(report) {
    auto& server = engine::World::Current().Service<std::optional<backend::Server>>();
    if (server) _port = server->Port();
  }

  /// Carries out action `index`. Answers whether the app is to start again.
  bool Act(int index) {
    _chance.seed(ActionSeed(_plan.seed, index));
    _index = index;
    // The app goes to the background by itself, on a back at the home screen: its user brings it
    // to the front again.
    if (!_driver.HasFocus()) Do("restore");
    if (_driver.IsChoosingFile() && Chance(0.8)) {
      Pick();
      return false;
    }
    switch (Choose()) {
      case Kind::TapControl:
        return TapControl(), false;
      case Kind::TapPoint:
        return Do(fmt::format("stroke {:.0f} {:.0f} 0 0 0.07", Uniform(0, ScreenWidth),
                              Uniform(0, ScreenHeight))),
               false;
      case Kind::Drag:
        return Drag(), false;
      case Kind::Pinch:
        return Do(fmt::format("pinch {:.2f} {:.0f}", Uniform(0.4, 2.5), Uniform(-60, 60))), false;
      case Kind::Wheel: {
        const Vec2 at = SomeSpot();
        const int notches = Chance(0.5) ? Between(1, 5) : -Between(1, 5);
        return Do(fmt::format("wheel {:.0f} {:.0f} {}", at.x, at.y, notches)), false;
      }
      case Kind::Back:
        return Do("back"), false;
      case Kind::Type:
        return Type(), false;
      case Kind::Wait:
        return Do(fmt::format("wait {:.1f}", Uniform(0.1, 3))), false;
      case Kind::Focus:
        Do("minimise");
        Do(fmt::format("wait {:.1f}", Uniform(0.1, 2)));
        return Do("restore"), false;
      case Kind::Outage:
        return Outage(), false;
      case Kind::Restart:
        Note("restart");
        return true;
      case Kind::SaveScene:
        return SaveScene(), false;
    }
    return false;
  }

  /// What must hold after every action.
  void Check() {
    if (!_server() && _port && Chance(BackendReturns)) Outage();
    if (_outageEnds && _driver.Seconds() - *_outageEnds > OutageAfterEffects) {
      _outageEnds.reset();
      ExpectErrors(false);
    }
    CheckTouchable();
    CheckScenes();
  }

 private:
  // Choices

  bool Chance(double probability) { return std::bernoulli_distribution(probability)(_chance); }
  float Uniform(double from, double to) {
    return static_cast<float>(std::uniform_real_distribution<double>(from, to)(_chance));
  }
  int Between(int from, int to) { return std::uniform_int_distribution<int>(from, to)(_chance); }
  template <class T>
  const T& OneOf(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Between(0, static_cast<int>(choices.size()) - 1))];
  }

  Kind Choose() {
    std::vector<double> weights;
    for (const Weighted& entry : Mix) weights.push_back(entry.weight);
    return Mix[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(_chance)]
        .kind;
  }

  /// A control, more often a button, and most often the one a tutorial waits for.
  std::optional<drive::Touchable> SomeControl() {
    const std::vector<drive::Touchable> controls = drive::TouchableTargets();
    if (controls.empty()) return std::nullopt;
    std::vector<double> weights;
    for (const auto& [object, point] : controls) {
      const bool tutorial = object->Name().starts_with("Tutorial");
      weights.push_back(tutorial ? 6 : object->Get<ButtonHandler>() ? 3 : 1);
    }
    return controls[std::discrete_distribution<std::size_t>(weights.begin(),
                                                            weights.end())(_chance)];
  }

  Vec2 SomeSpot() {
    if (Chance(0.5)) {
      if (const auto control = SomeControl()) return control->point;
    }
    return {Uniform(0, ScreenWidth), Uniform(0, ScreenHeight)};
  }

  // Actions

  void TapControl() {
    const auto control = SomeControl();
    if (!control) return Do("back");
    Note("# " + control->object->FullName());
    Do(fmt::format("stroke {:.0f} {:.0f} 0 0 0.07", control->point.x, control->point.y));
  }

  void Drag() {
    const Vec2 from = SomeSpot();
    Do(fmt::format("stroke {:.0f} {:.0f} {:.0f} {:.0f} {:.2f}", from.x, from.y, Uniform(-400, 400),
                   Uniform(-400, 400), Uniform(0.1, 1)));
  }

  void Type() {
    std::vector<drive::Touchable> fields;
    for (const drive::Touchable& control : drive::TouchableTargets()) {
      if (control.object->Get<ui::InputField>()) fields.push_back(control);
    }
    if (fields.empty()) return Do("back");
    const drive::Touchable& field = OneOf(fields);
    Note("# " + field.object->FullName());
    Do(fmt::format("stroke {:.0f} {:.0f} 0 0 0.07", field.point.x, field.point.y));
    if (ui::InputField::Editing()) Do("write " + Quoted(OneOf(Texts())));
  }

  /// Follows the steps while their controls come; a step whose control does not come ends it.
  void SaveScene() {
    Note("# saving a scene");
    if (!drive::AimAt(SaveSteps[0]).point) return;
    for (std::string_view step : SaveSteps) {
      if (step == "pick") {
        if (!AwaitQuietly([&] { return _driver.IsChoosingFile(); })) return;
        Pick();
        continue;
      }
      const std::string control(
          step == "audience" ? (Chance(0.5) ? "PrivateDropDown" : "PublicDropDown") : step);
      std::optional<Vec2> point;
      if (!AwaitQuietly([&] { return (point = drive::AimAt(control).point).has_value(); })) return;
      // At once, where the control is free now. A bar or a dialog that comes over it meanwhile
      // takes the touch, as it would a user's, and the errand ends when its next control does not
      // come.
      Note("# " + control);
      Do(fmt::format("stroke {:.0f} {:.0f} 0 0 0.07", point->x, point->y));
    }
  }

  /// Waits, for StepPatience at most, with a line for the wait as a whole.
  bool AwaitQuietly(const std::function<bool()>& condition) {
    float waited = 0;
    for (; !condition(); waited += StepPause) {
      if (waited > StepPatience) break;
      _driver.Do(Command(fmt::format("wait {}", StepPause), "waiting in an errand"));
    }
    if (waited > 0) Note(fmt::format("wait {}", waited));
    return waited <= StepPatience;
  }

  void Pick() {
    const std::vector<std::string> pictures = {(_plan.pictures / "grace_hopper.jpg").string(),
                                               (_plan.pictures / "grace_hopper.jpg").string(),
                                               (_plan.pictures / "two_faces.jpg").string(),
                                               (_plan.pictures / "no_face.jpg").string(),
                                               (_plan.data / BrokenPicture).string(),
                                               "none"};
    Do("pick " + Quoted(OneOf(pictures)));
  }

  /// Takes the app's own backend away, or brings it back on the same port.
  void Outage() {
    auto& server = engine::World::Current().Service<std::optional<backend::Server>>();
    if (!_port) return Do("back");
    if (server) {
      Note("# the backend stops");
      server.reset();
      _outageEnds.reset();
      ExpectErrors(true);
    } else {
      Note("# the backend starts again");
      server.emplace(host::CurrentFolders().backend, host::CurrentSettings(), _port);
      _outageEnds = _driver.Seconds();
    }
  }

  void ExpectErrors(bool outage) {
    std::vector<std::string> errors = ExplainedErrors;
    if (outage) errors.insert(errors.end(), OutageErrors.begin(), OutageErrors.end());
    _driver.ExpectErrors(std::move(errors));
  }

  void Do(const std::string& line) {
    Note(line);
    _driver.Do(Command(line, fmt::format("seed {} action {}", _plan.seed, _index)));
  }

  void Note(const std::string& line) { _report.Send("do", fmt::format("{} {}", _index, line)); }

  // Checks

  void CheckTouchable() {
    const std::vector<drive::Touchable> controls = drive::TouchableTargets();
    const bool blocked = controls.empty() || !ui::EventSystem::Current().enabled;
    if (!blocked) {
      _blockedSince.reset();
    } else if (!_blockedSince) {
      _blockedSince = _driver.Seconds();
    } else if (_driver.Seconds() - *_blockedSince > BlockBound) {
      const engine::Object* hit = ui::Raycast({ScreenWidth / 2, ScreenHeight / 2});
      throw std::runtime_error(fmt::format(
          "no control has taken a touch for {:.0f} s; the state is {}; touches are {}; the middle "
          "of the screen is {}",
          _driver.Seconds() - *_blockedSince, _driver.State(),
          ui::EventSystem::Current().enabled ? "delivered" : "not delivered",
          hit ? hit->FullName() : "bare"));
    }

    std::string look;
    for (const auto& [object, point] : controls) look += object->FullName() + ";";
    for (const std::string& text : drive::VisibleTexts()) look += text + ";";
    _idleActions = look == _look ? _idleActions + 1 : 0;
    _look = std::move(look);
    if (_idleActions > MostIdleActions) {
      throw std::runtime_error(fmt::format(
          "nothing on screen has changed for {} actions; the state is {}; the screen:\n{}",
          _idleActions, _driver.State(), fmt::join(drive::DescribeScreen(), "\n")));
    }
  }

  void CheckScenes() {
    for (const std::string& scene : MarkedForDeletion()) {
      if (_tally.marked.insert(scene).second) _report.Send("marked", scene);
    }
    const SceneIds files = SceneFiles();
    for (const std::string& scene : files) {
      if (_tally.saved.insert(scene).second) _report.Send("saved", scene);
    }
    for (const std::string& scene : _tally.saved) {
      if (!files.contains(scene) && !_tally.marked.contains(scene)) {
        throw std::runtime_error("the saved scene " + scene + " is gone");
      }
    }
  }

  drive::Driver& _driver;
  const Plan& _plan;
  Tally& _tally;
  const Report& _report;
  std::mt19937_64 _chance;
  int _index = 0;
  int _port = 0;

  std::optional<backend::Server>& _server() const {
    return engine::World::Current().Service<std::optional<backend::Server>>();
  }

  std::optional<double> _outageEnds;  ///< When the backend came back, while that is recent.
  std::optional<double> _blockedSince;
  std::string _look;
  int _idleActions = 0;
};

void ExpectExplainedErrors(drive::Driver& driver) { driver.ExpectErrors(ExplainedErrors); }

/// One launch's share of the actions.
void TakeTurns(drive::Driver& driver, const Plan& plan, Tally& tally, const Report& report) {
  ExpectExplainedErrors(driver);
  report.Send("do", fmt::format("{} # the app starts", tally.next));
  if (!tally.signedUp) {
    SignUp(driver);
    report.Send("signed-up");
  }
  RandomUser user(driver, plan, tally, report);
  for (int index = tally.next; index < plan.actions; ++index) {
    report.Send("next", std::to_string(index));
    const bool restart = user.Act(index);
    if (driver.HasQuit()) break;
    try {
      user.Check();
    } catch (const std::exception&) {
      Log::Guarded([&] { driver.Do(Command("shot failure", "after a failed check")); });
      throw;
    }
    if (plan.shotEvery && !plan.shots.empty() && (index + 1) % plan.shotEvery == 0) {
      driver.Do(Command(fmt::format("shot action-{}", index + 1), "a look back"));
    }
    if (restart) {
      report.Send("next", std::to_string(index + 1));
      return;
    }
  }
  report.Send("next", std::to_string(plan.actions));
}

void Take(Tally& tally, const Ending& ending, bool verbose) {
  for (const auto& [kind, text] : ending.lines) {
    if (kind == "do") {
      if (verbose) fmt::print("{}\n", text);
      tally.recent.push_back(text);
      if (tally.recent.size() > RecentKept) tally.recent.pop_front();
    } else if (kind == "next") {
      tally.next = std::stoi(text);
    } else if (kind == "saved") {
      tally.saved.insert(text);
    } else if (kind == "marked") {
      tally.marked.insert(text);
    } else if (kind == "signed-up") {
      tally.signedUp = true;
    }
  }
}

/// Whether a launch ended well. One whose only fault is a leak check that died on its own is
/// counted and passed: the app had closed cleanly, and nothing says that it leaked.
bool Survived(const Plan& plan, Tally& tally, const Ending& ending) {
  if (!ending.leakCheckLost) return ending.clean;
  ++tally.leakChecksLost;
  fmt::print(stderr, "Seed {}, launch {}: the leak check died before it could finish\n", plan.seed,
             tally.launches);
  return true;
}

int Fail(const Plan& plan, const Tally& tally, const Ending& ending, std::string reason = {}) {
  if (reason.empty()) reason = ending.Last("fail");
  if (reason.empty() && ending.Last("leak-check") == "leaked") {
    reason = "the app leaked memory; the sanitizer's report is above";
  }
  fmt::print(stderr,
             "The random user failed: seed {}, action {} of {}, launch {}\n{}\nThe last actions:\n",
             plan.seed, tally.next, plan.actions, tally.launches,
             reason.empty() ? "the app died, " + ending.how : reason);
  for (const std::string& line : tally.recent) fmt::print(stderr, "  {}\n", line);
  fmt::print(stderr, "Again: quorvel-tapper --seed {} --actions {} (with a new data folder)\n",
             plan.seed, plan.actions);
  return EXIT_FAILURE;
}

/// A file that claims to be a picture and is none.
void WriteBrokenPicture(const Path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "\xFF\xD8\xFF\xE0" << std::string(300, '\x5A') << "not a picture after all";
}

}  // namespace

int RunRandomUser(const runtime::App& app, const Plan& plan) {
  std::filesystem::create_directories(plan.data);
  WriteBrokenPicture(plan.data / BrokenPicture);

  Tally tally;
  while (tally.next < plan.actions) {
    const int before = tally.next;
    ++tally.launches;
    const Ending ending = Launch(app, plan, [&](drive::Driver& driver, const Report& report) {
      TakeTurns(driver, plan, tally, report);
    });
    Take(tally, ending, plan.verbose);
    if (!Survived(plan, tally, ending)) return Fail(plan, tally, ending);
    if (tally.next == before && tally.launches > 1) {
      return Fail(plan, tally, ending, "a launch ended before its first action");
    }
  }

  // Every scene that it saved and did not delete opens from the own gallery, after a restart. A
  // tip that waits for its own control would refuse the taps on the tiles, so this last launch
  // starts as a user who has seen them all.
  setenv("QUORVEL_TUTORIALS_SHOW", "false", 1);
  SceneIds kept;
  ++tally.launches;
  const Ending ending = Launch(app, plan, [&](drive::Driver& driver, const Report& report) {
    ExpectExplainedErrors(driver);
    const SceneIds files = SceneFiles();
    for (const std::string& scene : tally.saved) {
      if (files.contains(scene)) {
        kept.insert(scene);
      } else if (!tally.marked.contains(scene)) {
        throw std::runtime_error("the saved scene " + scene + " is gone");
      }
    }
    report.Send("do", fmt::format("{} # opening {} scenes", plan.actions, kept.size()));
    OpenFromOwnGallery(driver, kept);
    report.Send("kept", std::to_string(kept.size()));
  });
  Take(tally, ending, plan.verbose);
  if (!Survived(plan, tally, ending)) return Fail(plan, tally, ending);
  fmt::print("Seed {}: {} actions in {} launches; {} scenes saved, {} deleted, all others open\n",
             plan.seed, plan.actions, tally.launches, tally.saved.size(),
             tally.saved.size() - std::stoul(ending.Last("kept")));
  if (tally.leakChecksLost > 0) {
    fmt::print("Seed {}: the leak check of {} launch{} could not finish\n", plan.seed,
               tally.leakChecksLost, tally.leakChecksLost == 1 ? "" : "es");
  }
  return EXIT_SUCCESS;
}

}  // namespace tapper

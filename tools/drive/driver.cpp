/*
 * Plays a script's commands on an app by sending touches, keys and wheel turns to the engine's
 * input and stepping the world. Start remembers the leading settings and expected errors, starts
 * the app and leaves the rest to Continue, which runs each command inside Blaming, so that a
 * failure carries the command's origin. Whatever takes time comes down to Frame, which steps the
 * world by a fixed length and then checks the log and the texts in sight. Logged errors gather
 * under a mutex until CheckLog takes them.
 */
#include "tools/drive/driver.h"

#include <thread>

#include "platform/base/files.h"
#include "platform/base/maths.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"
#include "platform/ui/input_field.h"

namespace drive {
namespace {

using engine::Input;
using engine::Key;
using Failure = std::runtime_error;

// In seconds of the app's clock.
constexpr float FrameLength = 1.0f / 30;
// Counted in frames by Animate. With the frame after the touch and the one after the release, a
// tap takes four.
constexpr float TapLength = 2 * FrameLength;
constexpr float PinchLength = 0.5f;
// Both are measured in stepped frames, not real time: 5 s are about 150 frames, however fast they
// run.
constexpr float PatienceForTarget = 5;
constexpr float PatienceForCondition = 60;

/// A target that moves less than this, in pixels a frame, has arrived.
constexpr float RestingSpeed = 1;
/// A picture that moves changes its pixels by more than this on average, out of 255, within the
/// time given; one that stands still changes them by less, through the dither of its drawing.
constexpr float MovingChange = 1.5f;
/// How often the picture is compared with the first while it is watched.
constexpr float MotionSampleSeconds = 0.2f;

/// Half the distance between the fingers at the start of a pinch, as a share of the screen's width.
constexpr float PinchRadius = 0.15f;

bool Mentions(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

}  // namespace

// The listener is declared after the mutex and the list it uses, so both exist before it and
// outlast it. It only stores failures; CheckLog raises them later, within the work that is then
// running.
Driver::Driver(const runtime::App& app, Path shotFolder)
    : _app(app), _shotFolder(std::move(shotFolder)), _listener([this](const Log::Message& message) {
        const std::scoped_lock lock(_errorsMutex);
        if (Log::IsFailure(message.level)) _errors.push_back(message.text);
      }) {
  _world.onDraw.Add(render::RenderCameras);
  runtime::WindowRequests::Current().minimise.Add([this] { _world.SetFocus(false); });
  _desktop.afterNotificationClick = [this] { _world.RegainFocus(); };
}

// Close is reached only if Start and all the commands succeed, as a failure leaves through here.
void Driver::Run(std::span<const Command> commands) {
  Start(commands);
  Close();
}

// Blaming checks the log afterwards, so an error logged while quitting still fails the run.
void Driver::Close() {
  Blaming("while closing", [&] { _world.NotifyQuit(); });
}

// Of "set, expect-error, tap, set" the first two are remembered before the app starts; the last
// "set" waits for its turn in Continue.
void Driver::Start(std::span<const Command> commands) {
  // What comes first prepares the start.
  for (; !commands.empty(); commands = commands.subspan(1)) {
    const Command& command = commands.front();
    if (command.verb != Verb::Set && command.verb != Verb::ExpectError) break;
    Blaming(command.origin, [&] { Remember(command); });
  }
  Blaming("while starting", [&] {
    _app.start();
    // Runs before the first command, so that errors from starting up are not blamed on that
    // command.
    Frame();
  });
  Continue(commands);
}

void Driver::Continue(std::span<const Command> commands) {
  for (const Command& command : commands) Blaming(command.origin, [&] { CarryOut(command); });
}

void Driver::Blaming(const std::string& origin, const std::function<void()>& work) {
  try {
    work();
    // Catches what was logged after the last frame, or by work that ran no frame.
    CheckLog();
  } catch (const std::exception& error) {
    // Taken before the error is passed on, while the screen still shows the state that failed.
    Log::Guarded([&] { Shot("failure"); });
    throw Failure(fmt::format("{}: {}", origin, error.what()));
  }
}

// Passes over other verbs, so a caller may hand it all the commands of an earlier launch unsorted.
void Driver::Remember(const Command& command) {
  if (command.verb == Verb::Set) host::CurrentSettings().Set(command.words[0], command.words[1]);
  if (command.verb == Verb::ExpectError) _expectedErrors.push_back(command.words[0]);
}

void Driver::CarryOut(const Command& command) {
  const auto& [verb, words, numbers, origin] = command;
  switch (verb) {
    case Verb::Tap:
      return Stroke(words[0], {}, TapLength);
    case Verb::Hold:
      return Stroke(words[0], {}, numbers[0]);
    case Verb::Drag:
      return Stroke(words[0], {numbers[0], numbers[1]}, numbers[2]);
    case Verb::Stroke:
      return Stroke(Vec2(numbers[0], numbers[1]), {numbers[2], numbers[3]}, numbers[4]);
    case Verb::Wheel:
      return Wheel({numbers[0], numbers[1]}, numbers[2]);
    case Verb::Pinch:
      return Pinch(numbers[0], numbers[1]);
    case Verb::Type:
      return Type(words[0], words[1]);
    case Verb::Write:
      return Write(words[0]);
    case Verb::Back:
      Input::Current().Send(engine::KeyPress{Key::Escape});
      return Frame();
    case Verb::Pick:
      // A relative path is resolved here against the working directory, not the script's folder.
      _desktop.Pick(words[0] == "none" ? std::nullopt
                                       : std::optional(std::filesystem::absolute(words[0])));
      return Frame();
    case Verb::Wait:
      return Animate(numbers[0], [](float) {});
    case Verb::Until:
      return Until(words[0], words[1]);
    case Verb::Minimise:
    case Verb::Restore:
      _world.SetFocus(verb == Verb::Restore);
      return Frame();
    case Verb::Notification:
      // The condition does the click itself, and is tried again after each frame until it
      // succeeds.
      if (!WaitFor(PatienceForCondition, [&] { return _desktop.ClickNotification(); })) {
        throw Failure("no notification came");
      }
      return Frame();
    case Verb::Shot:
      return Shot(words[0]);
    case Verb::Moves:
      return Moves(IVec2(numbers[0], numbers[1]), IVec2(numbers[2], numbers[3]), numbers[4]);
    case Verb::List:
      return fmt::print("state {}\n{}\n", _app.state(), fmt::join(DescribeScreen(), "\n"));
    case Verb::Set:
    case Verb::ExpectError:
      return Remember(command);
    // ReadScript puts an included file's commands in place of the include, and a script is split
    // at its restarts before it runs.
    case Verb::Restart:
    case Verb::Include:
      throw std::logic_error("this is no command for a running app");
  }
}

// Hands and eyes

/// Waits until the target can be touched and stands still, as a person would.
Aim Driver::Reach(const std::string& target) {
  Aim aim;
  WaitFor(PatienceForTarget, [&] {
    // Keeps the aim of the frame before for comparison. The first look has none, so at least one
    // frame passes before a target counts as resting.
    const Aim before = std::exchange(aim, AimAt(target));
    return aim.point && before.point && glm::distance(*aim.point, *before.point) < RestingSpeed;
  });
  // The result of WaitFor is not asked for: a target that can be touched but still moves when time
  // is up is used where it was last seen.
  if (!aim.point) throw Failure(fmt::format("\"{}\" {}", target, aim.obstacle));
  return aim;
}

void Driver::Stroke(const std::string& target, Vec2 distance, float seconds) {
  Stroke(*Reach(target).point, distance, seconds);
}

// A distance of 90 pixels in 0.1 s takes three moves, to 30, 60 and 90. The frames after the touch
// and after the release let the app see each as a step of its own.
void Driver::Stroke(Vec2 start, Vec2 distance, float seconds) {
  Input& input = Input::Current();
  input.TouchDown(0, start);
  Frame();
  Animate(seconds, [&](float progress) { input.TouchMove(0, start + distance * progress); });
  input.TouchUp(0, start + distance);
  Frame();
}

void Driver::Wheel(Vec2 point, float notches) {
  Input& input = Input::Current();
  input.MovePointer(point);
  Frame();
  input.TurnWheel({0, notches});
  Frame();
}

// The fingers lie opposite each other around the screen's centre. On a screen 1000 wide they start
// 150 from it; with a scale of 2 they are at 225 halfway and end at 300, while the angle grows
// evenly to `degrees`.
void Driver::Pinch(float scale, float degrees) {
  Input& input = Input::Current();
  const auto report = [&](void (Input::*phase)(int, Vec2), float progress) {
    const Vec2 screen = engine::Screen::Size();
    const float angle = glm::radians(degrees * progress);
    const float radius = PinchRadius * screen.x * Lerp(1.0f, scale, progress);
    const Vec2 arm = radius * Vec2(std::cos(angle), std::sin(angle));
    (input.*phase)(0, screen / 2.0f + arm);
    (input.*phase)(1, screen / 2.0f - arm);
  };
  report(&Input::TouchDown, 0);
  Frame();
  Animate(PinchLength, [&](float progress) { report(&Input::TouchMove, progress); });
  report(&Input::TouchUp, 1);
  Frame();
}

void Driver::Type(const std::string& target, const std::string& text) {
  Stroke(target, {}, TapLength);
  // The tap has to leave a field in editing; this names the target, which the error in Write could
  // not.
  if (!ui::InputField::Editing()) throw Failure(fmt::format("\"{}\" takes no text", target));
  Write(text);
}

void Driver::Write(const std::string& text) {
  const ui::InputField* field = ui::InputField::Editing();
  if (!field) throw Failure("no field is being edited");

  Input& input = Input::Current();
  // Clears the old text, so that the new one replaces it.
  input.Send(engine::KeyPress{Key::SelectAll});
  input.Send(engine::KeyPress{Key::Delete});
  input.Send(engine::TextTyped{text});
  input.Send(
      engine::KeyPress{field->lineMode == ui::LineMode::Multiple ? Key::Escape : Key::Enter});
  Frame();
}

// The grammar admits four kinds, so what falls through is "text", which matches a part: "Guest" is
// found in "Guest 12". "gone" also holds for a target that never existed.
void Driver::Until(const std::string& kind, const std::string& value) {
  const auto holds = [&] {
    if (kind == "state") return _app.state() == value;
    if (kind == "visible") return IsVisible(value);
    if (kind == "gone") return !IsVisible(value);
    return std::ranges::any_of(VisibleTexts(),
                               [&](const std::string& text) { return Mentions(text, value); });
  };
  if (!WaitFor(PatienceForCondition, holds)) {
    throw Failure(fmt::format("still not so after {} s; the state is {}", PatienceForCondition,
                              _app.state()));
  }
}

void Driver::Shot(const std::string& name) const {
  // Checked even when no shots are kept, so a bad name fails with or without a folder.
  if (!IsPlainFileName(name)) throw Failure("that is no name for a file");
  if (_shotFolder.empty()) return;
  media::SavePng(render::ScreenTexture()->ReadPixels(), _shotFolder / (name + ".png"));
}

namespace {

/// The mean difference of the channels of two pictures of one size inside an area, out of 255.
float MeanChange(const Picture& before, const Picture& after, IVec2 corner, IVec2 size) {
  double sum = 0;
  for (int y = corner.y; y < corner.y + size.y; ++y) {
    for (int x = corner.x; x < corner.x + size.x; ++x) {
      const Rgba8 a = before.At(x, y), b = after.At(x, y);
      sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  // If one of two pixels changes by 10, 20 and 30, the mean is 60 / 6 = 10. Alpha does not count.
  // The size must not be zero, which Moves ensures.
  return static_cast<float>(sum / (3.0 * size.x * size.y));
}

}  // namespace

/// Watches an area of the screen, as a user watches a face that should come alive.
void Driver::Moves(IVec2 corner, IVec2 size, float seconds) {
  const IVec2 screen = engine::Screen::Size();
  if (glm::any(glm::lessThan(corner, IVec2(0))) || glm::any(glm::lessThan(size, IVec2(1))) ||
      glm::any(glm::greaterThan(corner + size, screen))) {
    throw Failure(fmt::format("the area is not inside the screen of {} x {}", screen.x, screen.y));
  }
  const Picture first = render::ScreenTexture()->ReadPixels();
  Picture now;
  float most = 0;
  for (float waited = 0; waited < seconds; waited += MotionSampleSeconds) {
    Animate(MotionSampleSeconds, [](float) {});
    render::ScreenTexture()->ReadPixels(now);
    // The comparison is with the first picture, not the last one, so a slow drift adds up until it
    // counts.
    most = std::max(most, MeanChange(first, now, corner, size));
    if (most > MovingChange) return;
  }
  throw Failure(fmt::format("the area stood still for {} s: its pixels changed by {:.2f} at most",
                            seconds, most));
}

// Time

void Driver::Frame() {
  // Comes first, so that the world is never stepped after the app has asked to quit.
  if (_world.IsQuitRequested()) throw Failure("the app has quit");
  // Taken before the step, so the time the step needs counts too: after 10 ms of work at most some
  // 23 ms are slept, and less if the tasks end sooner.
  const auto due = std::chrono::steady_clock::now() + std::chrono::duration<float>(FrameLength);
  _desktop.Pump();
  _world.Step(FrameLength);
  _seconds += FrameLength;

  CheckLog();
  for (const std::string& text : VisibleTexts()) {
    if (text.starts_with("##")) throw Failure("a text has no translation: " + text);
  }
  while (RunningTaskCount() > 0 && std::chrono::steady_clock::now() < due) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Rounds to whole frames but runs at least one: 0.5 s give 15, and 0 s give one with a progress of
// 1. The last call gets exactly 1, so movements end on their goal.
void Driver::Animate(float seconds, const std::function<void(float)>& each) {
  const float frames = std::max(std::round(seconds / FrameLength), 1.0f);
  for (int frame = 1; static_cast<float>(frame) <= frames; ++frame) {
    each(static_cast<float>(frame) / frames);
    Frame();
  }
}

// Asks the condition before looking at the time, so one that already holds costs no frame, and it
// is asked once more after the last frame.
bool Driver::WaitFor(float seconds, const std::function<bool()>& condition) {
  for (; !condition(); seconds -= FrameLength) {
    if (seconds <= 0) return false;
    Frame();
  }
  return true;
}

// Empties the list first, so no error is reported twice. An expected text excuses each error that
// contains it and is not used up. Nothing in here should log, since the listener needs the lock
// that this thread holds.
void Driver::CheckLog() {
  const std::scoped_lock lock(_errorsMutex);
  for (const std::string& error : std::exchange(_errors, {})) {
    const auto explains = [&](const std::string& expected) { return Mentions(error, expected); };
    if (std::ranges::none_of(_expectedErrors, explains)) throw Failure("error logged: " + error);
  }
}

}  // namespace drive

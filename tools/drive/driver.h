#pragma once

#include <functional>
#include <mutex>
#include <span>

#include "platform/engine/world.h"
#include "platform/host/scripted_desktop.h"
#include "platform/runtime/app.h"
#include "tools/drive/script.h"
#include "tools/drive/sight.h"

namespace drive {

/// One launch of an app with no display, and the user who works it. It needs a profile.
///
/// Frames are of a fixed length and follow each other at once, except that the clock keeps to
/// real time while a task is running.
class Driver {
 public:
  /// Screenshots go into `shotFolder`; with an empty one they are not kept.
  Driver(const runtime::App& app, Path shotFolder);

  /// Takes over what lasts from a command of an earlier launch: its settings and expected errors.
  void Remember(const Command& command);

  /// Starts the app, carries out the commands and closes it. Throws an error that names the line
  /// which failed.
  void Run(std::span<const Command> commands);

  /// The same in pieces, for a test that acts between the commands. The app stays open.
  void Start(std::span<const Command> commands);
  void Continue(std::span<const Command> commands);
  void Do(const Command& command) { Continue({&command, 1}); }
  /// Closes the app that Start started.
  void Close();
  /// Whether the app has asked to quit, as its user may make it do.
  bool HasQuit() const { return _world.IsQuitRequested(); }

  /// Replaces the errors that `expect-error` and earlier calls made no failure.
  void ExpectErrors(std::vector<std::string> errors) { _expectedErrors = std::move(errors); }

  /// Whether a file chooser waits for a `pick`.
  bool IsChoosingFile() const { return _desktop.IsChoosingFile(); }
  std::string State() const { return _app.state(); }
  /// False once the app has gone to the background, as it may by itself.
  bool HasFocus() const { return _world.HasFocus(); }
  /// How long the app has run, by its own clock.
  double Seconds() const { return _seconds; }

 private:
  void Blaming(const std::string& origin, const std::function<void()>& work);
  void CarryOut(const Command& command);

  Aim Reach(const std::string& target);
  void Stroke(const std::string& target, Vec2 distance, float seconds);
  void Stroke(Vec2 start, Vec2 distance, float seconds);
  void Wheel(Vec2 point, float notches);
  void Pinch(float scale, float degrees);
  void Type(const std::string& target, const std::string& text);
  void Write(const std::string& text);
  void Until(const std::string& kind, const std::string& value);
  void Shot(const std::string& name) const;
  void Moves(IVec2 corner, IVec2 size, float seconds);

  void Frame();
  /// Runs the frames of that many seconds, and tells `each` beforehand how far it is, up to 1.
  void Animate(float seconds, const std::function<void(float)>& each);
  bool WaitFor(float seconds, const std::function<bool()>& condition);
  void CheckLog();

  const runtime::App& _app;
  const Path _shotFolder;
  std::vector<std::string> _expectedErrors;

  std::mutex _errorsMutex;
  std::vector<std::string> _errors;  // Logged and not yet looked at.
  Log::Listener _listener;

  host::ScriptedDesktop _desktop;
  engine::World _world;
  double _seconds = 0;
};

}  // namespace drive

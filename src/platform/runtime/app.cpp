/*
 * Runs an app in a window from the command line to the exit status. RunInWindow parses the
 * arguments and opens the profile, then Run builds the lock, window, desktop and world, starts the
 * app and hands them to RunFrames. Each turn of that loop takes input, pumps the desktop, answers
 * later starts and steps the world by the time that really passed. A start that finds the data
 * held elsewhere passes its link to the holder and ends with success.
 */
#include "platform/runtime/app.h"

#include <chrono>

#include <CLI/CLI.hpp>

#include "platform/command_line/program.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/host/data_lock.h"
#include "platform/host/native/native_desktop.h"
#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"
#include "platform/runtime/window.h"

namespace runtime {
namespace {

using Clock = Window::Clock;
using Seconds = std::chrono::duration<float>;

constexpr int FullFrameRate = 60;
constexpr int MinimisedFrameRate = 5;

// A rate below 1 counts as 1, which keeps the division defined for zero or negative rates. A rate
// of 5 gives 200 ms and 60 gives about 16.7 ms.
Clock::duration FrameLength(int framesPerSecond) {
  return std::chrono::duration_cast<Clock::duration>(Seconds(1) / std::max(framesPerSecond, 1));
}

/// A later start of the app asks to have it shown, as from a menu, and may bring a link along.
void AnswerKnocks(const App& app, host::DataLock& lock, engine::World& world, Window& window) {
  while (const auto knock = lock.TakeKnock()) {
    Log::Info("Started again: shown{}", knock->link.empty() ? "" : " with a link");
    window.Raise();
    world.RegainFocus();
    if (!knock->link.empty()) {
      // Stored before the call, so that openLink already finds the new link in the settings.
      host::CurrentSettings().Set(LinkSetting, knock->link);
      if (app.openLink) app.openLink(knock->link);
    }
  }
}

void RunFrames(const App& app, host::DataLock& lock, engine::World& world, Window& window,
               host::Desktop& desktop) {
  world.onDraw.Add([&] {
    // A world without focus is still stepped, but nothing is rendered or shown for it.
    if (!world.HasFocus()) return;
    render::RenderCameras();
    window.Show(*render::ScreenTexture());
  });

  Clock::time_point frameStart = Clock::now();
  while (!world.IsQuitRequested()) {
    // An idle app asks for few frames, but must not answer a touch late because of that.
    const int rate = world.HasFocus() ? engine::Time::TargetFrameRate() : MinimisedFrameRate;
    // Both deadlines count from the start of the previous frame. At a target of 10 the wait lasts
    // up to 100 ms, but user input cuts it to about 16.7 ms.
    window.TakeEvents(frameStart + FrameLength(rate), frameStart + FrameLength(FullFrameRate));
    desktop.Pump();
    AnswerKnocks(app, lock, world, window);

    // One reading of the clock ends the old frame and starts the new one, so no time is lost
    // between steps.
    const Clock::time_point previous = std::exchange(frameStart, Clock::now());
    world.Step(Seconds(frameStart - previous).count());
  }
  world.NotifyQuit();
}

void Run(const App& app) {
  // The order of these locals matters, as they are destroyed in reverse: the world goes while the
  // window and its graphics device still exist, and the lock goes last.
  host::DataLock lock(app.name);
  Window window(app.name);
  if (const auto icon = media::LoadPicture(app.icon)) window.SetIcon(*icon);
  const auto desktop = host::MakeNativeDesktop();
  engine::World world;
  engine::Screen::SetResolution(window.Size());
  desktop->afterNotificationClick = [&] {
    window.Raise();
    world.RegainFocus();
  };
  WindowRequests::Current().minimise.Add([&] { window.Minimise(); });
  app.start();
  RunFrames(app, lock, world, window, *desktop);
}

}  // namespace

int RunInWindow(const App& app, int argc, char** argv) {
  CLI::App parser(app.description);
  command_line::ProfileOptions options;
  options.AddTo(parser);
  std::string link;
  parser.add_option("LINK", link, "The link that led to the app");

  return command_line::RunProgram(parser, argc, argv, [&] {
    const auto profile = options.Open();
    // Set before Run, so that the app's start function can already read the link.
    if (!link.empty()) host::CurrentSettings().Set(LinkSetting, link);
    try {
      Run(app);
    } catch (const host::DataLock::HeldElsewhere&) {
      // The copy that runs shows itself instead, so that a start from a menu is seen to work.
      if (!host::DataLock::KnockOnHolder(link)) throw;
    }
    return EXIT_SUCCESS;
  });
}

}  // namespace runtime

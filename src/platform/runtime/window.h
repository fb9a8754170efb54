#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/render/texture.h"
#include "platform/runtime/mouse.h"

struct SDL_Window;
union SDL_Event;

namespace runtime {

/// The phone-shaped window. It shows the screen, scaled to fit, and reports the mouse, the
/// keyboard, minimising and closing to the current world. SIGINT and SIGTERM count as closing.
class Window {
 public:
  using Clock = std::chrono::steady_clock;

  /// Opens it and makes its context the graphics device. Throws, with a line for the user, when
  /// there is no display or no OpenGL.
  explicit Window(const std::string& title);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetIcon(const Picture& icon);

  void Minimise();
  /// Restores it and brings it to the front.
  void Raise();

  /// In pixels.
  IVec2 Size() const;

  /// Handles events until `deadline`, or only until `deadlineIfBusy` once the user has acted.
  void TakeEvents(Clock::time_point deadline, Clock::time_point deadlineIfBusy);

  void Show(const render::RenderTexture& screen);

 private:
  /// Answers whether the event was the user's doing.
  bool Handle(const SDL_Event& event);
  void FollowTextField();

  /// Where the screen lies in the window, in the window's own units.
  Rect Viewport() const;
  Vec2 WindowToScreen(int x, int y) const;
  Vec2 ScreenToWindow(Vec2 position) const;

  struct Video {
    Video();
    ~Video();
  };
  Video _video;
  std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> _window;
  std::unique_ptr<void, void (*)(void*)> _context;
  MouseFingers _mouse;
  bool _controlIsDown = false;  // As of the event in hand; the keyboard may be further on.
};

}  // namespace runtime

/*
 * Owns the SDL window and its OpenGL ES context, and carries data both ways between them and the
 * engine. TakeEvents waits for SDL events and passes each to Handle, which turns it into touches,
 * keys, text, focus or a request to quit. Show draws the finished screen texture, centred and
 * scaled by FitScreenInto, and swaps it to the display. Mouse and caret positions go through the
 * same fitting in window units, and flip vertically because SDL counts y downwards and the screen
 * upwards.
 */
#include "platform/runtime/window.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/device.h"
#include "platform/ui/input_field.h"

namespace runtime {
namespace {

using engine::Key;

constexpr IVec2 Shape{9, 16};
constexpr float ShareOfDisplayHeight = 0.9f;
/// Every pixel may be drawn by the processor, so a large display does not get a larger screen.
constexpr int MaxHeight = 1440;

// A variable that is set but empty counts as not set.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

/// Left to itself, SDL would settle for a window that nobody can see.
const char* VideoDrivers() {
  // SDL tries the listed drivers in order, so X11 is preferred where both are offered.
  if (IsSet("DISPLAY")) return IsSet("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
  if (IsSet("WAYLAND_DISPLAY")) return "wayland";
  throw std::runtime_error("There is no display to open a window on (DISPLAY is not set)");
}

/// Mesa unloads its drawing driver when the display closes, and the driver's own bookkeeping,
/// which it never frees, is then reachable from nothing. The leak checker would blame it on
/// whatever is mapped at its address by then, past any suppression; a driver kept loaded stays
/// among the places that it scans.
void KeepDriversLoadedForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* library, std::size_t, void* found) {
        if (std::string_view(library->dlpi_name).ends_with("_dri.so")) {
          static_cast<std::vector<std::string>*>(found)->emplace_back(library->dlpi_name);
        }
        return 0;
      },
      &drivers);
  // Not while the list is being walked, which holds the loader's lock.
  for (const std::string& driver : drivers) {
    // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE then pins it for
    // the life of the process. The handle is not needed afterwards.
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
}

// Call it directly after the SDL call that failed, since SDL_GetError tells of the latest error
// only.
[[noreturn]] void ThrowNoOpenGl() {
  throw render::Device::Unavailable(
      fmt::format("OpenGL ES 3 is not available ({})", SDL_GetError()));
}

// Dividing by 16 in whole numbers first keeps the shape exact. A usable height of 1080 gives 972,
// then 60 steps, so 540 x 960; a height of 2000 is capped at 1440 and gives 810 x 1440.
IVec2 SizeForDisplay() {
  SDL_Rect display;
  if (SDL_GetDisplayUsableBounds(0, &display) != 0) return engine::Screen::DefaultSize;
  const int height = std::min(static_cast<int>(display.h * ShareOfDisplayHeight), MaxHeight);
  return Shape * (height / Shape.y);
}

SDL_Window* Open(const std::string& title) {
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before either exists.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The window only receives a finished picture, so it asks for no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  for (const auto channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
    SDL_GL_SetAttribute(channel, 8);
  }
  const IVec2 size = SizeForDisplay();
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                       size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) ThrowNoOpenGl();
  SDL_SetWindowMinimumSize(window, engine::Screen::Points.x / 2, engine::Screen::Points.y / 2);
  return window;
}

/// The largest rectangle of the screen's shape in the middle of an area.
Rect FitScreenInto(Vec2 area) {
  const Vec2 screen = engine::Screen::Size();
  // The smaller ratio decides, so the whole screen fits and bars fill the rest. A 900 x 1600
  // screen in an area of 1000 x 1600 keeps its size and starts at x = 50. Rounding keeps the edges
  // on whole pixels.
  const Vec2 size = glm::round(screen * std::min(area.x / screen.x, area.y / screen.y));
  const Vec2 corner = glm::floor((area - size) / 2.0f);
  return Rect::FromCorners(corner, corner + size);
}

// Answers nothing for keys without a binding. A plain "a" is among them, as its binding needs
// Ctrl; such letters arrive as text events instead.
std::optional<engine::KeyPress> Translate(const SDL_Keysym& symbol) {
  struct Binding {
    SDL_Keycode code;
    Key key;
    bool needsControl = false;
  };
  // clang-format off
  static constexpr Binding Bindings[] = {
      {SDLK_ESCAPE, Key::Escape},       {SDLK_TAB, Key::Tab},
      {SDLK_RETURN, Key::Enter},        {SDLK_KP_ENTER, Key::Enter},
      {SDLK_BACKSPACE, Key::Backspace}, {SDLK_DELETE, Key::Delete},
      {SDLK_LEFT, Key::Left},           {SDLK_RIGHT, Key::Right},
      {SDLK_UP, Key::Up},               {SDLK_DOWN, Key::Down},
      {SDLK_HOME, Key::Home},           {SDLK_END, Key::End},
      {SDLK_a, Key::SelectAll, true},   {SDLK_c, Key::Copy, true},
      {SDLK_x, Key::Cut, true},         {SDLK_v, Key::Paste, true},
  };
  // clang-format on
  const bool shift = symbol.mod & KMOD_SHIFT;
  const bool control = symbol.mod & KMOD_CTRL;
  for (const auto& [code, key, needsControl] : Bindings) {
    if (code == symbol.sym && (control || !needsControl)) return {{key, shift, control}};
  }
  return std::nullopt;
}

void HandleKey(const SDL_KeyboardEvent& event) {
  const auto press = Translate(event.keysym);
  // A held Escape would back out of one screen after another.
  if (press && !(event.repeat && press->key == Key::Escape)) engine::Input::Current().Send(*press);
}

// Losing the keyboard focus is not handled here: a window that is merely behind another keeps
// running at its full rate, and only minimising takes the world's focus away.
void HandleWindowChange(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      return engine::World::Current().SetFocus(false);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return engine::World::Current().SetFocus(true);
  }
}

}  // namespace

Window::Video::Video() {
  // The hints and the environment variable must be in place before the video subsystem starts,
  // which is when SDL chooses and opens its driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoDrivers());
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The click that brings the window to the front also counts as a press in the app.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Mesa warns about each driver that it tries before the one that draws on the processor.
  setenv("EGL_LOG_LEVEL", "fatal", /*replace=*/0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(fmt::format("The display cannot be opened ({})", SDL_GetError()));
  }
}

Window::Video::~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

// The members are made in the order of their declaration: the video subsystem, the window, then
// the context. They go in reverse, also when this constructor throws halfway.
Window::Window(const std::string& title)
    : _window(Open(title), SDL_DestroyWindow),
      _context(SDL_GL_CreateContext(_window.get()), SDL_GL_DeleteContext) {
  if (!_context) ThrowNoOpenGl();
  // Creating the context has loaded the drawing driver and made the context current, which this
  // call and those below rely on.
  KeepDriversLoadedForLeakChecks();
  SDL_GL_SetSwapInterval(1);
  render::Device::UseCurrentContext();
}

// The body runs before the members are destroyed, so the device lets go of its resources while the
// context still exists.
Window::~Window() { render::Device::Release(); }

void Window::SetIcon(const Picture& icon) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  // The picture's rows run from the bottom up and the surface's from the top down, so the last row
  // is copied first. At four bytes a pixel the surface has no padding between rows, so one pointer
  // can run through it all.
  auto* topDown = static_cast<Rgba8*>(surface->pixels);
  for (int y = icon.height - 1; y >= 0; --y) topDown = std::ranges::copy(icon.Row(y), topDown).out;
  SDL_SetWindowIcon(_window.get(), surface);
  // SDL has made its own copy of the icon by now.
  SDL_FreeSurface(surface);
}

void Window::Minimise() { SDL_MinimizeWindow(_window.get()); }

void Window::Raise() {
  // Raising alone would not bring back a minimised window.
  SDL_RestoreWindow(_window.get());
  SDL_RaiseWindow(_window.get());
}

// The drawable size can be larger than the size in window units on a dense display. Drawing uses
// this one, mouse positions the one in Viewport.
IVec2 Window::Size() const {
  IVec2 size;
  SDL_GL_GetDrawableSize(_window.get(), &size.x, &size.y);
  return size;
}

void Window::Show(const render::RenderTexture& screen) {
  render::Device::Present(screen, FitScreenInto(Size()));
  // With a swap interval of 1 this may wait for the display's next refresh.
  SDL_GL_SwapWindow(_window.get());
}

void Window::TakeEvents(Clock::time_point deadline, Clock::time_point deadlineIfBusy) {
  FollowTextField();
  // Reads the deadline afresh at each call, so a deadline brought forward in the loop shortens the
  // next wait. Once it has passed, the timeout is 0, which still takes the events already queued.
  const auto millisecondsLeft = [&] {
    const auto left = std::chrono::round<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(static_cast<int>(left.count()), 0);
  };
  for (SDL_Event event; SDL_WaitEventTimeout(&event, millisecondsLeft());) {
    if (Handle(event)) deadline = std::min(deadline, deadlineIfBusy);
  }
}

// The answer decides whether TakeEvents hurries to the next frame. Moving the mouse without the
// left button answers false, so hovering does not raise an idle app's frame rate.
bool Window::Handle(const SDL_Event& event) {
  engine::Input& input = engine::Input::Current();
  switch (event.type) {
    case SDL_QUIT:
      engine::World::Current().RequestQuit();
      return true;
    case SDL_WINDOWEVENT:
      HandleWindowChange(event.window);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      _mouse.Press(WindowToScreen(event.button.x, event.button.y), _controlIsDown);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      _mouse.Release(WindowToScreen(event.button.x, event.button.y));
      return true;
    case SDL_MOUSEMOTION:
      _mouse.Move(WindowToScreen(event.motion.x, event.motion.y));
      return (event.motion.state & SDL_BUTTON_LMASK) != 0;
    case SDL_MOUSEWHEEL:
      input.TurnWheel({event.wheel.preciseX, event.wheel.preciseY});
      return true;
    case SDL_KEYDOWN:
      HandleKey(event.key);
      [[fallthrough]];
    case SDL_KEYUP:
      // Taken from the event rather than from the keyboard's present state, so that a click queued
      // behind a key event sees Ctrl as it was then.
      _controlIsDown = event.key.keysym.mod & KMOD_CTRL;
      return true;
    case SDL_TEXTINPUT:
      input.Send(engine::TextTyped{event.text.text});
      return true;
    case SDL_TEXTEDITING:
      input.Send(engine::TextComposed{event.edit.text});
      return true;
    default:
      return false;
  }
}

/// Tells the input method where to show its choices.
void Window::FollowTextField() {
  const ui::InputField* field = ui::InputField::Editing();
  if (!field) return;
  const Rect caret = field->CaretScreenRect();
  // The caret's lowest corner has the largest y in the window, hence the height is bottom minus
  // top.
  const IVec2 bottom = ScreenToWindow(caret.Min());
  const IVec2 top = ScreenToWindow(caret.Max());
  const SDL_Rect area{bottom.x, top.y, top.x - bottom.x, bottom.y - top.y};
  SDL_SetTextInputRect(&area);
}

Rect Window::Viewport() const {
  IVec2 size;
  SDL_GetWindowSize(_window.get(), &size.x, &size.y);
  return FitScreenInto(size);
}

// Half a unit is added to aim at the middle of the pixel. With a 540 x 960 viewport at the origin
// and a 1080 x 1920 screen, (0, 0) becomes (1, 1919). Nothing is clamped, so a point on the bars
// lies outside the screen.
Vec2 Window::WindowToScreen(int x, int y) const {
  const Rect viewport = Viewport();
  const Vec2 share = (Vec2(x, y) + 0.5f - viewport.Min()) / viewport.Size();
  return Vec2(share.x, 1 - share.y) * Vec2(engine::Screen::Size());
}

Vec2 Window::ScreenToWindow(Vec2 position) const {
  const Rect viewport = Viewport();
  const Vec2 share = position / Vec2(engine::Screen::Size());
  return viewport.Min() + Vec2(share.x, 1 - share.y) * viewport.Size();
}

}  // namespace runtime

/*
 * Keeps the one context that all drawing uses, either adopted from a window or made on first need
 * without a display. Both ways end in AdoptCurrentContext, which checks the version and sets the
 * state that drawing relies on. Release forgets the handles made on the context, so their owners
 * make new objects on the next one.
 */
#include "platform/render/device.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/render/attributes.h"
#include "platform/render/pass.h"

namespace render {
namespace {

// Counted as epoxy counts, ten times the major version plus the minor: 30 is 3.0, and 30 / 10
// gives the major version 3 asked of EGL.
constexpr int RequiredVersion = 30;

bool hasContext = false;
/// Set while the context is our own, made without a display.
EGLDisplay headlessDisplay = EGL_NO_DISPLAY;

[[noreturn]] void Fail(std::string_view reason) {
  throw Device::Unavailable(fmt::format("OpenGL ES 3 is not available: {}", reason));
}

EGLDisplay OpenHeadlessDisplay() {
  if (!epoxy_has_egl()) Fail("the EGL library is not installed");
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    Fail("no driver can draw without a display");
  }
  const EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
  if (!eglInitialize(display, nullptr, nullptr)) Fail("the driver does not start");
  return display;
}

void MakeHeadlessContextCurrent(EGLDisplay display) {
  constexpr EGLint Wishes[] = {EGL_CONTEXT_MAJOR_VERSION, RequiredVersion / 10, EGL_NONE};
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, Wishes);
  // Current without any surface, the context has no window framebuffer, so drawing must go into
  // framebuffer objects.
  if (!context || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    Fail("the driver gives no context");
  }
}

void AdoptCurrentContext() {
  if (epoxy_gl_version() < RequiredVersion) Fail("the driver is too old");
  glDisable(GL_DITHER);
  // A mesh that lacks a channel has that attribute's array disabled, and the shader then reads the
  // constant set here.
  for (GLuint location = 0; location < detail::Attributes.size(); ++location) {
    glVertexAttrib4fv(location, &detail::Attributes[location].fallback.x);
  }
  hasContext = true;
}

}  // namespace

void detail::RequireContext() {
  if (hasContext) return;
  const EGLDisplay display = OpenHeadlessDisplay();
  MakeHeadlessContextCurrent(display);
  // Remembered only once the context is current, so after a failure the next call starts over.
  headlessDisplay = display;
  AdoptCurrentContext();
}

void Device::UseCurrentContext() {
  // Handles of an earlier context must turn false first, or their names would be taken for objects
  // of the new one.
  detail::Handle::ForgetAll();
  // The window owns this context; with no display noted, Release leaves it alone.
  headlessDisplay = EGL_NO_DISPLAY;
  AdoptCurrentContext();
}

void Device::Release() {
  if (!std::exchange(hasContext, false)) return;
  glFinish();
  detail::Handle::ForgetAll();
  if (const EGLDisplay display = std::exchange(headlessDisplay, EGL_NO_DISPLAY)) {
    // EGL only marks a current context for destruction; it goes when the next call makes it no
    // longer current.
    eglDestroyContext(display, eglGetCurrentContext());
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

void Device::Present(const RenderTexture& picture, const Rect& viewport) {
  detail::Pass(picture).CopyToWindow(viewport);
}

void Device::Finish() {
  if (hasContext) glFinish();
}

std::string Device::Name() {
  detail::RequireContext();
  return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

int Device::MaxTextureSize() {
  detail::RequireContext();
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

}  // namespace render

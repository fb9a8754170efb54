// The process's one OpenGL ES 3 context. Main thread only.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/render/texture.h"

namespace render::Device {

/// There is no usable OpenGL. The message is one line, fit for the user.
struct Unavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Draws with the context that a window has made current. Call it before anything is drawn;
/// otherwise the first drawing makes a context that needs no display.
void UseCurrentContext();

/// Forgets the context, before its window closes. What is still held on it needs no freeing.
void Release();

/// Shows `picture` in the window: scaled into `viewport` (pixels, y up), with black around it.
void Present(const RenderTexture& picture, const Rect& viewport);

/// Waits until all drawing has been done.
void Finish();

/// The renderer's name.
std::string Name();
int MaxTextureSize();

}  // namespace render::Device

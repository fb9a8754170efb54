#pragma once

namespace render::detail {

class Pass;

/// Owns one object of the graphics device. It tests false until it is created, and again once the
/// context that it was made on is gone, so its owner knows to make it anew.
///
/// Destroying one calls no driver: the object is freed before the next drawing. So it is safe on
/// any thread, after Device::Release and while the process exits.
class Handle {
 public:
  enum class Kind { Texture, Buffer, Framebuffer, Renderbuffer, Program };

  Handle() = default;
  explicit Handle(Kind kind);
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle other) noexcept;
  ~Handle();

  explicit operator bool() const;
  unsigned Name() const { return _name; }

  /// Frees the objects whose handles have been destroyed.
  static void FreeAbandoned();
  /// Turns every handle false: their context has gone, and took the objects with it.
  static void ForgetAll();

 private:
  Kind _kind = Kind::Texture;
  unsigned _name = 0;
  int _context = 0;
};

/// Makes sure that there is a context to draw with. Throws Device::Unavailable.
void RequireContext();

}  // namespace render::detail

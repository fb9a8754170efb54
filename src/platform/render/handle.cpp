/*
 * Ties each device object to the number of the context it was made on, and puts off freeing it. A
 * destroyed handle only leaves its name on a shared list, which FreeAbandoned later empties on the
 * thread that has the context. ForgetAll drops that list and moves on to the next number, which
 * turns all existing handles false at once.
 */
#include "platform/render/handle.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

namespace render::detail {
namespace {

using Kind = Handle::Kind;

// Starts at 1 because 0 marks a handle that owns nothing.
std::atomic<int> currentContext = 1;

struct Abandoned {
  std::mutex mutex;
  std::vector<std::pair<Kind, GLuint>> objects;
};

/// Never destroyed, since handles in static objects may outlast anything.
Abandoned& TheAbandoned() {
  static auto* abandoned = new Abandoned;
  return *abandoned;
}

GLuint Create(Kind kind) {
  GLuint name = 0;
  // clang-format off
  switch (kind) {
    case Kind::Texture:      glGenTextures(1, &name);      break;
    case Kind::Buffer:       glGenBuffers(1, &name);       break;
    case Kind::Framebuffer:  glGenFramebuffers(1, &name);  break;
    case Kind::Renderbuffer: glGenRenderbuffers(1, &name); break;
    case Kind::Program:      name = glCreateProgram();     break;
  }
  // clang-format on
  return name;
}

void Free(Kind kind, GLuint name) {
  // clang-format off
  switch (kind) {
    case Kind::Texture:      glDeleteTextures(1, &name);      break;
    case Kind::Buffer:       glDeleteBuffers(1, &name);       break;
    case Kind::Framebuffer:  glDeleteFramebuffers(1, &name);  break;
    case Kind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    case Kind::Program:      glDeleteProgram(name);           break;
  }
  // clang-format on
}

}  // namespace

Handle::Handle(Kind kind) : _kind(kind), _name(Create(kind)), _context(currentContext) {}

// The source is left with context 0, so it tests false and its destructor abandons nothing.
Handle::Handle(Handle&& other) noexcept
    : _kind(other._kind), _name(other._name), _context(std::exchange(other._context, 0)) {}

// The parameter leaves with the object held before, and its destructor puts that on the list.
Handle& Handle::operator=(Handle other) noexcept {
  std::swap(_kind, other._kind);
  std::swap(_name, other._name);
  std::swap(_context, other._context);
  return *this;
}

Handle::~Handle() {
  // Locked before the test, since ForgetAll changes the number under the same lock; otherwise a
  // name of the old context could join the list just after it was emptied.
  const std::scoped_lock lock(TheAbandoned().mutex);
  if (*this) TheAbandoned().objects.emplace_back(_kind, _name);
}

Handle::operator bool() const { return _context == currentContext; }

void Handle::FreeAbandoned() {
  const std::scoped_lock lock(TheAbandoned().mutex);
  for (const auto& [kind, name] : TheAbandoned().objects) Free(kind, name);
  TheAbandoned().objects.clear();
}

void Handle::ForgetAll() {
  const std::scoped_lock lock(TheAbandoned().mutex);
  TheAbandoned().objects.clear();
  ++currentContext;
}

}  // namespace render::detail

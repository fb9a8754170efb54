// References that know when their target is gone. Main thread only.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace engine {

/// Thrown by the use of an empty or dead Ref.
struct DeadReference : std::logic_error {
  DeadReference() : std::logic_error("The object is absent or has been destroyed") {}
};

/// The base of whatever a Ref can point to.
class Referable {
 public:
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;

 protected:
  Referable() = default;
  ~Referable() { Expire(); }

  /// Turns every Ref to this false, ahead of the destructor.
  void Expire() { *_alive = false; }

 private:
  template <class>
  friend class Ref;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Points to an object or component without owning it. Tests false once the target is gone;
/// using it then throws DeadReference. Fields and callbacks hold these, never plain pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <std::convertible_to<T*> Pointer>
  Ref(Pointer target) : _target(target), _alive(target ? target->_alive : nullptr) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(U& target) : Ref(&target) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null.
  T* Get() const { return _alive && *_alive ? _target : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

  T& operator*() const { return *operator->(); }
  T* operator->() const {
    if (!*this) throw DeadReference();
    return _target;
  }

  /// All empty and dead Refs are equal.
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* _target = nullptr;
  std::shared_ptr<const bool> _alive;
};

template <class T>
Ref(T*) -> Ref<T>;
template <std::derived_from<Referable> T>
Ref(T&) -> Ref<T>;

}  // namespace engine

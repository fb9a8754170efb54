// Short vibrations, on a device that has them.
#pragma once

#include "core/native_share.h"

namespace Haptic {

/// The host knows one pattern, so all kinds have its number.
enum class Type {
  Warning = 1,
  Error = 1,
  Success = 1,
  Light = 1,
  Medium = 1,
  Heavy = 1,
  SelChange = 1,
};

inline void Play(Type type) { NativeShare::AndroidHaptic(static_cast<int>(type)); }

// For hosts that must warm up, at the start and ahead of a vibration. This one need not.
inline void Init() {}
inline void Prepare(Type /*type*/) {}

}  // namespace Haptic

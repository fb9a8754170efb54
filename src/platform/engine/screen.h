// The screen that the app draws to: pixels, with the origin at the bottom left and y up.
#pragma once

#include "platform/base/types.h"

namespace engine::Screen {

/// The size in points, whatever the resolution.
inline constexpr IVec2 Points{360, 640};
/// The resolution until a window chooses another.
inline constexpr IVec2 DefaultSize{540, 960};

IVec2 Size();
inline int Width() { return Size().x; }
inline int Height() { return Size().y; }
inline float PixelsPerPoint() { return static_cast<float>(Height()) / Points.y; }

/// Changes the resolution. A window scales the screen to its own size.
void SetResolution(IVec2 size);

}  // namespace engine::Screen

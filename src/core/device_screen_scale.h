// Keeps the UI the same physical size on every screen, and converts between the spaces of the
// screen. Main thread only.
//
//   pixel        from the bottom left corner
//   normalized   -1 to 1, from the centre
//   canvas       canvas units, from the centre
//   screen frac  a length as a share of the screen
#pragma once

#include "platform/base/types.h"

namespace ui {
class Canvas;
}

namespace QV::DeviceScreenScale {

inline constexpr float ReferencePointsWidth = 768;
inline constexpr float ReferencePointsHeight = 1024;

/// False unless the setting device.depth_camera says otherwise.
bool HasTrueDepthCamera();
inline bool CorrectForiOSNotch() { return false; }

float GetDevicePointWidth();
float GetDevicePointHeight();
/// 1 on a screen 625 points high, and less on a taller one.
float GetLogicalYResolutionFactor();
/// 1 on a screen 568 points high, and more on a taller one.
float UIDeviceScaleTweak();

/// Sets the canvas's scale, which the conversions use from then on in place of 1.
void CalcCanvasScaleFactor(ui::Canvas& canvas);

Vec2 Normalized2Pixel(Vec2 normalized);
Vec2 Pixel2Normalized(Vec2 pixel);
Vec2 Pixel2Canvas(Vec2 pixel);
Vec2 Canvas2Pixel(Vec2 canvas);
Vec2 Normalized2Canvas(Vec2 normalized);
Vec2 Canvas2Normalized(Vec2 canvas);
Vec2 ScreenFrac2Canvas(Vec2 fraction);
Vec2 Canvas2ScreenFrac(Vec2 canvas);

}  // namespace QV::DeviceScreenScale

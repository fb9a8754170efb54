/*
 * Works out one scale for the canvas from the screen's pixels and its size in points, and converts
 * positions between the spaces with it. The scale belongs to the current World and is 1 until
 * CalcCanvasScaleFactor has run, so canvas results obtained earlier do not fit the scaled canvas.
 * Each conversion has an inverse beside it; change them in pairs.
 */
#include "core/device_screen_scale.h"

#include <cmath>

#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/host/android_utils.h"
#include "platform/host/device.h"
#include "platform/ui/canvas.h"

namespace QV::DeviceScreenScale {
namespace {

struct State {
  float canvasScale = 1;
};

float& CanvasScale() { return engine::World::Current().Service<State>().canvasScale; }

Vec2 ScreenSize() { return engine::Screen::Size(); }

}  // namespace

void CalcCanvasScaleFactor(ui::Canvas& canvas) {
  const Vec2 points(GetDevicePointWidth(), GetDevicePointHeight());
  const Vec2 ratios = (ScreenSize() / ui::Canvas::ReferenceResolution) *
                      (Vec2(ReferencePointsWidth, ReferencePointsHeight) / points);
  // The blend of the two in log space, in a form that is exact when they agree.
  const float scale = ratios.x * std::pow(ratios.y / ratios.x, ui::Canvas::MatchWidthOrHeight);

  CanvasScale() = scale;
  canvas.SetScaleFactor(scale);
  Log::Info("ScreenWidth:{} ScreenHeight:{} PointsWidth:{} PointsHeight:{} ScaleFactor:{}",
            engine::Screen::Width(), engine::Screen::Height(), points.x, points.y, scale);
}

bool HasTrueDepthCamera() { return host::Device::HasDepthCamera(); }

float GetDevicePointWidth() { return QVAndroidUtils::GetDeviceScreenPointWidth(); }
float GetDevicePointHeight() { return QVAndroidUtils::GetDeviceScreenPointHeight(); }
float GetLogicalYResolutionFactor() { return 25 / std::sqrt(GetDevicePointHeight()); }
float UIDeviceScaleTweak() { return GetDevicePointHeight() / 568; }

// Example for one axis, with 1000 pixels and a scale of 2: normalized 0.5 is pixel 750, and that
// is canvas (750 - 500) / 2 = 125.
Vec2 Normalized2Pixel(Vec2 normalized) { return (0.5f + 0.5f * normalized) * ScreenSize(); }
Vec2 Pixel2Normalized(Vec2 pixel) { return 2.0f * pixel / ScreenSize() - 1.0f; }
Vec2 Pixel2Canvas(Vec2 pixel) { return (pixel - 0.5f * ScreenSize()) / CanvasScale(); }
Vec2 Canvas2Pixel(Vec2 canvas) { return 0.5f * ScreenSize() + CanvasScale() * canvas; }
// Both spaces start at the centre, so no offset is needed; the half is there because normalized
// spans 2 and a share spans 1. Here 0.5 becomes 0.25 and again 125.
Vec2 Normalized2Canvas(Vec2 normalized) { return ScreenFrac2Canvas(0.5f * normalized); }
Vec2 Canvas2Normalized(Vec2 canvas) { return 2.0f * Canvas2ScreenFrac(canvas); }
Vec2 ScreenFrac2Canvas(Vec2 fraction) { return fraction * ScreenSize() / CanvasScale(); }
Vec2 Canvas2ScreenFrac(Vec2 canvas) { return CanvasScale() * canvas / ScreenSize(); }

}  // namespace QV::DeviceScreenScale

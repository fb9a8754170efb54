/*
 * Turns the device's memory, processor count and clock speed into limits and switches for the rest
 * of the app. Nothing is stored, so an answer follows what the host reports at the time of the
 * call. The helpers at the top name the classes of device; the functions below combine them or
 * compare the memory with a threshold of their own. Some answers are fixed, and GetMovLimit also
 * asks a hook.
 */
#include "core/perf.h"

#include "core/hooks.h"
#include "platform/base/log.h"
#include "platform/host/device.h"

namespace Perf {
namespace {

using host::Device::MemoryMB;

// Classes of device, by their memory in MB
constexpr int TinyMemory = 800;
constexpr int SmallMemory = 1200;
constexpr int ModestMemory = 1600;
constexpr int GoodMemory = 2000;
constexpr int AmpleMemory = 2400;
constexpr int LargeMemory = 2500;

constexpr int SlowClockMHz = 1700;

// Below, not at, the threshold: a device of exactly 800 MB is not tiny.
bool IsTiny() { return MemoryMB() < TinyMemory; }
bool IsSmall() { return MemoryMB() < SmallMemory; }
bool IsSingleCore() { return host::Device::ProcessorCount() < 2; }
bool IsSlow() { return host::Device::ProcessorFrequencyMHz() < SlowClockMHz; }

/// Unlike the other rules, the camera's count a device at a boundary to the lower class.
IVec2 CameraLimit() {
  // At exactly 1200 MB the limit is 1920 x 1080, although IsSmall is already false there.
  if (MemoryMB() > SmallMemory) return {2048, 2048};
  return MemoryMB() > TinyMemory ? IVec2(1920, 1080) : IVec2(1280, 960);
}

}  // namespace

bool HalfResFrontBuffer() { return false; }
bool HalfResBackBuffer(bool /*performanceMode*/) { return MemoryMB() <= AmpleMemory; }
bool SimplifiedBlendShapes() { return IsSingleCore(); }
bool GetReducedLightingSteps() { return IsSmall(); }
int GetRelightSupersampleUnder() { return 640; }

int GetMaxSuperSampleThumb(bool realTime) {
  if (IsTiny()) return 1024;
  // The condition is the whole "or": 3840 needs both a call that is not real time and at least
  // 2500 MB.
  return realTime || MemoryMB() < LargeMemory ? 1920 : 3840;
}

int GetTextureLimit() { return IsTiny() ? 800 : 2048; }
int GetDlibMaxRez() { return IsTiny() ? 512 : 1280; }
int GetDlibVideoMaxRez() { return 320; }

int GetGifLimit() {
  // Tested first, so a tiny device gets 256 however many cores it has.
  if (IsTiny()) return 256;
  return IsSingleCore() ? 320 : 512;
}

int GetMovLimit() {
  const bool highRes = QV::Hooks::Current().useHighRes();
  if (MemoryMB() >= GoodMemory) return highRes ? 1920 : 1280;
  return highRes ? 1024 : 720;
}

int GetCameraLimitX() { return CameraLimit().x; }
int GetCameraLimitY() { return CameraLimit().y; }

int GetCameraPreviewLimitX() {
  // Steps at the same memory sizes as CameraLimit, each with a lower value for a slow clock: 1000
  // MB at 1500 MHz gives 420.
  if (MemoryMB() > SmallMemory) return IsSlow() ? 480 : 560;
  if (MemoryMB() > TinyMemory) return IsSlow() ? 420 : 480;
  return IsSlow() ? 360 : 420;
}

int GetCameraPreviewLimitY() { return GetCameraPreviewLimitX(); }
bool GetShow3DCameraPreview() { return !IsSlow() && !IsTiny() && !IsSingleCore(); }

bool GetUseAnimThumbs() { return !IsTiny() && !IsSingleCore(); }
bool GetUseSmallMashupVideoTiles() { return IsTiny(); }
bool GetShowTutThumbnailVideos() { return !IsTiny(); }

bool GetUnloadStuffWhenLoadingDlib() { return IsSmall(); }
bool GetUnloadStuffWhenTakingPhoto() { return IsSmall(); }
bool GetUnloadStuffWhenRecordingMovies() { return MemoryMB() < ModestMemory; }
bool UnloadDlibWhenDone() { return IsSmall(); }
bool UnloadMashupBarWhenDone() { return IsSmall(); }

bool GetAllowReviewRequest() {
  if (IsTiny() || IsSingleCore()) return false;
  // Logged at each call that is approved, not just the first.
  Log::Info("Review Request:  Device is approved for review request");
  return true;
}

bool IsHighPoweredCPU(int thresholdMHz) {
  // A device at exactly the threshold does not count.
  return host::Device::ProcessorFrequencyMHz() > thresholdMHz;
}

int GetFileCopyBufferSize() { return MemoryMB() <= SmallMemory ? 64 << 10 : 256 << 10; }

OsVersion GetOsVer() { return {}; }

}  // namespace Perf

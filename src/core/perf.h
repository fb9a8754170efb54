// Every decision that depends on how capable the device is. Sizes are in pixels. Nothing is
// cached: each answer comes from the device's memory, cores and clock rate as they are set now.
#pragma once

namespace Perf {

// Drawing
bool HalfResFrontBuffer();
bool HalfResBackBuffer(bool performanceMode);
bool SimplifiedBlendShapes();
bool GetReducedLightingSteps();
/// The size of picture below which relighting is supersampled.
int GetRelightSupersampleUnder();
/// The longest side of a supersampled render.
int GetMaxSuperSampleThumb(bool realTime);

// The longest side of a photo, of what the face finder sees, and of exports
int GetTextureLimit();
int GetDlibMaxRez();
int GetDlibVideoMaxRez();
int GetGifLimit();
int GetMovLimit();

// The camera
int GetCameraLimitX();
int GetCameraLimitY();
int GetCameraPreviewLimitX();
int GetCameraPreviewLimitY();
bool GetShow3DCameraPreview();

// Moving pictures in lists and tutorials
bool GetUseAnimThumbs();
bool GetUseSmallMashupVideoTiles();
bool GetShowTutThumbnailVideos();

// When to free memory
bool GetUnloadStuffWhenLoadingDlib();
bool GetUnloadStuffWhenTakingPhoto();
bool GetUnloadStuffWhenRecordingMovies();
bool UnloadDlibWhenDone();
bool UnloadMashupBarWhenDone();

/// Whether the app runs well enough here to ask for a review. A yes is logged.
bool GetAllowReviewRequest();
bool IsHighPoweredCPU(int thresholdMHz);
/// In bytes.
int GetFileCopyBufferSize();

struct OsVersion {
  int majorVer = 0;
  int minorVer = 0;
};
/// Zeros: no decision on this platform depends on it.
OsVersion GetOsVer();

}  // namespace Perf

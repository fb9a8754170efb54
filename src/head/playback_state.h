// What the playback remembers about one head from frame to frame. The head only carries it.
// Times are in seconds.
#pragma once

#include <vector>

#include "platform/base/types.h"

/// One frame of a loop that is being prepared for export.
struct FrameBlendshapeData {
  std::vector<int> frameBlendShapeIndices;
  std::vector<float> frameBlendShapeRegionWeights;  ///< Shape after shape, one weight a region.
  int frameNBlendShapes = 0;
  Vec3 frameRotateOffset;
  Vec3 cameraOffset;
};

/// A randomly chosen blend shape that swells and fades.
struct ProceduralBump {
  bool inProgress = false;
  int blendShape = 0;
  float duration = 0;
  float time = 0;
  float intensityTarget = 0;
  float intensity = 0;
};

/// The motion that keeps a head alive between and on top of its tracks.
struct IdleState {
  float blinkTime = 0;  ///< Since the last blink.
  float blinkIntensity = 0;
  float blinkTimeDecay = 0.86f;  ///< The factor for each 1/60 s.
  // Together these give a blink every 1 to 7 seconds, and every 3 on average.
  float blinkTimeScalar = 0.09f;
  float blinkThreshold = 1.2f;
  float blinkMagnitude = 2.5f;

  float lookTime = 0;  ///< Since the eyes last chose a direction.
  float lookTimeScalar = 0.00005f;
  float lookThreshold = 0.997f;
  Vec2 lookDir;
  Vec2 currentLookDir;

  Vec3 currentHeadDir;
  Vec3 desiredHeadDir;
  Vec3 lookSpeed;
  float lookBlendTime = 0;
  float lookBlendTimeTarget = 0;

  ProceduralBump procBlendShape1;
  ProceduralBump procBlendShape2;
};

/// The motion with which a head wakes when its scene opens.
struct WakeUpState {
  float rampInMax = 2;
  float rampInTime = 2;
  float rampEffect = 1;
  float eyeRoll = 1;
  Vec3 rampScalar;
};

/// A head's part in a live performance.
struct PerformanceState {
  bool isPerforming = false;
  std::vector<Vec3> lastPerformanceHandlePos;  ///< One for each control handle.
  float performanceBlendTime = 0;
  Vec2 perfHeadRectSize;
  Vec2 perfHeadRectPos;
};

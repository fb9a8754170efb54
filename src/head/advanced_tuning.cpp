/*
 * Brings older tuning up to date by resetting parameters according to the version it was saved
 * with.
 */
#include "head/advanced_tuning.h"

void AdvancedTuningParams::VersionUpdate() {
  if (LoadVersion >= Version) return;

  const AdvancedTuningParams defaults;
  if (LoadVersion <= 2) {
    MouthXOffset = defaults.MouthXOffset;
    MouthFixedScaleBlend = defaults.MouthFixedScaleBlend;
    MouthSmoothPasses = defaults.MouthSmoothPasses;
    MouthPosAveraging = defaults.MouthPosAveraging;
    MouthAveragingRadius = defaults.MouthAveragingRadius;
  }
  if (LoadVersion <= 3) MouthFixedScale = defaults.MouthFixedScale;
  if (LoadVersion <= 4) SmoothPasses = defaults.SmoothPasses;
  // Every version below the current one gets here: version 4 resets SmoothPasses and these three,
  // but keeps its MouthFixedScale.
  MouthLightMult = defaults.MouthLightMult;
  MouthSpecMult = defaults.MouthSpecMult;
  MouthYOffset = defaults.MouthYOffset;
  LoadVersion = Version;
}

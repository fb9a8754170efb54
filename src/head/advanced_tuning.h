// The numbers that steer one head's fit, lighting and shading. They are saved with the head, and
// their digest is part of the key of its cached fit.
#pragma once

#include <boost/describe/class.hpp>

struct AdvancedTuningParams {
  static constexpr int Version = 6;

  int LoadVersion = 0;  ///< The Version that these were saved with.

  // The deformation of the face and of the mouth's interior
  int SmoothPasses = 4;
  float MaxOffsetScale = 2;
  float MouthXOffset = 0;
  float MouthYOffset = 0.3f;
  float MouthFixedScale = 0.875f;
  float MouthFixedScaleBlend = 0.666f;
  int MouthSmoothPasses = 5;
  float MouthPosAveraging = 0.85f;
  float MouthAveragingRadius = 4;

  // Lighting and shading. Those without effect stay because records and cache keys hold them.
  float MouthLightMult = 1.3f;
  float SaturationBoost = 1.1f;
  float ShSharpen = 1.5f;
  bool HighlightDebug = false;
  float SpecAngleThreshold = 30;     ///< No effect.
  float SpecAngleCrossfade = 30;     ///< No effect.
  float SpecLumPercentile = 0.95f;   ///< 0 to 1: skin that ranks brighter is a highlight.
  float SpecSatPercentile = 0.995f;  ///< No effect.
  float SpecLumMiddleScale = 1.4f;   ///< No effect.
  float SpecSatMiddleScale = 1.7f;   ///< No effect.
  float BWSatThreshold = 0.04f;      ///< A photo no more saturated than this is black and white.
  float WrinkleInMin = 25;
  float WrinkleInMax = 50;
  float WrinkleOutMin = 0.333f;
  float WrinkleOutMax = 1;
  float FaceSpecMult = 1;
  float MouthSpecMult = 0.8f;

  // Animation
  bool IdleEyes = true;
  bool ClampBorders = false;
  float EmojiScale = 1;

  /// Gives their defaults to the parameters whose meaning changed after LoadVersion.
  void VersionUpdate();
  /// The parameters as a save writes them. Digests are taken of these, so that the first save of
  /// a new head, which stamps the version, neither changes its fit's key nor counts as a retune.
  AdvancedTuningParams AsSaved() const {
    AdvancedTuningParams saved = *this;
    saved.LoadVersion = Version;
    return saved;
  }

  bool operator==(const AdvancedTuningParams&) const = default;
};
BOOST_DESCRIBE_STRUCT(AdvancedTuningParams, (),
                      (LoadVersion, SmoothPasses, MaxOffsetScale, MouthXOffset, MouthYOffset,
                       MouthFixedScale, MouthFixedScaleBlend, MouthSmoothPasses, MouthPosAveraging,
                       MouthAveragingRadius, MouthLightMult, SaturationBoost, ShSharpen,
                       HighlightDebug, SpecAngleThreshold, SpecAngleCrossfade, SpecLumPercentile,
                       SpecSatPercentile, SpecLumMiddleScale, SpecSatMiddleScale, BWSatThreshold,
                       WrinkleInMin, WrinkleInMax, WrinkleOutMin, WrinkleOutMax, FaceSpecMult,
                       MouthSpecMult, IdleEyes, ClampBorders, EmojiScale))

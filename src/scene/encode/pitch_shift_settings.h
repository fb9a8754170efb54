#pragma once

#include <array>
#include <string>
#include <vector>

namespace QV {

/// A voice effect: the recording, sung by one or more voices at other pitches.
struct PitchShiftSettings {
  /// Which of the voices sound.
  enum class VoiceMode {
    Ordered,  ///< Each head that performs has its own.
    Count,    ///< The first ones, as many as there are heads that perform.
    All,
    Direct,  ///< The first alone.
  };

  std::string Name;  ///< A localisation key.
  VoiceMode Mode;
  std::vector<float> Shifts;  ///< Each voice's pitch factor.
  std::vector<float> Scales;  ///< Each voice's loudness; empty for 1.
  int FrameSize;
  int Oversample;

  /// In the order of their buttons. The chosen one is stored by its index.
  static const std::array<PitchShiftSettings, 17> Presets;
  static const PitchShiftSettings &PresetDefault, &PresetHarmony, &PresetEvilRobot, &PresetWicked,
      &PresetToughGuy, &PresetSlowmo, &PresetWimpy, &PresetHelium, &PresetBigHarmony,
      &PresetLittleHarmony, &PresetMePlusLittle, &PresetLittlePlusMe, &PresetMePlusBig,
      &PresetBigPlusMe, &PresetLitlPlusMePlusBig, &PresetBigPlusMePlusLitl;
  /// The recording as it is.
  static const PitchShiftSettings& PresetBypass;
};

}  // namespace QV

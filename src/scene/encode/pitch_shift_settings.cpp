/*
 * Holds the table of voice effects and gives each row a name by binding a reference to its index.
 * The references follow the rows by number alone, so a row put in, taken out or moved shifts what
 * they and a stored index stand for. The table is filled at program start, since its rows hold
 * strings and vectors; a static object in another source file may be built before that and must
 * not read it.
 */
#include "scene/encode/pitch_shift_settings.h"

namespace QV {

using enum PitchShiftSettings::VoiceMode;

// clang-format off
const std::array<PitchShiftSettings, 17> PitchShiftSettings::Presets{{
    // Name         Mode     Shifts                                       Scales            Frame Oversample
    {"Default",     Count,   {1, 1.05f, 0.95f, 1.1f, 0.9f},               {},               1024, 4},
    {"Harmony",     Count,   {1, 1.25f, 1.5f, 0.5f},                      {},               1024, 4},
    {"EvilRobot",   All,     {1, 0.75f},                                  {},               256,  1},
    {"Wicked",      All,     {0.6f, 0.96f, 0.999999f},                    {1, 0.25f, 0.5f}, 1024, 1},
    {"ToughGuy",    Count,   {0.8f, 0.85f, 0.9f},                         {},               1024, 16},
    {"Slowmo",      Count,   {0.5f, 0.55f, 0.6f},                         {},               1024, 4},
    {"Wimpy",       Count,   {1.3333334f, 1.4f, 1.2666667f, 1.4666667f},  {},               1024, 4},
    {"Helium",      Count,   {2, 1.95f, 1.9f, 1.85f},                     {},               1024, 4},
    {"BigHarmony",  Count,   {0.6666666f, 0.83333325f, 0.99999994f},      {},               1024, 16},
    {"LitlHarmony", Count,   {1.3333334f, 1.6666667f, 2},                 {},               1024, 4},
    {"Me+Little",   Ordered, {1, 2, 1.95f, 1.9f, 1.85f},                  {},               1024, 4},
    {"Little+Me",   Ordered, {2, 1, 1.95f, 1.9f, 1.85f},                  {},               1024, 4},
    {"Me+Big",      Ordered, {1, 0.8f, 0.85f, 0.9f},                      {},               1024, 8},
    {"Big+Me",      Ordered, {0.8f, 1, 0.85f, 0.9f},                      {},               1024, 8},
    {"Litl+Me+Big", Ordered, {2, 1, 0.8f},                                {},               1024, 8},
    {"Big+Me+Litl", Ordered, {0.8f, 1, 2},                                {},               1024, 8},
    {"Bypass",      Direct,  {1},                                         {},               1024, 8},
}};
// clang-format on

const PitchShiftSettings& PitchShiftSettings::PresetDefault = Presets[0];
// In Count mode three heads sound 1, 1.25 and 1.5, a note with its major third and fifth, and a
// fourth head adds the octave below.
const PitchShiftSettings& PitchShiftSettings::PresetHarmony = Presets[1];
const PitchShiftSettings& PitchShiftSettings::PresetEvilRobot = Presets[2];
// The one preset with Scales, which pair with Shifts by position: 0.6 at full loudness, 0.96 at a
// quarter and 0.999999 at half.
const PitchShiftSettings& PitchShiftSettings::PresetWicked = Presets[3];
const PitchShiftSettings& PitchShiftSettings::PresetToughGuy = Presets[4];
const PitchShiftSettings& PitchShiftSettings::PresetSlowmo = Presets[5];
const PitchShiftSettings& PitchShiftSettings::PresetWimpy = Presets[6];
const PitchShiftSettings& PitchShiftSettings::PresetHelium = Presets[7];
const PitchShiftSettings& PitchShiftSettings::PresetBigHarmony = Presets[8];
// The factors stand to one another as 4 to 5 to 6, a major chord, with its top voice an octave
// above the recording.
const PitchShiftSettings& PitchShiftSettings::PresetLittleHarmony = Presets[9];
const PitchShiftSettings& PitchShiftSettings::PresetMePlusLittle = Presets[10];
// The same factors as the preset before, with the first two changed about; that matters because
// Ordered gives each head its own voice.
const PitchShiftSettings& PitchShiftSettings::PresetLittlePlusMe = Presets[11];
const PitchShiftSettings& PitchShiftSettings::PresetMePlusBig = Presets[12];
const PitchShiftSettings& PitchShiftSettings::PresetBigPlusMe = Presets[13];
const PitchShiftSettings& PitchShiftSettings::PresetLitlPlusMePlusBig = Presets[14];
const PitchShiftSettings& PitchShiftSettings::PresetBigPlusMePlusLitl = Presets[15];
const PitchShiftSettings& PitchShiftSettings::PresetBypass = Presets[16];

}  // namespace QV

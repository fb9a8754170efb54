// Writes a voice to stand in for the microphone in tests: eight seconds of a sung "la", a syllable
// a beat, over a rising and falling tune. Its one argument is the file.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/files.h"
#include "platform/media/sound.h"

namespace {

constexpr double Seconds = 8;
constexpr double Beat = 0.4;
constexpr double Tune[] = {196, 220, 247, 262, 247, 220, 196, 175};  // Hz, one a bar of 2.5 beats
constexpr double VibratoHertz = 5.5, VibratoDepth = 0.012;

/// A resonance of the mouth: a two-pole filter at its centre frequency.
class Formant {
 public:
  Formant(double hertz, double bandwidth, int frequency) {
    const double r = std::exp(-std::numbers::pi * bandwidth / frequency);
    _a1 = 2 * r * std::cos(2 * std::numbers::pi * hertz / frequency);
    _a2 = -r * r;
    _gain = 1 - r;
  }
  double operator()(double in) {
    const double out = _gain * in + _a1 * _y1 + _a2 * _y2;
    _y2 = _y1;
    _y1 = out;
    return out;
  }

 private:
  double _a1, _a2, _gain, _y1 = 0, _y2 = 0;
};

/// Each beat rises quickly, holds and fades, with a short gap before the next.
double Syllable(double time) {
  const double t = std::fmod(time, Beat) / Beat;
  return std::min(t / 0.08, 1.0) * std::clamp((0.85 - t) / 0.25, 0.0, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  media::Sound voice;
  Formant first(730, 90, voice.frequency), second(1090, 110, voice.frequency);
  double phase = 0;
  const int frames = static_cast<int>(Seconds * voice.frequency);
  for (int i = 0; i < frames; ++i) {
    const double time = static_cast<double>(i) / voice.frequency;
    const double note = Tune[static_cast<int>(time / (2.5 * Beat)) % std::size(Tune)];
    phase += note * (1 + VibratoDepth * std::sin(2 * std::numbers::pi * VibratoHertz * time)) /
             voice.frequency;
    phase -= std::floor(phase);
    const double pulse = 2 * phase - 1;  // The vocal folds' buzz, rich in harmonics.
    const double sung = first(pulse) * 2.2 + second(pulse) * 1.4;
    voice.samples.push_back(static_cast<float>(0.6 * sung * Syllable(time)));
  }
  ReplaceFile(argv[1], media::EncodeWav(voice));
}

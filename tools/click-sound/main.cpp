// Writes click.wav, the sound of a button: a tap on a small block of wood.
#include <cmath>
#include <numbers>

#include "platform/base/files.h"
#include "platform/media/sound.h"

namespace {

constexpr double Seconds = 0.05;
/// A start from silence keeps it from crackling.
constexpr double AttackSeconds = 0.0004;

/// One way in which the block rings.
struct Mode {
  double hertz, amplitude, decaySeconds;
};
constexpr Mode Modes[] = {{620, 0.25, 0.007}, {1450, 0.55, 0.005}, {3700, 0.2, 0.002}};

double SampleAt(double time) {
  double sum = 0;
  for (const auto& [hertz, amplitude, decaySeconds] : Modes) {
    sum +=
        amplitude * std::sin(2 * std::numbers::pi * hertz * time) * std::exp(-time / decaySeconds);
  }
  return sum * std::min(time / AttackSeconds, 1.0);
}

}  // namespace

int main() {
  media::Sound click;
  for (int i = 0; i < Seconds * click.frequency; ++i) {
    click.samples.push_back(static_cast<float>(SampleAt(static_cast<double>(i) / click.frequency)));
  }
  ReplaceFile("click.wav", media::EncodeWav(click));
}

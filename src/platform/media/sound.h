// Sound in memory and in WAV files of 16-bit PCM. Any thread.
#pragma once

#include <memory>
#include <optional>

#include "platform/base/types.h"

namespace media {

/// A frame is one sample for each channel.
struct Sound {
  int frequency = 48000;  ///< Frames a second.
  int channels = 1;
  std::vector<float> samples;  ///< -1 to 1, frame after frame.

  int FrameCount() const { return static_cast<int>(samples.size()) / channels; }
  double Seconds() const { return static_cast<double>(FrameCount()) / frequency; }
};

using SoundPtr = std::shared_ptr<const Sound>;

/// Nothing unless the file is 16-bit PCM, mono or stereo, at 8 to 192 kHz. A cut file gives the
/// frames that it has.
std::optional<Sound> DecodeWav(ByteSpan file);
std::optional<Sound> LoadWav(const Path& file);

Bytes EncodeWav(const Sound& sound);

// The two halves of EncodeWav, for a file that is written bit by bit.

/// The 44 bytes that come before `dataBytes` bytes of samples.
Bytes WavHeader(int frequency, int channels, std::uint32_t dataBytes);
/// Appends each sample times 32768, cut towards zero and limited to what 16 bits hold.
void AppendWavSamples(Bytes& file, std::span<const float> samples);

}  // namespace media

// Records the user's voice into a temporary WAV file, notes which voices of the effect are on as
// heads start and stop performing, and at the end applies the effect. Main thread only.
#pragma once

#include <fstream>
#include <memory>

#include "platform/base/types.h"
#include "scene/encode/pitch_shift_settings.h"

namespace media {
class Microphone;
}

namespace QV {

class AudioStreamer {
 public:
  using PitchShiftSettings = QV::PitchShiftSettings;

  static constexpr int WavHeaderSize = 44;
  static constexpr int BufferSize = 1;  ///< Seconds that may pass between updates.
  static constexpr int SampleRate = 48'000;
  static constexpr int BlendSamples = 1024;  ///< A voice fades in and out over these.

  static Path GetTempPath();

  AudioStreamer();
  /// Without End it leaves no file.
  ~AudioStreamer();

  /// Deletes an older result at `path`, and opens the microphone. Without one that is logged, and
  /// nothing else has any effect.
  void PrepareToRecord(Path path);
  /// Chooses the effect, which must outlive the recording. Null leaves the voice as it is.
  void StartRecording(const PitchShiftSettings* pss);
  /// One flag for each head, in the scene's order: whether it performs from now on.
  void SetPitchShiftVoices(std::span<const std::uint8_t> activeChars);

  /// Copies what the microphone has heard since the last call.
  void Update();
  /// Forgets it instead.
  void Skip();

  /// Writes the result, delayed by `lipSyncOffset` seconds. A failure is logged, and leaves none.
  void End(float lipSyncOffset);

 private:
  void ReadBufferSection(int length);
  bool WriteHeader();
  void WriteResult(int offset) const;
  int VoicesToProduce(const PitchShiftSettings& pss) const;
  void Stop();

  std::unique_ptr<media::Microphone> _microphone;
  int _lastPos = 0;  // The next frame of its clip to read.
  int _nSamplesRecorded = 0;
  std::ofstream _file;
  Path _path, _tempPath;

  const PitchShiftSettings* _pss = nullptr;
  std::vector<int> _pitchShiftSamples;          // Where each segment starts.
  std::vector<std::uint8_t> _pitchShiftActive;  // For each, one flag a voice.
};

}  // namespace QV

/*
 * Streams microphone frames into a temporary WAV file behind a blank header, which End fills in
 * once the length is known. The file is then either renamed to its destination or run through the
 * pitch shifter with the voice segments gathered meanwhile. StartRecording has to follow
 * PrepareToRecord, whose Stop can clear the effect; SetPitchShiftVoices and Update may then
 * alternate until End.
 */
#include "scene/encode/audio_streamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/work_scheduler.h"
#include "platform/base/log.h"
#include "platform/host/profile.h"
#include "platform/media/playback/microphone.h"
#include "platform/zqplugins/pitch_shift.h"

namespace QV {
namespace {

using enum PitchShiftSettings::VoiceMode;

constexpr int BlocksPerSecond = 60;

bool FollowsHeads(const PitchShiftSettings& pss) {
  return pss.Mode == Ordered || pss.Mode == Count;
}

/// At least one is on. Heads beyond the last voice share that one.
std::vector<std::uint8_t> ActiveVoices(const PitchShiftSettings& pss,
                                       std::span<const std::uint8_t> activeChars) {
  // There must be at least one shift, for `size() - 1` and `front()` below.
  std::vector<std::uint8_t> voices(pss.Shifts.size());
  std::size_t performing = 0;
  for (std::size_t head = 0; head < activeChars.size(); ++head) {
    if (!activeChars[head]) continue;
    // Ordered picks the voice by the head's own place, Count by how many heads before it perform.
    // With flags 0, 1, 1 and three voices, Ordered turns on voices 1 and 2, Count voices 0 and 1.
    voices[std::min(pss.Mode == Ordered ? head : performing, voices.size() - 1)] = 1;
    ++performing;
  }
  if (performing == 0) voices.front() = 1;
  return voices;
}

/// A choir is turned down so that it is about as loud as two voices.
float Loudness(const PitchShiftSettings& pss, int voices) {
  // Four voices make a gain of 2 and a factor of about 0.71; one or two voices keep 1.
  const float gain = voices * 0.5f;
  return gain > 1 && FollowsHeads(pss) ? std::sqrt(gain) / gain : 1;
}

void Write(std::ofstream& file, ByteSpan bytes) { file << AsText(bytes); }

void Remove(const Path& path) {
  // A file that is not there is no error, and other failures are passed over too.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

Path AudioStreamer::GetTempPath() { return host::CurrentFolders().files / "mictemp.wav"; }

AudioStreamer::AudioStreamer() = default;

AudioStreamer::~AudioStreamer() { Stop(); }

void AudioStreamer::PrepareToRecord(Path path) {
  Log::Info("AudioStreamer.PrepareToRecord");
  // An open recording has to end first, as it uses the same temporary path.
  Stop();
  Remove(path);
  _microphone = media::Microphone::Open(BufferSize, SampleRate);
  if (!_microphone) return Log::Error("No audio devices");

  _path = std::move(path);
  _tempPath = GetTempPath();
  _file.open(_tempPath, std::ios::binary);
  // Keeps the place of the header, so that samples can be appended at once.
  Write(_file, Bytes(WavHeaderSize));
  Log::Info("channels:{} samples:{} freq:{} device:{}", _microphone->Channels(),
            _microphone->Length(), _microphone->Frequency(),
            media::Microphone::DeviceName().value_or(""));
  _nSamplesRecorded = 0;
  Skip();
}

void AudioStreamer::StartRecording(const PitchShiftSettings* pss) {
  _pss = pss;
  _pitchShiftSamples.clear();
  _pitchShiftActive.clear();
}

void AudioStreamer::SetPitchShiftVoices(std::span<const std::uint8_t> activeChars) {
  if (!_pss || !FollowsHeads(*_pss)) return;
  const std::vector<std::uint8_t> voices = ActiveVoices(*_pss, activeChars);
  const bool isFirst = _pitchShiftSamples.empty();
  // The flags lie end to end, so the latest segment is the last `voices.size()` of them. Unchanged
  // voices start no new segment.
  if (!isFirst && std::ranges::equal(voices, std::span(_pitchShiftActive).last(voices.size())))
    return;
  // The first segment starts at 0 even if frames were recorded before it, so that no frame lacks
  // one.
  _pitchShiftSamples.push_back(isFirst ? 0 : _nSamplesRecorded);
  _pitchShiftActive.insert(_pitchShiftActive.end(), voices.begin(), voices.end());
}

void AudioStreamer::Update() {
  if (!_microphone) return;
  const int length = _microphone->Length();
  // The clip is a ring: with a length of 48,000, going from 47,000 to 1,000 is 2,000 frames. A
  // full lap would count as nothing.
  const int heard = (_microphone->Position() - _lastPos + length) % length;
  const int block = _microphone->Frequency() / BlocksPerSecond;
  // Takes whole blocks and leaves the rest for the next call: at 48,000 Hz a block is 800 frames,
  // so of 2,000 heard 1,600 are read.
  ReadBufferSection(heard - heard % block);
}

void AudioStreamer::Skip() {
  if (_microphone) _lastPos = _microphone->Position();
}

void AudioStreamer::ReadBufferSection(int length) {
  // `length` counts frames, each with one sample a channel; the position and the total below
  // advance in frames.
  std::vector<float> samples(length * _microphone->Channels());
  _microphone->Read(samples, _lastPos);
  Bytes coded;
  media::AppendWavSamples(coded, samples);
  Write(_file, coded);
  _lastPos = (_lastPos + length) % _microphone->Length();
  _nSamplesRecorded += length;
}

void AudioStreamer::End(float lipSyncOffset) {
  if (!_microphone) return;
  // Fetches the last whole blocks before the length is fixed in the header.
  Update();
  const float frequency = _microphone->Frequency();
  const int offset = static_cast<int>(std::lround(frequency * lipSyncOffset));
  Log::Info("AudioStreamer end length: {} seconds, offset:{}", _nSamplesRecorded / frequency,
            offset);
  if (!WriteHeader()) {
    Log::Error("Cannot write {}", _tempPath.string());
  } else if (exists(_tempPath)) {
    WriteResult(offset);
  }
  Stop();
}

bool AudioStreamer::WriteHeader() {
  // The write position is the file's length so far, header included.
  const auto dataBytes = static_cast<std::uint32_t>(_file.tellp()) - WavHeaderSize;
  _file.seekp(0);
  Write(_file, media::WavHeader(_microphone->Frequency(), _microphone->Channels(), dataBytes));
  _file.close();
  // A stream's error state lasts, so a write that failed during the recording shows here as well.
  // The file is closed by now, ready to be renamed or read.
  return !_file.fail();
}

void AudioStreamer::WriteResult(int offset) const {
  // With no effect and no delay the temporary file already is the result.
  if (!_pss && offset == 0) {
    std::error_code error;
    std::filesystem::rename(_tempPath, _path, error);
    if (error) Log::Error("Cannot write {}: {}", _path.string(), error.message());
    return;
  }

  // A delay alone also goes through the shifter, with the bypass preset.
  const PitchShiftSettings& pss = _pss ? *_pss : PitchShiftSettings::PresetBypass;
  const int voices = VoicesToProduce(pss);
  Log::Info("Starting audio processing for {} voices.", voices);
  const auto start = std::chrono::steady_clock::now();
  // `shifts` is cut to the voices in use, while `nActiveVoices` keeps the full count, which is the
  // number of flags that each segment has.
  zq::PitchShift(_tempPath, _path,
                 {.shifts = std::span(pss.Shifts).first(voices),
                  .scales = pss.Scales,
                  .pitchShiftSamples = _pitchShiftSamples,
                  .pitchShiftActive = _pitchShiftActive,
                  .nActiveVoices = static_cast<int>(pss.Shifts.size()),
                  .nBlendSamples = BlendSamples,
                  .mag = Loudness(pss, voices),
                  .frameSize = pss.FrameSize,
                  .oversample = pss.Oversample,
                  .nOffsetSamples = offset},
                 WorkScheduler::GetHandle());
  const std::chrono::duration<float> taken = std::chrono::steady_clock::now() - start;
  Log::Info("Completed audio processing for in {} seconds.", taken.count());
}

int AudioStreamer::VoicesToProduce(const PitchShiftSettings& pss) const {
  const int all = static_cast<int>(pss.Shifts.size());
  if (pss.Mode == All) return all;
  int voices = 1;
  for (int flag = 0; flag < std::ssize(_pitchShiftActive); ++flag) {
    // With three voices, flag 4 is voice 1 of the second segment, so two voices are needed.
    if (_pitchShiftActive[flag]) voices = std::max(voices, flag % all + 1);
  }
  return voices;
}

void AudioStreamer::Stop() {
  if (!_microphone) return;
  _microphone.reset();
  // Closed before the removal, since some systems refuse to delete an open file.
  _file = {};
  Remove(_tempPath);
  StartRecording(nullptr);
}

}  // namespace QV

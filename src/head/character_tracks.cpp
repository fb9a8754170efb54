// Reading and writing a head's control tracks.
#include <cmath>

#include <fmt/format.h>

#include "core/report.h"
#include "head/character.h"
#include "head/table_controls.h"
#include "platform/base/maths.h"

namespace {

constexpr int PerformanceTrackLength = 2;

// Takes the first track as the measure, which relies on all tracks of a set being equally long.
int LengthOf(std::span<const ControlTrack> tracks) {
  return tracks.empty() ? 0 : static_cast<int>(tracks.front().animTrack.size());
}

template <class T>
void CopyWhatFits(std::span<const T> from, std::vector<Vec2>& to) {
  // Surplus input is dropped, and if the input is shorter, the tail of `to` keeps its old samples.
  std::ranges::copy(from.first(std::min(from.size(), to.size())), to.begin());
}

}  // namespace

void Character::CreateAnimControlTracks(int trackLength, bool nullPrevious) {
  // Blank tracks are made on request or if there are none yet. Otherwise the motion is kept,
  // resampled where the length differs.
  if (nullPrevious || _controlTracks.empty()) {
    _controlTracks.assign(GetHeadset().GetTableControls().ControlHandles.size(),
                          {.name = "", .animTrack = std::vector<Vec2>(trackLength)});
  } else if (LengthOf(_controlTracks) != trackLength) {
    for (ControlTrack& track : _controlTracks) {
      track.animTrack = ResampleTrack(track.animTrack, trackLength);
    }
  }
}

void Character::SetControlTracksForPerformance() {
  // Tracks that exist are kept, but resampled to two samples, so their finer motion is lost.
  CreateAnimControlTracks(PerformanceTrackLength, false);
}

Vec3 Character::GetControlTrackValue(int controlIndex, int trackIndex) const {
  // A bad index is reported and reads as zero, whereas the setters below use at(), which throws.
  if (controlIndex < 0 || controlIndex >= std::ssize(_controlTracks)) {
    QV::Report::Error(fmt::format("GetControlTrackValue controlIndex: {} out of range: {}",
                                  controlIndex, _controlTracks.size()),
                      "ControlIndexOutOfRange");
    return {};
  }
  const std::vector<Vec2>& samples = _controlTracks[controlIndex].animTrack;
  if (trackIndex < 0 || trackIndex >= std::ssize(samples)) {
    QV::Report::Error(fmt::format("GetControlTrackValue trackIndex: {} out of range: {}",
                                  trackIndex, samples.size()),
                      "TrackIndexOutOfRange");
    return {};
  }
  return {samples[trackIndex], 0};
}

void Character::SetControlTrackValue(Vec3 value, int controlIndex, int trackIndex) {
  _controlTracks.at(controlIndex).animTrack.at(trackIndex) = value;
  // Tells Save to write the intermediate data too.
  _modified = true;
}

void Character::SetControlHandleRecordingTrack(std::span<const Vec3> trackValues,
                                               int controlIndex) {
  CopyWhatFits(trackValues, _controlTracks.at(controlIndex).animTrack);
}

void Character::GetCurrentControlTrackValues(LoopTime timer, std::span<Vec3> valuesOut) const {
  // Values beyond the number of tracks are left untouched.
  for (std::size_t i = 0; i < std::min(_controlTracks.size(), valuesOut.size()); ++i) {
    valuesOut[i] = {SampleTrack(_controlTracks[i].animTrack, timer), 0};
  }
}

void Character::ClearLoopRecordingTrack(int track) {
  std::ranges::fill(_controlTracks.at(track).animTrack, Vec2(0));
}

void Character::ClearLoopRecordingTracks() {
  for (ControlTrack& track : _controlTracks) std::ranges::fill(track.animTrack, Vec2(0));
}

void Character::ZeroAnimation(float blend) {
  if (_controlTracks.empty()) return;
  for (ControlTrack& track : _controlTracks) {
    // A blend of 0.25 keeps three quarters of the motion and 1 stops it. Calls compound: 0.5 twice
    // leaves a quarter.
    for (Vec2& sample : track.animTrack) sample *= 1 - Clamp01(blend);
  }
  _modified = true;
}

// Gives -1 if there are no tracks.
int Character::GetControlAnimIndexMax() const { return LengthOf(_controlTracks) - 1; }

int Character::GetTrackIndexFloor(float time) const {
  const int index = static_cast<int>(std::floor(time));
  // A time before the start or past the end falls to the last sample: with 5 samples, both -0.5
  // and 7.2 give 4.
  return index >= 0 && index <= GetControlAnimIndexMax() ? index : GetControlAnimIndexMax();
}

int Character::GetTrackIndexCeiling(float time) const {
  const int index = static_cast<int>(std::ceil(time));
  // Past the end it wraps to the start, where the floor stays on the last sample. With 5 samples,
  // 4.3 lies between 4 and 0, across the seam of the loop. The time must be above -1 for a valid
  // index.
  return index <= GetControlAnimIndexMax() ? index : 0;
}

void Character::CloneControlTracks(std::span<ControlTrack> clone) const {
  // A mismatch is reported but does not stop the copy; as many tracks and samples as fit are still
  // taken over.
  if (clone.size() != _controlTracks.size() || LengthOf(clone) != LengthOf(_controlTracks)) {
    QV::Report::Error(
        fmt::format("Clone Control Tracks had length mismatch:  trackCount = {}, cloneTrackCount = "
                    "{}, trackAnimLength = {}, cloneAnimLength = {}",
                    _controlTracks.size(), clone.size(), LengthOf(_controlTracks), LengthOf(clone)),
        "CloneTrackMismatch");
  }
  for (std::size_t i = 0; i < std::min(_controlTracks.size(), clone.size()); ++i) {
    clone[i].name = _controlTracks[i].name;
    CopyWhatFits<Vec2>(_controlTracks[i].animTrack, clone[i].animTrack);
  }
}

void Character::CopyAnimDataToNewTracks(std::span<const ControlTrack> input,
                                        std::span<ControlTrack> output) {
  // Both sides need samples in their first track; otherwise the output is left as it was.
  if (!QV::Report::Assert(LengthOf(input) > 0 && LengthOf(output) > 0)) return;
  for (std::size_t i = 0; i < std::min(input.size(), output.size()); ++i) {
    output[i].name = input[i].name;
    // Lengths may differ here, as the input is repeated over the output's own length.
    RepeatTrack(input[i].animTrack, output[i].animTrack);
  }
}

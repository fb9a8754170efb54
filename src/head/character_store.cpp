/*
 * Turns a head's control tracks into compact records and reads saved records back defensively. On
 * saving, each axis of a track is scaled to its own range and stored in bytes; on loading, the
 * same range brings the values back. Landmarks, pose and tuning are checked separately, so one bad
 * part does not cost the others. Tracks are matched to handles by name.
 */
#include "head/character_store.h"

#include <algorithm>
#include <cmath>

#include "core/flatten.h"
#include "head/table_controls.h"
#include "platform/base/maths.h"

namespace {

constexpr float HighestByte = 255;

// Far beyond anything that the app makes; they keep a record from costing endless time or memory.
constexpr int MaxSmoothPasses = 100;
constexpr float FarthestLandmark = 100;

AnimChannelStore CompressChannel(std::span<const Vec2> samples, int axis) {
  if (samples.empty()) return {};
  const auto [lowest, highest] = std::ranges::minmax(samples, {}, [=](Vec2 v) { return v[axis]; });
  AnimChannelStore channel{lowest[axis], highest[axis], {}};
  // A channel that never changes would divide by zero. With a scale of 1 its levels are all 0,
  // which read back as `min`.
  const float scale = channel.max != channel.min ? HighestByte / (channel.max - channel.min) : 1;
  for (const Vec2& sample : samples) {
    // The half rounds to the nearest level. From -1 to 1 the scale is 127.5, so 0 becomes level
    // 128 and reads back as about 0.004.
    const float level = 0.5f + scale * (sample[axis] - channel.min);
    // The maximum comes to 255.5 and is cut to 255. fmin also passes over a NaN, so the cast gets
    // a number in range.
    channel.data.push_back(static_cast<std::uint8_t>(std::fmin(level, HighestByte)));
  }
  return channel;
}

float Decompress(const AnimChannelStore& channel, std::uint8_t level) {
  return (channel.max - channel.min) * level / HighestByte + channel.min;
}

bool IsSound(const AnimChannelStore& channel, std::size_t length) {
  // The top level uses both ends of the range, so one test finds a bad `min`, a bad `max` and an
  // overflowing difference.
  return channel.data.size() == length && std::isfinite(Decompress(channel, UINT8_MAX));
}

// The first track sets the length for all; those that differ fail IsSound and stay still.
std::size_t TrackLength(std::span<const AnimTrackStore> stored) {
  const std::size_t length = stored.empty() ? 0 : stored.front().x.data.size();
  return length > 0 && length <= MaxTrackLength ? length : DefaultTrackLength;
}

}  // namespace

std::optional<FaceLandmarks> CharacterStore::ReadLandmarks() const {
  // False for NaN too, as any comparison with it is.
  const auto isNear = [](float value) { return std::abs(value) <= FarthestLandmark; };
  if (landmarks.size() % 2 != 0 || !std::ranges::all_of(landmarks, isNear)) return std::nullopt;
  const std::vector<Vec2> points =
      QV::FaceLayout::FromStoredLandmarks(QV::Storage::FloatsToVector2s(landmarks));
  if (points.empty()) return std::nullopt;

  FaceLandmarks face;
  std::ranges::copy(points, face.begin());
  return face;
}

std::optional<HeadPose> CharacterStore::ReadPose() const {
  const HeadPose pose{rotToImage, scaleToImage, transToImage, cameraDist};
  if (cameraParamsValid && cameraParamsVersion == CameraParamsVersion && pose.IsPlaced()) {
    return pose;
  }
  return std::nullopt;
}

AdvancedTuningParams CharacterStore::ReadTuning() const {
  if (!adv) return {};
  AdvancedTuningParams tuning = *adv;
  tuning.VersionUpdate();
  // An upper limit only; lower counts pass unchanged.
  tuning.SmoothPasses = std::min(tuning.SmoothPasses, MaxSmoothPasses);
  tuning.MouthSmoothPasses = std::min(tuning.MouthSmoothPasses, MaxSmoothPasses);
  tuning.SpecLumPercentile = Clamp01(tuning.SpecLumPercentile);
  return tuning;
}

std::vector<AnimTrackStore> CompressControlTracksOnSave(const ControlTracks& tracks,
                                                        const TableControls& controls) {
  std::vector<AnimTrackStore> stored;
  // Tracks and handles are paired by index, but the name is stored, so loading still finds the
  // handle if their order changes.
  for (std::size_t i = 0; i < std::min(tracks.size(), controls.ControlHandles.size()); ++i) {
    stored.push_back({.name = controls.ControlHandles[i].name,
                      .x = CompressChannel(tracks[i].animTrack, 0),
                      .y = CompressChannel(tracks[i].animTrack, 1)});
  }
  return stored;
}

ControlTracks DecompressAnimTracksOnLoad(std::span<const AnimTrackStore> stored,
                                         const TableControls& controls) {
  const std::size_t length = TrackLength(stored);
  ControlTracks tracks(controls.ControlHandles.size(), {"", std::vector<Vec2>(length)});
  for (const auto& [name, x, y] : stored) {
    const int handle = controls.GetControlHandleIndex(name);
    // Skipped tracks leave their handle's blank one in place. If a name comes twice, the later
    // sound track wins.
    if (handle == TableControls::NoHandle || !IsSound(x, length) || !IsSound(y, length)) continue;
    tracks[handle].name = name;
    for (std::size_t i = 0; i < length; ++i) {
      tracks[handle].animTrack[i] = {Decompress(x, x.data[i]), Decompress(y, y.data[i])};
    }
  }
  return tracks;
}

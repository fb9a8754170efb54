// A head as a scene file holds it: what cannot be computed again. The record may be another
// user's, so the readers here fall back on something harmless for whatever makes no sense.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "head/advanced_tuning.h"
#include "head/control_track.h"
#include "head/face_fit.h"

class TableControls;

/// One axis of a track, at 8 bits a sample: 0 is `min` and 255 is `max`.
struct AnimChannelStore {
  float min = 0;
  float max = 0;
  Bytes data;
};
BOOST_DESCRIBE_STRUCT(AnimChannelStore, (), (min, max, data))

struct AnimTrackStore {
  std::string name;  ///< Of its control handle.
  AnimChannelStore x, y;
};
BOOST_DESCRIBE_STRUCT(AnimTrackStore, (), (name, x, y))

struct CharacterStore {
  /// A pose of another version is discarded, and found again.
  static constexpr int CameraParamsVersion = 4;

  std::string imgChecksum;
  std::vector<float> landmarks;  ///< x, y, x, y, ...
  bool landmarksValid = false;
  Vec3 rotOffset;
  bool cameraParamsValid = false;
  int cameraParamsVersion = 0;
  Vec3 rotToImage;
  Vec3 scaleToImage;
  Vec3 transToImage;
  float cameraDist = 0;
  std::vector<AnimTrackStore> animTracks;
  std::optional<AdvancedTuningParams> adv;

  /// In the current layout.
  std::optional<FaceLandmarks> ReadLandmarks() const;
  std::optional<HeadPose> ReadPose() const;
  /// Of the current version.
  AdvancedTuningParams ReadTuning() const;
};
BOOST_DESCRIBE_STRUCT(CharacterStore, (),
                      (imgChecksum, landmarks, landmarksValid, rotOffset, cameraParamsValid,
                       cameraParamsVersion, rotToImage, scaleToImage, transToImage, cameraDist,
                       animTracks, adv))

std::vector<AnimTrackStore> CompressControlTracksOnSave(const ControlTracks& tracks,
                                                        const TableControls& controls);

/// One track for each handle, as long as the first stored one. A handle without a sound stored
/// track stands still.
ControlTracks DecompressAnimTracksOnLoad(std::span<const AnimTrackStore> stored,
                                         const TableControls& controls);

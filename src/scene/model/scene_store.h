// The record at the head of a scene file; one record for each head follows it. The file may be
// another user's, so it is checked as it is read. docs/scene-files.md has the layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/byte_stream.h"
#include "core/describe.h"

/// One caption, in units of the scene.
struct TextObjectStore {
  std::string text;
  Vec2 position, size;
  Vec2 originalSize, originalPos;  ///< When the studio last stored it.
  Vec2 times;                      ///< When in the loop it appears and goes.
  Vec2 scale;
  float rotation = 0;
  float originalAspect = 0;

  bool operator==(const TextObjectStore&) const = default;
};
BOOST_DESCRIBE_STRUCT(TextObjectStore, (),
                      (text, position, size, originalSize, originalPos, times, scale, rotation,
                       originalAspect))

/// The thumbnails that were written beside a scene file. Sizes are pixels.
struct ThumbDims {
  int thumbX = 0, thumbY = 0;
  std::optional<std::string> animThumbFormat;
  int animThumbX = 0, animThumbY = 0;
  float animThumbDt = 0;  ///< Seconds between the animated one's frames.
};
BOOST_DESCRIBE_STRUCT(ThumbDims, (),
                      (thumbX, thumbY, animThumbFormat, animThumbX, animThumbY, animThumbDt))

struct HeadSceneStore : ThumbDims {
  /// Nothing, with the reason logged, unless the stream holds a sound record.
  static std::optional<HeadSceneStore> Read(QV::Storage::InputStream& stream);

  std::string bgImageChecksum;  ///< The photo itself is in the image store.
  std::string guid;
  std::optional<std::string> creatorUser, creatorGuid;
  std::optional<std::string> mashupUserId, mashupSceneId;
  std::optional<std::string> shareTag1, shareTag2;
  bool wireframe = false;
  bool disableAnimThumb = false;
  float loopLengthSeconds = 4;
  float loopFrequencyHz = 30;
  std::vector<float> detectedFaceLandmarks;  ///< x, y, x, y, ..., face after face.
  std::vector<int> detectedFaceCharPos;      ///< Each face's head record, or -1.
  int nChars = 0;
  std::vector<TextObjectStore> textObjects;
  int textVersion = 0;

  /// Whether the faces are in a layout that no version wrote, and have to be found again.
  bool HasUnknownLandmarks() const;
  /// The landmarks of one face in the current layout. From an unknown one they are a mere stopgap.
  std::vector<Vec2> ReadFace(int face) const;
  /// The captions in the current convention. Version 1 scaled x by the photo's `aspect`, and widths
  /// by `widthScale`.
  std::vector<TextObjectStore> ReadTexts(float aspect, float widthScale) const;
};
BOOST_DESCRIBE_STRUCT(HeadSceneStore, (ThumbDims),
                      (bgImageChecksum, guid, creatorUser, creatorGuid, mashupUserId, mashupSceneId,
                       shareTag1, shareTag2, wireframe, disableAnimThumb, loopLengthSeconds,
                       loopFrequencyHz, detectedFaceLandmarks, detectedFaceCharPos, nChars,
                       textObjects, textVersion))

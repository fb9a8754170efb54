// Landmarks of a face in a live picture, steadied over the last frames: a longer window while the
// face keeps still, a shorter one when it moves, so that the points neither shake nor lag.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "platform/base/types.h"

class LandmarkSmoother {
 public:
  static constexpr int HistoryFrames = 21;  ///< Also the longest window.
  static constexpr int MinWindowFrames = 2;
  static constexpr int MaxLandmarks = 153;
  static constexpr float SecondsBetweenSearches = 1;

  /// In picture heights a second: a window of HistoryFrames at the first, MinWindowFrames at the
  /// second. From the third on, every frame searches afresh.
  float minVelocity = 3, maxVelocity = 5, noCacheVelocity = 5;

  enum class Search { None, Cached, Fresh };
  /// How this frame should look for the face, `frameSeconds` after the last.
  Search NextSearch(float frameSeconds);

  /// Takes what the search found, in pixels of a picture of `size`, or nothing. Gives the steadied
  /// landmarks, or nothing without a face.
  std::optional<std::span<const Vec2>> Track(std::optional<std::span<const Vec2>> found, IVec2 size,
                                             float frameSeconds);

  /// Searches afresh on the next frame.
  void Restart() { _frames = -2; }
  int WindowFrames() const { return _frames; }
  float LastVelocity() const { return _velocity; }

 private:
  /// -2 searches now; 0 has no face, and searches again only after a while; above 0 the window.
  int _frames = -2;
  float _velocity = 0;
  float _sinceSearch = 0;
  int _count = 0;
  int _latest = 0;
  std::array<std::array<Vec2, HistoryFrames>, MaxLandmarks> _history{};
  std::array<Vec2, MaxLandmarks> _steadied{};
};

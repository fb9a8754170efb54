/*
 * Steadies landmarks with a running median whose window follows the speed of the face. For each
 * frame NextSearch says how to look, and Track takes the result; the two share _frames and
 * _velocity, so what Track learns decides the next search.
 */
#include "studio/live_face_check.h"

#include <algorithm>
#include <cmath>

LandmarkSmoother::Search LandmarkSmoother::NextSearch(float frameSeconds) {
  if (_frames < 0 || _velocity >= noCacheVelocity) {
    _sinceSearch = 0;
    return Search::Fresh;
  }
  _sinceSearch += frameSeconds;
  if (_sinceSearch > SecondsBetweenSearches) {
    _sinceSearch = 0;
    return Search::Fresh;
  }
  return _frames == 0 ? Search::None : Search::Cached;
}

std::optional<std::span<const Vec2>> LandmarkSmoother::Track(
    std::optional<std::span<const Vec2>> found, IVec2 size, float frameSeconds) {
  if (!found || found->empty()) {
    // The first miss asks for a fresh search on the next frame; a second in a row sets 0, and the
    // search then waits out SecondsBetweenSearches.
    _frames = _frames > 0 ? -2 : 0;
    return std::nullopt;
  }
  _count = std::min(static_cast<int>(found->size()), MaxLandmarks);
  if (_frames <= 0) {
    for (int i = 0; i < _count; ++i) {
      // Fills every slot because _latest is not reset, and the next frame compares with whichever
      // slot it names.
      _history[i].fill((*found)[i]);
      _steadied[i] = (*found)[i];
    }
    _frames = 1;
    return std::span<const Vec2>(_steadied.data(), _count);
  }

  const int previous = _latest;
  _latest = (_latest + 1) % HistoryFrames;
  const Vec2 scale = 1.0f / glm::max(Vec2(size), Vec2(1));
  float squared = 0;
  for (int i = 0; i < _count; ++i) {
    const Vec2 moved = ((*found)[i] - _history[i][previous]) * scale;
    squared += glm::dot(moved, moved);
    _history[i][_latest] = (*found)[i];
  }
  // A frame that took no time says nothing of the speed.
  if (frameSeconds > 0) _velocity = std::sqrt(squared) / frameSeconds;

  const float stillness = 1 - (_velocity - minVelocity) / (maxVelocity - minVelocity);
  // At a velocity of 4, stillness is 0.5 and the window 11 frames. The last bound lets it grow by
  // just one frame at a time, though it may shrink at once.
  const int window =
      std::min({HistoryFrames,
                std::max(MinWindowFrames, static_cast<int>(std::lround(HistoryFrames * stillness))),
                _frames + 1});
  std::array<float, HistoryFrames> values{};
  const auto median = [&](auto component) {
    for (int k = 0; k < window; ++k) {
      values[k] = component((_latest + k - window + 1 + HistoryFrames) % HistoryFrames);
    }
    const auto end = values.begin() + window;
    std::sort(values.begin(), end);
    return window % 2 ? values[window / 2] : (values[window / 2 - 1] + values[window / 2]) / 2;
  };
  for (int i = 0; i < _count; ++i) {
    _steadied[i] = {median([&](int slot) { return _history[i][slot].x; }),
                    median([&](int slot) { return _history[i][slot].y; })};
  }
  _frames = window;
  return std::span<const Vec2>(_steadied.data(), _count);
}

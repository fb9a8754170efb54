#include "animation/puppets/pose_input.h"

#include <algorithm>
#include <cmath>

#include "platform/base/text.h"

namespace {

constexpr float ShortestLimitedLoop = 1;
constexpr float LongestLimitedLoop = 30;
/// Canvas units of detente for each half of the blend window.
constexpr float BlendScaleFactor = 700;

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

TouchEvents ReadTouches(const TouchFrame& frame) {
  const auto& touches = frame.touches;
  // A cancelled touch (the system took it) ends the edit as a lift does, so that it makes its undo
  // step and the next touch starts afresh.
  return {
      .begin = frame.pointerPressed || (touches.size() == 1 && touches[0] == TouchPhase::Began),
      .held = frame.pointerHeld || (!touches.empty() && !IsEnd(touches[0])),
      .release = frame.pointerReleased ||
                 (touches.size() >= 2 && touches[1] == TouchPhase::Began) ||
                 (touches.size() == 1 && IsEnd(touches[0])),
  };
}

std::optional<float> ParseLoopLength(std::string_view text, bool timeLimit) {
  const std::optional<float> typed = ParseNumber<float>(Trim(text));
  // "NaN" and "inf" parse, but are no length.
  if (!typed || !std::isfinite(*typed) || *typed == 0) return std::nullopt;
  if (timeLimit) return std::clamp(*typed, ShortestLimitedLoop, LongestLimitedLoop);
  if (*typed < 0) return std::nullopt;
  return *typed;
}

float TimelineSpan::XPositionToTime(float canvasX) const {
  return (screenWidth * 0.5f + canvasScale * canvasX) * (loopLength / screenWidth);
}

float TimelineSpan::TimeToXPosition(float seconds) const {
  return (screenWidth * -0.5f + (screenWidth / loopLength) * seconds) / canvasScale;
}

float TimelineSpan::BlendWidth(float detenteWidth) const {
  return detenteWidth * 0.5f / BlendScaleFactor * loopLength;
}

/*
 * Blends timed beats into one pose by adding up their weighted values for each handle, on top of
 * the head's sway.
 */
#include "tools/clips/motion.h"

#include <map>
#include <numbers>

Pose PoseAt(const std::vector<Beat>& beats, float time, float period) {
  constexpr Vec2 Sway{0.22f, 0.12f};
  // Both axes use whole multiples of this phase, so a looped clip does not jump.
  const float phase = 2 * std::numbers::pi_v<float> * time / period;
  std::map<std::string, Vec2> sums{
      {"HeadController", Sway * Vec2(std::sin(phase), std::sin(2 * phase))}};
  for (const Beat& beat : beats) {
    for (const auto& [handle, value] : beat.pose.settings) {
      sums[handle] += value * beat.WeightAt(time);
    }
  }

  Pose pose;
  for (const auto& [handle, value] : sums) pose.settings.push_back({handle, value});
  return pose;
}

float Swell(float time, float start, float end, float ease) {
  return glm::smoothstep(start, start + ease, time) - glm::smoothstep(end - ease, end, time);
}

// The eases leave the eyes fully shut from 0.1 to 0.15 seconds after the start.
Beat Blink(float time) {
  constexpr float Closing = 0.1f, Length = 0.25f;
  return {time, time + Length, StandardPose("blink"), Closing};
}

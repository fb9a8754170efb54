/*
 * Keeps the living hosts in order of construction, so the newest is the current one, and poses
 * heads and captions through whichever host it is asked on.
 */
#include "scene/model/scene_host.h"

#include <stdexcept>
#include <vector>

namespace {

std::vector<SceneHost*> hosts;

}  // namespace

SceneHost& SceneHost::Current() {
  if (hosts.empty()) throw std::logic_error("There is no scene host");
  return *hosts.back();
}

SceneHost::SceneHost() { hosts.push_back(this); }

// Hosts may go in any order: erasing by address leaves the newest of the rest as current.
SceneHost::~SceneHost() { std::erase(hosts, this); }

void SceneHost::SetAnimCurrentTime(float time, float dt, bool loopable, bool updateText,
                                   bool isThumbnail) {
  Clock().time = time;
  Playback().UpdateCharacterPlayback(
      {.timeDelta = dt, .loopable = loopable, .includeTicks = true, .isThumbnail = isThumbnail});
  if (!updateText) return;
  UpdateText();
  if (isThumbnail) Update3DTextForRendering();
}

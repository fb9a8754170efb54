/*
 * Plays key-framed clips by feeding eased values to property functions once a frame. Play picks a
 * clip and shows its start; Update then moves the time on, shows the new frame and calls the
 * events that were passed. Clips are shared and constant, so one that is replaced or stopped
 * during an update stays valid until that update ends.
 */
#include "platform/ui/animation.h"

#include <cmath>

#include "platform/base/maths.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"

namespace ui {
namespace {

// Needs at least one key. Times outside the keys hold the first or last value. Between {0, 0.8}
// and {0.2, 1}, time 0.05 is a quarter of the way, which eases to 0.156 and gives about 0.831. Of
// two keys at the same time the later one wins at once, making a jump.
float ValueAt(const std::vector<Clip::Key>& keys, float time) {
  const auto next = std::ranges::upper_bound(keys, time, {}, &Clip::Key::time);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Clip::Key& last = next[-1];
  return Lerp(last.value, next->value, glm::smoothstep(last.time, next->time, time));
}

void ShowFrame(const Clip& clip, float time) {
  for (const auto& [property, keys] : clip.tracks) {
    if (!keys.empty()) property(ValueAt(keys, time));
  }
}

template <class T, class Set>
Property PropertyOf(T& target, Set set) {
  // Holds a reference that can be tested rather than a plain pointer, as a clip may outlive what
  // it moves.
  return [target = engine::Ref(target), set](float value) {
    if (target) set(*target, value);
  };
}

}  // namespace

void Animation::Add(const std::string& name, Clip clip) {
  if (_clips.empty()) _firstName = name;
  // Replacing a clip that is playing does not disturb it: the old one plays on until the next
  // Play.
  _clips[name] = std::make_shared<const Clip>(std::move(clip));
}

void Animation::Play(const std::string& name) {
  if (!_clips.contains(name)) throw std::out_of_range("There is no clip named " + name);
  _playing = _clips[name];
  _time = 0;
  // Events at time 0 are not called here but by the next update in which time advances.
  ShowFrame(*_playing, 0);
}

void Animation::Update() {
  // Held here, since an event may play another clip.
  const std::shared_ptr<const Clip> clip = _playing;
  if (!clip) return;

  const float duration = clip->Duration();
  const float from = _time;
  const float to = from + engine::Time::Delta();
  // A looping clip of no length cannot wrap, and ends like any other.
  const bool wraps = clip->loops && duration > 0 && to > duration;
  _time = wraps ? std::fmod(to, duration) : to;
  // Stopping comes before the events, so that a clip started by an event is not stopped again.
  // Reaching the duration exactly does not stop yet, which leaves an event at the very end for the
  // next update.
  if (!wraps && to > duration) Stop();
  ShowFrame(*clip, _time);

  const float restartedUntil = wraps ? _time : 0;
  for (const auto& [time, call] : clip->events) {
    // The span includes its start but not its end, so no event is called twice in a row. In a loop
    // of 1 s, going from 0.9 by 0.2 calls the events from 0.9 to the end, and those before 0.1.
    if ((time >= from && time < to) || time < restartedUntil) call();
  }
}

float Clip::Duration() const {
  float duration = 0;
  for (const Track& track : tracks) {
    // The last key is enough because keys are in order; events need not be, so each is compared.
    if (!track.keys.empty()) duration = std::max(duration, track.keys.back().time);
  }
  for (const Event& event : events) duration = std::max(duration, event.time);
  return duration;
}

Property Animate::X(engine::Object& object) {
  return PropertyOf(RectTransform::Of(object), [](RectTransform& rect, float x) {
    // Keeps the other coordinate as it is now, so tracks for X and Y can run together.
    rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
  });
}

Property Animate::Y(engine::Object& object) {
  return PropertyOf(RectTransform::Of(object), [](RectTransform& rect, float y) {
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
  });
}

Property Animate::Scale(engine::Object& object) {
  return PropertyOf(object,
                    [](engine::Object& target, float scale) { target.SetLocalScale(Vec3(scale)); });
}

Property Animate::Angle(engine::Object& object) {
  return PropertyOf(object, [](engine::Object& target, float degrees) {
    target.SetLocalRotation(Euler({0, 0, degrees}));
  });
}

Property Animate::Alpha(engine::Object& object) {
  return PropertyOf(object.Add<Group>(), [](Group& group, float alpha) { group.alpha = alpha; });
}

}  // namespace ui

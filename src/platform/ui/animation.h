// Key-framed clips for UI objects.
//
//   animation.Add("Appear", {.tracks = {{ui::Animate::Scale(card), {{0, 0.8f}, {0.2f, 1}}},
//                                       {ui::Animate::Alpha(card), {{0, 0}, {0.1f, 1}}}}});
//   animation.Play("Appear");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace ui {

/// Sets the value that a track drives.
using Property = std::function<void(float)>;

/// The usual properties. Each does nothing once its object is gone.
namespace Animate {
Property X(engine::Object& object);  ///< Of the anchored position.
Property Y(engine::Object& object);
Property Scale(engine::Object& object);
Property Angle(engine::Object& object);  ///< Degrees, anticlockwise.
Property Alpha(engine::Object& object);  ///< Of the whole subtree.
}  // namespace Animate

struct Clip {
  struct Key {
    float time;
    float value;
  };
  /// Eases from key to key. The keys are in the order of their times.
  struct Track {
    Property property;
    std::vector<Key> keys;
  };
  struct Event {
    float time;
    std::function<void()> call;
  };

  std::vector<Track> tracks;
  std::vector<Event> events;
  bool loops = false;

  /// The time of the last key or event.
  float Duration() const;
};

/// Plays one of its clips at a time, in scaled time.
class Animation final : public engine::Component {
 public:
  void Add(const std::string& name, Clip clip);

  /// Shows the clip's first frame now, in place of any other clip. Without a name it plays the
  /// clip that was added first. Throws std::out_of_range when there is no such clip.
  void Play(const std::string& name);
  void Play() { Play(_firstName); }
  void Stop() { _playing = nullptr; }
  bool IsPlaying() const { return _playing != nullptr; }

 protected:
  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  std::map<std::string, std::shared_ptr<const Clip>> _clips;
  std::string _firstName;
  std::shared_ptr<const Clip> _playing;
  float _time = 0;
};

}  // namespace ui

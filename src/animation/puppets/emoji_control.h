// The component that plays the held emoji into the posed head. Main thread only.
#pragma once

#include <functional>

#include "animation/playback/loop_clock.h"
#include "animation/puppets/emoji_animation.h"
#include "head/character.h"

class EmojiAnimationControl : public engine::Component {
 public:
  /// Called once for each finished gesture: the release of the oldest emoji.
  std::function<void()> addUndo = [] {};

  void SetCharacter(Character& head, Script_LoopProgressionBar& clock);
  void SetCurrentChar(Character& head) { _currentCharacter = head; }
  Character* GetCurrentChar() const { return _currentCharacter.Get(); }
  void ResizeTrackArrays(int samples) { _mixer.ResizeTrackArrays(samples); }

  void AddEmojiAnim(const EmojiAnimation& anim);
  void RemoveEmojiAnim(const EmojiAnimation& anim) { _mixer.Remove(anim.emojiAnimName); }
  void SetUserStrength(std::string_view name, float strength) {
    _mixer.SetUserStrength(name, strength);
  }
  /// One step of the mixer; the puppet controls call it each frame in the emoji set.
  void UpdateEmojiAnimation();

  /// The package's animation of this name ("smile_Play"), or nothing when its file holds none.
  static std::optional<EmojiAnimation> LoadEmojiAnimation(std::string_view name);
  static std::string GetDataFile(std::string_view name) { return std::string(name) + ".wtp"; }

  const EmojiMixer& Mixer() const { return _mixer; }

 private:
  engine::Ref<Character> _currentCharacter;
  engine::Ref<Script_LoopProgressionBar> _loopTimer;
  EmojiMixer _mixer;
};

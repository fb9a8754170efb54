/*
 * Joins the mixer to a head and the loop's clock: a press hands over a copy of the animation, and
 * each update runs one mixer step on the head's own tracks. Without a head, presses and updates do
 * nothing.
 */
#include "animation/puppets/emoji_control.h"

#include "core/package_data.h"

void EmojiAnimationControl::SetCharacter(Character& head, Script_LoopProgressionBar& clock) {
  _currentCharacter = head;
  _loopTimer = clock;
  _mixer.SetCharacter(head.GetControlTracks());
}

void EmojiAnimationControl::AddEmojiAnim(const EmojiAnimation& anim) {
  if (_currentCharacter) _mixer.Add(anim, _currentCharacter->GetControlTracks());
}

void EmojiAnimationControl::UpdateEmojiAnimation() {
  if (!_currentCharacter || !_loopTimer) return;
  const EmojiClock clock{_loopTimer->time, _loopTimer->sampleFrequencyHertz,
                         _loopTimer->GetLoopSampleCount()};
  const auto outcome = _mixer.Step(
      clock, {_currentCharacter->GetControlTracks(), _currentCharacter->GetEmojiScale()});
  if (outcome.written > 0) _currentCharacter->SetModified();
  // Comes after the step has written its samples and the head is marked as modified, so the undo
  // step can include them.
  if (outcome.released) addUndo();
}

std::optional<EmojiAnimation> EmojiAnimationControl::LoadEmojiAnimation(std::string_view name) {
  return EmojiAnimation::FromJson(QV::Storage::GetStreamingAssetText(GetDataFile(name)));
}

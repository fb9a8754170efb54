/*
 * Loads short emoji animations and mixes the held ones into a head's tracks, sample by sample.
 * Step turns the clock into a sample index and calls WriteSample for each index after the last one
 * written up to that one, wrapping at the loop's end. WriteSample weighs each animation by DoBlend
 * and its priority and lerps it over the snapshot, which Add takes from the head when nothing is
 * held. Tracks, masks and snapshot are matched by index, not by name, so they must share the
 * handle table's order. Animations are first marked, then removed at the next Step or Add.
 */
#include "animation/puppets/emoji_animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "animation/puppets/loop_samples.h"
#include "core/flatten.h"
#include "core/json_text.h"
#include "core/math_util.h"
#include "platform/base/maths.h"

namespace {

struct Group {
  std::string_view name;
  std::vector<std::string_view> handles;
};

const std::vector<Group>& Groups() {
  // clang-format off
  static const std::vector<Group> groups = {
      {"eyeballs",  {"LEyeController", "REyeController"}},
      {"eyelids",   {"LEyelidController", "REyelidController", "LLowerEyelidController",
                     "RLowerEyelidController"}},
      {"eyebrows",  {"EyebrowLeft", "EyebrowRight", "EyebrowLeftOuter", "EyebrowRightOuter"}},
      {"lowerface", {"Jaw", "LowerLip", "UpperLip", "LeftCheek", "MouthCornerLeft", "LSnarl",
                     "RSnarl", "LLowerLip", "Tongue", "TongueExtend", "TongueOhFlat"}},
      {"head",      {"HeadController"}},
  };
  // clang-format on
  return groups;
}

}  // namespace

std::span<const std::string_view> MaskGroupHandles(std::string_view group) {
  const auto& groups = Groups();
  const auto found = std::ranges::find(groups, group, &Group::name);
  if (found == groups.end()) return {};
  return found->handles;
}

std::span<const std::string_view> MaskGroupNames() {
  static const auto names = [] {
    std::vector<std::string_view> all;
    for (const Group& group : Groups()) all.push_back(group.name);
    return all;
  }();
  return names;
}

EmojiAnimation::EmojiAnimation(std::vector<ControlTrack> tracks, bool oneShot, float blendIn,
                               float blendOut, std::string name, std::vector<MaskGroup> groups,
                               bool cadence)
    : ct(std::move(tracks)),
      isOneShot(oneShot),
      blendInTime(blendIn),
      blendOutTime(blendOut),
      emojiAnimName(std::move(name)),
      maskGroups(std::move(groups)),
      usesCadence(cadence) {}

std::optional<EmojiAnimation> EmojiAnimation::FromJson(std::string_view text) {
  std::optional<EmojiAnimation> anim = QV::Storage::JsonToObject<EmojiAnimation>(text);
  if (!anim) return anim;
  // Must come before the length check, which reads the samples that this makes from the flat
  // pairs.
  anim->ConvertFromFloats();
  // A blend over no time would divide by zero: such a file means the usual blend.
  for (float* time : {&anim->blendInTime, &anim->blendOutTime}) {
    if (*time == 0) *time = DefaultBlendTime;
  }
  for (const ControlTrack& track : anim->ct) {
    if (!track.animTrack || std::ssize(*track.animTrack) != anim->Length())
      throw std::runtime_error("The tracks of emoji " + anim->emojiAnimName + " differ in length");
  }
  return anim;
}

std::string EmojiAnimation::ToJson() const {
  EmojiAnimation flat = *this;
  flat.ConvertToFloats();
  return QV::Storage::ObjectToJson(flat, false, true);
}

void EmojiAnimation::ConvertFromFloats() {
  for (ControlTrack& track : ct) {
    track.animTrack =
        QV::Storage::FloatsToVector2s(track.animTrackData.value_or(std::vector<float>{}));
    track.animTrackData.reset();
  }
}

void EmojiAnimation::ConvertToFloats() {
  for (ControlTrack& track : ct) {
    track.animTrackData =
        QV::Storage::Vector2sToFloats(track.animTrack.value_or(std::vector<Vec2>{}));
    track.animTrack.reset();
  }
}

int EmojiAnimation::Length() const {
  if (ct.empty() || !ct.front().animTrack) return 0;
  return static_cast<int>(ct.front().animTrack->size());
}

// An unknown group name has no handles and changes nothing. When two groups claim one handle, the
// later in maskGroups wins, whatever the priorities.
void EmojiAnimation::SetMasks(const TableControls::Dictionary& handles) {
  masks.assign(handles.size(), 0);
  for (const MaskGroup& group : maskGroups) {
    for (const std::string_view handle : MaskGroupHandles(group.name)) {
      const auto found = handles.find(handle);
      if (found != handles.end() && found->second < std::ssize(masks))
        masks[found->second] = group.priority;
    }
  }
}

// A blend of 0.25 s is 7.5 samples: 3 samples after a press the strength is 3 / 7.5 = 0.4, and 3
// samples after the release of a fully blended one it is 0.6.
float DoBlend(EmojiAnimation& anim) {
  const float in =
      Clamp01(anim.framesSinceAdd / (anim.blendInTime * EmojiAnimation::BlendSamplesPerSecond));
  const float out = Clamp01(1 - anim.framesSinceRelease /
                                    (anim.blendOutTime * EmojiAnimation::BlendSamplesPerSecond));
  anim.currentBlendStrength = in * out;
  return QV::MathUtil::HermiteBlend(anim.currentBlendStrength, 1, 0);
}

// 100 loop samples over an animation of 30 make 3.33 repeats, rounded to 3, so the scale is 1.11;
// dividing sample 100 by it gives 90, just three repeats. A loop of 10 rounds to no repeats and
// gives an infinite scale.
float ComputeCadenceScale(const EmojiAnimation& anim, int loopSamples) {
  const float repeats = static_cast<float>(loopSamples) / static_cast<float>(anim.Length());
  // Halves go to the even neighbour, as the default rounding does.
  return repeats / std::nearbyint(repeats);
}

// Blank samples will do here, since Add replaces the whole snapshot when the mixer is idle.
void EmojiMixer::SetCharacter(const ControlTracks& tracks) {
  const std::size_t length = tracks.empty() ? 0 : tracks.front().animTrack.size();
  _controlTrackSnapshot.assign(tracks.size(), {});
  for (std::size_t c = 0; c < tracks.size(); ++c) {
    _controlTrackSnapshot[c] = {tracks[c].name, std::vector<Vec2>(length)};
  }
  _frameMasks.assign(tracks.size(), 1);
  _maskMax.assign(tracks.size(), 1);
}

void EmojiMixer::ResizeTrackArrays(int samples) {
  for (ControlTrack& track : _controlTrackSnapshot) track.animTrack.assign(samples, {});
}

void EmojiMixer::Add(EmojiAnimation anim, const ControlTracks& headTracks) {
  // Those that a release ended are gone for good, even before the next step removes them: kept,
  // their look-ahead would make the next step wrap round nearly the whole loop.
  DropMarked();
  if (_al.empty()) {
    _controlTrackSnapshot = headTracks;
    _frameMasks.assign(headTracks.size(), 1);
    _maskMax.assign(headTracks.size(), 1);
    // Makes the next Step only note where the playhead is, so that nothing before the press is
    // written.
    lastProcessedFrame = -1;
  }
  const auto same = std::ranges::find(_al, anim.emojiAnimName, &EmojiAnimation::emojiAnimName);
  if (same != _al.end()) {
    // Turns DoBlend's rise round, so the weight goes on without a jump: strength 0.6 with a
    // blend-in of 0.25 s gives 4.5 samples, and 4.5 / 7.5 is 0.6 again. The motion keeps its place
    // too, as framesSinceStart is left alone.
    same->framesSinceAdd =
        same->currentBlendStrength * same->blendInTime * EmojiAnimation::BlendSamplesPerSecond;
    same->framesSinceRelease = 0;
    same->isBlendingOut = same->markForDeletion = false;
    same->cadenceScale = anim.cadenceScale;
    same->currentUserStrength = anim.currentUserStrength;
    return;
  }
  anim.framesSinceStart = anim.framesSinceAdd = 0;
  anim.framesSinceRelease = 0;
  anim.isBlendingOut = anim.markForDeletion = false;
  _al.push_back(std::move(anim));
}

void EmojiMixer::Remove(std::string_view name) {
  const auto found = std::ranges::find(_al, name, &EmojiAnimation::emojiAnimName);
  if (found == _al.end()) return;
  // The fall is counted from here, so a second call for the same name starts it again.
  found->framesSinceRelease = 0;
  found->isBlendingOut = true;
}

void EmojiMixer::SetUserStrength(std::string_view name, float strength) {
  const auto found = std::ranges::find(_al, name, &EmojiAnimation::emojiAnimName);
  if (found != _al.end()) found->currentUserStrength = strength;
}

void EmojiMixer::DropMarked() { std::erase_if(_al, &EmojiAnimation::markForDeletion); }

EmojiMixer::Outcome EmojiMixer::Step(const EmojiClock& clock, EmojiTarget target) {
  DropMarked();
  const int count = clock.sampleCount;
  if (_al.empty() || count <= 0) return {};

  // The oldest emoji carries the gesture: its release ends the others too, even those still held.
  // A later one released alone fades as samples are written.
  const bool releasing = _al.front().isBlendingOut;
  float lookAhead = 0;
  if (releasing) {
    for (const EmojiAnimation& anim : _al) {
      lookAhead =
          std::max(lookAhead, anim.blendOutTime - clock.sampleFrequencyHertz *
                                                      static_cast<float>(anim.framesSinceRelease));
    }
  }
  const int next = WrapSample(
      static_cast<int>(std::floor((clock.time + lookAhead) * clock.sampleFrequencyHertz)), count);

  Outcome outcome;
  if (lastProcessedFrame < 0) {
    lastProcessedFrame = next;
  } else {
    int samples = next - lastProcessedFrame;
    // An index behind the last one means that the loop wrapped: from 99 to 7 in a loop of 100 is
    // -92 + 100 = 8 samples, 0 to 7.
    if (next < lastProcessedFrame) samples += count;
    for (int k = 0; k < samples; ++k) {
      const int w = WrapSample(lastProcessedFrame + 1, count);
      WriteSample(w, target);
      lastProcessedFrame = w;
      // Holds the pose one sample ahead, so that a reader interpolating past w does not mix in the
      // old motion. Only the head gets this copy; the snapshot keeps what lies under it.
      if (!releasing) {
        for (ControlTrack& track : target.tracks) {
          if (std::ssize(track.animTrack) == count)
            track.animTrack[WrapSample(w + 1, count)] = track.animTrack[w];
        }
      }
      ++outcome.written;
    }
  }
  if (releasing) {
    // The next Step or Add drops them before doing anything else, so a release is reported once.
    for (EmojiAnimation& anim : _al) anim.markForDeletion = true;
    outcome.released = true;
  }
  return outcome;
}

void EmojiMixer::WriteSample(int w, EmojiTarget& target) {
  std::ranges::fill(_frameMasks, 1);
  std::ranges::fill(_maskMax, 1.0f);
  const auto controls =
      std::min({target.tracks.size(), _controlTrackSnapshot.size(), _frameMasks.size()});
  for (EmojiAnimation& anim : _al) {
    const float blend = DoBlend(anim);
    if (blend <= 0 && anim.isBlendingOut) anim.markForDeletion = true;

    const int length = anim.Length();
    if (length > 0) {
      // With cadence the pose depends on the place in the loop, so each pass repeats it; without,
      // on the samples played since the press.
      float p =
          anim.usesCadence ? static_cast<float>(w) / anim.cadenceScale : anim.framesSinceStart;
      if (!std::isfinite(p)) p = 0;  // A loop too short for one repeat holds the first sample.
      p = std::fmod(p, static_cast<float>(length));
      if (p >= static_cast<float>(length)) p -= static_cast<float>(length);
      const int i = static_cast<int>(std::floor(p));
      const float f = p - static_cast<float>(i);

      for (std::size_t c = 0; c < std::min(anim.ct.size(), controls); ++c) {
        const int priority = c < anim.masks.size() ? anim.masks[c] : 0;
        float weight = 0;
        // The highest priority so far takes its full blend and leaves the rest to weaker ones
        // after it: at priority 2 and blend 0.7, a later one of priority 1 gets 0.3 of its own
        // blend. Among equals, the later one is laid over the earlier.
        if (priority != 0 && priority >= _frameMasks[c]) {
          _frameMasks[c] = priority;
          _maskMax[c] = 1 - blend;
          weight = blend;
        } else if (priority != 0) {
          weight = blend * _maskMax[c];
        }
        // Needs every track to have samples, as many as the first; FromJson checks this, the
        // constructor does not.
        const std::vector<Vec2>& samples = *anim.ct[c].animTrack;
        // The last sample runs into the first: at 29.25 of 30, sample 29 is mixed with a quarter
        // of sample 0.
        const Vec2 emoji = Lerp(samples[i], samples[(i + 1) % length], f) * target.emojiScale *
                           anim.currentUserStrength;
        std::vector<Vec2>& base = _controlTrackSnapshot[c].animTrack;
        std::vector<Vec2>& head = target.tracks[c].animTrack;
        if (w >= std::ssize(base) || w >= std::ssize(head)) continue;
        // Writing back to the snapshot lets the next animation blend over this one. Weight 0 still
        // writes, which puts the underlying sample back over the copy that Step left ahead.
        base[w] = head[w] = Lerp(base[w], emoji, weight);
      }
    }
    anim.framesSinceStart += 1;
    anim.framesSinceAdd += 1;
    if (anim.isBlendingOut) {
      anim.framesSinceRelease += 1;
    } else if (anim.framesSinceRelease > 0) {
      anim.framesSinceRelease -= 1;
    }
  }
}

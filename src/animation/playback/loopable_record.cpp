// Loops that join up: idle motion never repeats, so an export blends two rounds of it.
#include <cmath>
#include <numbers>

#include "animation/playback/character_playback.h"
#include "platform/base/maths.h"
#include "platform/engine/random.h"

namespace {

/// The sine motions start anywhere in this time. It is short enough for a float to count frames.
constexpr float StartTimeRange = 1000;

// The weights lie packed, regionCount of them for each listed shape, in the order of the indices.
// Shape 0 is not added, but its weights must still be stepped over, or every later shape would
// read its neighbour's.
void AddSnapshot(const FrameBlendshapeData& snapshot, float share, ShapeSlots& slots) {
  auto weight = snapshot.frameBlendShapeRegionWeights.begin();
  for (const int shape : snapshot.frameBlendShapeIndices) {
    if (shape == 0) {
      const bool hasWeight = std::any_of(weight, weight + slots.regionCount, std::identity{});
      if (hasWeight) Log::Info("found blendshape 0 trying to set a non 0 weight");
      weight += slots.regionCount;
      continue;
    }
    for (float& sum : slots.SetUpBlendShapeSlot(shape)) sum += share * *weight++;
  }
}

}  // namespace

void Script_CharacterPlayback::PrepForLoopableRecord(float timeDelta, bool isThumbnail,
                                                     bool isForMessage) {
  if (!isForMessage) _oldSimTime = engine::Random::Value() * StartTimeRange;
  _simTime = _oldSimTime;
  // Old snapshots must go first, because BlendSnapshots counts frames from the front of the list.
  CleanupAfterLoopRecord();
  InitializePlayback(false);

  _loopBar->exporting = true;
  _loopBar->time = 0;
  // The update comes before the advance, so the first snapshot belongs to time 0.
  for (int left = 2 * StepsPerLoop(timeDelta); left > 0; --left) {
    UpdateCharacterPlayback({.timeDelta = timeDelta,
                             .includeTicks = true,
                             .prepForLoop = true,
                             .isThumbnail = isThumbnail});
    _loopBar->Advance(timeDelta);
  }
  _loopBar->exporting = false;
}

void Script_CharacterPlayback::CleanupAfterLoopRecord() {
  for (Character& character : Heads()) character.loopableBlendshapeData = {};
}

/// The loop starts in the second round and ends in the first, just where the second begins.
void Script_CharacterPlayback::BlendSnapshots(const Turn& turn) {
  const auto& snapshots = turn.character.loopableBlendshapeData;
  if (snapshots.empty()) return;
  const auto snapshot = [&](long index) -> const FrameBlendshapeData& {
    return snapshots[std::clamp<long>(index, 0, std::ssize(snapshots) - 1)];
  };

  const float timeDelta = turn.idle.timeIncrement;
  // The snapshot is found by dividing the time by the step, so playing back needs the same
  // timeDelta as the preparation.
  const long frame = timeDelta > 0 ? std::lround(_loopBar->time / timeDelta) : 0;
  const int frames = StepsPerLoop(timeDelta);
  const FrameBlendshapeData& first = snapshot(frame);
  const FrameBlendshapeData& second = snapshot(frame + frames);
  // This is the second round's part. With 120 frames it is 1 at frame 0, about 0.85 at 30 and 0.5
  // at 60. Frame 0 thus shows snapshot 120, which directly follows snapshot 119, nearly all that
  // frame 119 shows.
  const float share = 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * frame / frames);

  turn.character.RotOffset =
      Lerp(first.frameRotateOffset, second.frameRotateOffset, share) * turn.idle.animScalar;
  // AddSnapshot only adds, so the slots are emptied before the two shares go in.
  _slots.Assign({}, {});
  AddSnapshot(first, 1 - share, _slots);
  AddSnapshot(second, share, _slots);
}

int Script_CharacterPlayback::StepsPerLoop(float timeDelta) const {
  const int samples = std::max(_loopBar->GetLoopSampleCount(), 1);
  if (timeDelta <= 0) return samples;
  // Rounded up to cover the whole loop: 120 samples at 30 Hz with a step of 0.035 take 114.3,
  // hence 115. The result is at least 1, which BlendSnapshots needs as a divisor.
  return static_cast<int>(std::ceil(samples / timeDelta / _loopBar->sampleFrequencyHertz));
}

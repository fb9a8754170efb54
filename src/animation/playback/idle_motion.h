// What keeps a head alive on top of its tracks: the eyes wander and blink, the head drifts, lips
// and jaw waver, and two faint expressions at a time come and go. Each head carries its own state.
#pragma once

#include <vector>

#include "animation/playback/shape_slots.h"
#include "head/character.h"
#include "head/table_controls.h"

/// One update of one head.
struct IdleStep {
  float timeIncrement = 0;
  float simTime = 0;         ///< The time base of the sine motions.
  float proceduralRamp = 1;  ///< Rises from 0 over the first seconds of playing.
  float blendIn = 1;         ///< 0 while the user holds a handle; then back up to 1.
  float animScalar = 1;      ///< Exaggerates the expressions.
  float tongueStrength = 1;  ///< Falls to 0 as the tongue comes out, and stills the mouth.
};

class IdleMotion {
 public:
  /// Each expression lasts and peaks at the offset plus a random part of the scale.
  struct BumpTuning {
    float durationScale, durationOffset;
    float intensityScale, intensityOffset;
    int extraSmileChances;
  };

  float HeadDirectionChangeFreq = 0.97f;  ///< The chance, each frame, that the head keeps its aim.
  float lookAroundTimeScalar = 3;         ///< The most seconds that it takes to follow a new one.
  BumpTuning proc1{4, 2, 0.25f, 0.03f, 8};
  BumpTuning proc2{1.2f, 0.3f, 0.08f, 0, 0};

  /// Learns how strongly each of the head set's shapes may play.
  void SetBlendshapeModulates(const HeadSet& headSet);

  /// A handle's value with its idle motion added. The handles before it must be up to date.
  Vec3 ComputeTicks(const TableControls& controls, int controlIndex, Vec3 controlValue,
                    Character& character, const IdleStep& step);

  /// Adds the two passing expressions.
  void DoProceduralBlendshapes(IdleState& idle, const IdleStep& step, ShapeSlots& slots) const;

 private:
  Vec3 Blink(const TableControls& controls, IdleState& idle, const IdleStep& step);
  Vec3 WanderHead(IdleState& idle, const IdleStep& step) const;
  void StartBump(ProceduralBump& bump, const BumpTuning& tuning, float animScalar) const;

  std::vector<float> _modulators;
  float _randomBlinkBase = 0.8f;  // Shared by all heads.
};

/*
 * Holds the table of blend shapes and works out what one of them does to a vertex. A shape is a
 * list of actions with strengths, and its effect is their weighted sum, so new expressions are
 * made by mixing actions and not by new geometry. A negative strength runs an action backwards,
 * which is how one action serves both "mouth_left" and "mouth_right". The table is built on the
 * first call and shared from then on. Its order matters, as the neutral shape has to be first and
 * the idle shapes directly after it.
 */
#include "tools/head-asset/shapes.h"

namespace sculpt {

// Adds up the shape's terms for one vertex and returns a change from the neutral head, not a new
// place. The neutral shape has no terms and so returns a Motion as it is by default. Wrinkles and
// folds play no part here: they are only carried along in the table. Nothing is clamped, so strong
// terms may add up to more than the stored range, and the encoder then cuts them off at 20 for
// offsets and at 40 for light.
Motion Shape::At(const Vertex& vertex) const {
  Motion sum;
  // A term that names no strength, such as {RaiseCheeks}, has strength 1. The terms do not see
  // each other's result: each starts from the neutral vertex, so their order makes no difference
  // beyond rounding.
  for (const auto& [action, strength] : terms) {
    // Made afresh for each term. If it were kept outside the loop, a vertex that the next action
    // skips would get the previous action's motion a second time.
    Motion motion;
    // The type of the action decides what it may touch. One that takes a Vertex is called for
    // every vertex of the head and has to pick out its own parts. One that takes a Vec2 knows only
    // the spot in the front view, where a tooth and the lip over it can coincide, so it is kept to
    // vertices that move as skin.
    if (const auto* ofHead = std::get_if<Motion (*)(const Vertex&)>(&action)) {
      motion = (*ofHead)(vertex);
    } else if (vertex.MovesAsSkin()) {
      // The get cannot throw, because the variant has just two alternatives and the other one was
      // ruled out above. A third kind of action would need a branch of its own before this one.
      motion = std::get<Motion (*)(Vec2)>(action)(vertex.at);
    }
    // As the sum is linear, offsets of mixed shapes can be worked out from the table. For 0.8 of
    // "neutral_eyes_closed" and 0.2 of "hard_fv_squint", LowerUpperLids gets 0.8 * 1.05 + 0.2 *
    // 0.15 = 0.87, and RaiseLowerLids 0.8 * 0.18 + 0.2 * 0.35 = 0.214.
    sum.offset += motion.offset * strength;
    sum.shadow += motion.shadow * strength;
    sum.reveal += motion.reveal * strength;
    sum.precedence += motion.precedence * strength;
    // A field added to Motion has to be summed here as well and passed on by OffsetEntries, or it
    // is lost.
    sum.gape += motion.gape * strength;
  }
  return sum;
}

// "Left" is the head's own, which is the picture's right and negative x.
const std::vector<Shape>& Shapes() {
  using enum Wrinkles;
  // clang-format off
  static const std::vector<Shape> shapes{
      {"neutral"},

      // The first 26 are played at random while a head is idle, the second most often. They keep
      // the lips together and leave gaze and tongue alone.
      {"brows_inner_up",       {{RaiseInnerBrows}}, Raised, {.brow = 0.6}},
      {"smile_mouth_closed",   {{PullCornersUp, 0.8}, {RaiseCheeks, 0.6}, {RaiseLowerLids, 0.1},
                                {FlareNostrils, 0.3}}, Raised, {.eye = 0.5, .mouth = 0.7}},
      {"brows_outer_up",       {{RaiseOuterBrows}}, Raised, {.brow = 0.45}},
      {"brows_inner_down",     {{RaiseInnerBrows, -0.8}, {KnitBrows, 0.6}}, Knitted, {.brow = 0.8}},
      {"brows_outer_down",     {{RaiseOuterBrows, -0.65}}},
      {"brows_together",       {{KnitBrows}}, Knitted, {.brow = 0.8}},
      {"brows_apart",          {{KnitBrows, -0.5}}},
      {"cheek_raise",          {{RaiseCheeks}, {RaiseLowerLids, 0.16}, {PullCornersUp, 0.12}},
                               Raised, {.eye = 1, .mouth = 0.4}},
      {"cheek_suck",           {{PuffCheeks, -0.7}, {StretchLips, -0.4}}},
      {"cheek_puff",           {{PuffCheeks}, {StretchLips, -0.4}, {PushLipsOut, 0.3}}},
      {"jaw_thrust",           {{ThrustJaw}}},
      {"chin_raise",           {{RaiseChin}}, Knitted, {.mouth = 0.5}},
      {"bmp_lip_roll_in_eyes", {{RollUpperLipIn, 0.8}, {RollLowerLipIn, 0.8}, {RaiseCheeks, 0.2}}},
      {"frown",                {{PullCornersDown}, {RaiseChin, 0.4}}, Knitted, {.mouth = 0.8}},
      {"dimple",               {{StretchLips, 0.5}, {PullCornersUp, 0.15}}, Raised, {.mouth = 0.3}},
      {"lips_press",           {{RollUpperLipIn, 0.45}, {RollLowerLipIn, 0.45},
                                {StretchLips, 0.15}}},
      {"lower_lids_up",        {{RaiseLowerLids, 0.38}, {RaiseCheeks, 0.25}}, Raised, {.eye = 0.6}},
      {"lower_lids_down",      {{RaiseLowerLids, -0.14}, {ShowWholeEyeballs}}},
      {"eyes_wide",            {{LowerUpperLids, -0.26}, {ShowWholeEyeballs}}},
      {"nostrils_flare",       {{FlareNostrils}}},
      {"mouth_left",           {{ShiftLips, -1}}},
      {"mouth_right",          {{ShiftLips}}},
      {"mouth_pucker",         {{GatherLips}, {PushLipsOut}}, Pursed, {.mouth = 1}},
      {"mouth_stretch",        {{StretchLips}}, Raised, {.mouth = 0.3}},
      {"upper_lip_roll_in",    {{RollUpperLipIn}}},
      {"lower_lip_roll_in",    {{RollLowerLipIn}}},

      // A fit measures how far 0.8 of the first and 0.2 of the second bring the lids together, and
      // allows for that: mixed so, they must just overlap.
      {"neutral_eyes_closed",  {{LowerUpperLids, 1.05}, {RaiseLowerLids, 0.18},
                                {ShowClosedLids, 1.5}, {ShadeEyeballs}}},
      {"hard_fv_squint",       {{LowerUpperLids, 0.15}, {RaiseLowerLids, 0.35}, {RaiseCheeks, 0.5}},
                               Raised, {.eye = 1}},

      {"eyes_look_left",       {{LookSideways, -1}, {ShowWholeEyeballs}}},
      {"eyes_look_right",      {{LookSideways}, {ShowWholeEyeballs}}},
      {"eyes_look_up",         {{LookUp}, {LowerUpperLids, -0.16}, {RaiseLowerLids, 0.06},
                                {ShowWholeEyeballs}}},
      {"eyes_look_down",       {{LookUp, -1}, {LowerUpperLids, 0.3}, {RaiseLowerLids, -0.08},
                                {ShowClosedLids, 0.2}, {ShowWholeEyeballs}}},

      // A fit shuts an open mouth by taking away a mixture of these two.
      {"mouth_wide_open",      {{OpenJaw}, {LetLightIn}}},
      {"mouth_wide_teeth",     {{RaiseUpperLip}, {DropLowerLip, 1.3}, {LetLightIn}}},
      // And it eases the grin that is left with these.
      {"mouth_wide_curled",    {{CurlLipsAlone}}},
      {"mouth_wide_stretched", {{StretchLipsAlone}}},

      {"jaw_open",             {{OpenJaw}, {RaiseUpperLip, 0.3}, {DropLowerLip, 0.3},
                                {StretchLips, -0.25}, {LetLightIn, 1.4}}},
      {"jaw_clench",           {{RaiseChin, 0.7}, {RollUpperLipIn, 0.3}, {RollLowerLipIn, 0.3}},
                               Knitted, {.mouth = 0.4}},
      {"jaw_left",             {{ShiftJaw, -1}}},
      {"jaw_right",            {{ShiftJaw}}},
      {"lips_together",        {{RaiseUpperLip, -1}, {DropLowerLip, -2.4}}},
      {"smile_teeth",          {{PullCornersUp}, {RaiseUpperLip, 0.8}, {DropLowerLip, 0.7},
                                {BareTeeth}, {LetLightIn, 1.1}, {OpenJaw, 0.05}, {RaiseCheeks},
                                {RaiseLowerLids, 0.17}, {FlareNostrils, 0.6}},
                               Raised, {.eye = 0.9, .mouth = 1}},
      {"upper_lip_up",         {{RaiseUpperLip, 1.4}, {WrinkleNose, 0.25}, {LetLightIn, 0.7}},
                               Raised, {.mouth = 0.3}},
      {"upper_lip_down",       {{RaiseUpperLip, -0.3}, {DropLowerLip, 0.25},
                                {RollUpperLipIn, 0.5}}},
      {"lower_lip_down",       {{DropLowerLip, 1.4}, {LetLightIn, 0.7}}},
      {"lower_lip_sides_down", {{DropLowerLipSides}, {StretchLips, 0.3}, {LetLightIn, 0.7}},
                               Knitted, {.mouth = 0.4}},
      {"lower_lip_pout",       {{RaiseChin}, {RollLowerLipIn, -0.35}}, Knitted, {.mouth = 0.7}},
      {"snarl",                {{RaiseUpperLipSides}, {WrinkleNose}, {RaiseCheeks, 0.5},
                                {LetLightIn, 0.7}}, Knitted, {.eye = 0.8, .mouth = 0.3}},
      {"nose_wrinkle",         {{WrinkleNose}, {RaiseInnerBrows, -0.25}},
                               Knitted, {.brow = 0.4, .eye = 1}},
      {"mouth_funnel",         {{StretchLips, -1.1}, {PushLipsOut, 0.8}, {RaiseUpperLip, 0.4},
                                {DropLowerLip, 0.5}, {OpenJaw, 0.3}}, Pursed, {.mouth = 0.6}},

      {"tongue_forward",       {{BringTongueForward}}},
      {"tongue_out",           {{HangTongue}}},
      {"tongue_up",            {{CurlTongueUp}}},
      {"tongue_left",          {{SwingTongue, -1}}},
      {"tongue_right",         {{SwingTongue}}},
      {"tongue_flat",          {{FlattenTongue}}},
      {"tongue_round",         {{FlattenTongue, -1.3}}},
  };
  // clang-format on
  return shapes;
}

}  // namespace sculpt

// What the mesh of the mouth's inside and its texture agree on.
#pragma once

#include <array>

#include "platform/base/types.h"

namespace sculpt {

struct Tooth {
  float width, height;
  float edge;      ///< How far its edge stays behind that of the longest tooth.
  float rounding;  ///< The radius of its corners.
};

/// Half of a row of teeth, from the middle backwards. The upper teeth are as long as a grin bares
/// them on a photo that smiles already, whose lip it raises further than on a shut mouth.
using Teeth = std::array<Tooth, 7>;

// clang-format off
inline constexpr Teeth UpperTeeth{{
    // width height edge  rounding
    {0.88f, 1.40f, 0.00f, 0.13f},    // Incisors
    {0.68f, 1.20f, 0.07f, 0.17f},
    {0.76f, 1.33f, 0.02f, 0.32f},    // Canine
    {0.68f, 1.10f, 0.06f, 0.30f},    // Premolars
    {0.66f, 1.01f, 0.07f, 0.28f},
    {1.00f, 0.94f, 0.07f, 0.25f},    // Molars
    {0.95f, 0.88f, 0.08f, 0.25f}}};

inline constexpr Teeth LowerTeeth{{
    {0.54f, 0.92f, 0.01f, 0.08f},
    {0.59f, 0.94f, 0.02f, 0.10f},
    {0.68f, 1.02f, 0.00f, 0.27f},
    {0.70f, 0.85f, 0.03f, 0.30f},
    {0.70f, 0.80f, 0.04f, 0.28f},
    {1.08f, 0.74f, 0.04f, 0.25f},
    {1.04f, 0.70f, 0.04f, 0.25f}}};
// clang-format on

/// A row of teeth is a band: x runs along the arch from its middle, and y from the teeth's edges
/// towards the gum.
inline constexpr Rect TeethBand{-5.3f, -0.1f, 10.6f, 2.2f};

/// The tongue is a sheet, with x across it and y from the root to the tip.
inline constexpr Rect TongueSheet{-1, 0, 2, 1};

inline constexpr Rect CavityDisc{-1, -1, 2, 2};

// Where each lies in the texture.
inline constexpr Rect UpperTeethUvs{0, 0.77f, 1, 0.22f};
inline constexpr Rect LowerTeethUvs{0, 0.52f, 1, 0.22f};
inline constexpr Rect TongueUvs{0.02f, 0.02f, 0.46f, 0.46f};
inline constexpr Rect CavityUvs{0.55f, 0.05f, 0.4f, 0.4f};

/// The spot of `to` that is where `point` is in `from`.
inline Vec2 Remap(Vec2 point, const Rect& from, const Rect& to) {
  return to.Min() + (point - from.Min()) / from.Size() * to.Size();
}

}  // namespace sculpt

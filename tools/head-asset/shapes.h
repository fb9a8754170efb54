// The blend shapes, as mixtures of actions.
#pragma once

#include <string_view>
#include <variant>

#include "tools/head-asset/actions.h"
#include "tools/head-asset/regions.h"

namespace sculpt {

/// The sets of folds that a face has. The blend shaders read at most three.
enum class Wrinkles { None, Raised, Knitted, Pursed };

struct Term {
  std::variant<Motion (*)(Vec2), Motion (*)(const Vertex&)> action;
  float strength = 1;
};

struct Shape {
  std::string_view name;
  std::vector<Term> terms;
  Wrinkles wrinkles = Wrinkles::None;
  /// How deep the folds get in the zones of the face.
  ZoneWeights folds;

  Motion At(const Vertex& vertex) const;
};

/// Shape 0 is the neutral head, and has no terms.
const std::vector<Shape>& Shapes();

}  // namespace sculpt

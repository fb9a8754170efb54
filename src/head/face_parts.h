// What the face's shader may leave out for some of its triangles.
#pragma once

#include <span>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/zqplugins/blend_shapes.h"

/// The face's triangles in runs, in their order, each with the words that head/face.glsl defines
/// to leave out what none of its triangles needs: NO_HIDDEN_LAYER where no corner is an eyeball or
/// shows the hidden layer, LIPS_SHUT where the lips part at no corner. Runs too short to be worth
/// a draw of their own go with the one before, and leave out only what both can.
std::vector<render::Mesh::Part> FaceParts(std::span<const int> triangles,
                                          const zq::HeadChannels& channels);

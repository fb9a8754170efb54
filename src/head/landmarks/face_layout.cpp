// The layout's symmetry and mesh.
#include "head/landmarks/face_layout.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace QV {
namespace {

using Triangle = std::array<int, 3>;

// clang-format off
constexpr std::pair<int, int> SymPairLandmarks[] = {
    {0, 16}, {1, 15}, {2, 14}, {3, 13}, {4, 12}, {5, 11}, {6, 10}, {7, 9},
    {17, 26}, {18, 25}, {19, 24}, {20, 23}, {21, 22}, {31, 35}, {32, 34},
    {36, 45}, {37, 44}, {38, 43}, {39, 42}, {40, 47}, {41, 46},
    {48, 54}, {49, 53}, {50, 52}, {59, 55}, {58, 56}, {60, 64}, {61, 63}, {67, 65},
    {68, 74}, {69, 73}, {70, 72}, {75, 76}, {77, 78},
    {79, 84}, {80, 83}, {81, 82}, {85, 90}, {86, 89}, {87, 88},
    {91, 106}, {92, 105}, {93, 104}, {94, 103}, {95, 102}, {96, 101}, {97, 100}, {98, 99},
    {107, 108}, {109, 111}, {110, 112},
    {113, 118}, {114, 117}, {115, 116}, {119, 124}, {120, 123}, {121, 122},
    {125, 130}, {126, 129}, {127, 128}, {131, 136}, {132, 135}, {133, 134},
    {137, 142}, {138, 141}, {139, 140}, {143, 144},
    {145, 152}, {146, 151}, {147, 150}, {148, 149}};

/// What the quads leave open in the left half.
constexpr Triangle LeftTriangles[] = {
    // Temple and brow
    {68, 18, 0},    {18, 92, 0},    {92, 36, 0},    {21, 27, 98},   {98, 27, 39},
    {18, 93, 92},   {18, 19, 93},   {19, 94, 93},   {19, 95, 94},   {19, 20, 95},
    {20, 96, 95},   {20, 97, 96},   {20, 21, 97},   {21, 98, 97},
    // Eye
    {107, 36, 85},  {107, 85, 37},  {107, 37, 86},  {107, 86, 38},  {107, 38, 87},  {107, 87, 39},
    {107, 39, 81},  {107, 81, 40},  {107, 40, 80},  {107, 80, 41},  {107, 41, 79},  {107, 79, 36},
    // Cheek and jaw
    {79, 2, 1},     {40, 81, 77},   {81, 39, 77},   {2, 143, 3},    {143, 75, 48},  {131, 137, 5},
    // Underside of the nose
    {30, 145, 75},  {30, 31, 145},  {30, 146, 31},  {30, 147, 146}, {30, 148, 147}, {30, 33, 148},
    // Corner of the mouth
    {48, 113, 119}, {48, 119, 125}, {48, 125, 131}};

// These straddle the centre line and are their own mirror images: {71, 22, 21} mirrors to {22, 21,
// 71}, the same triangle. Adding both sides would therefore draw them twice.
constexpr Triangle CentreTriangles[] = {{71, 22, 21}, {21, 22, 27}};
// clang-format on

constexpr auto BuildMirrorTable() {
  // Starting from the identity leaves points without a partner, such as 8, 27 and 71, mapped to
  // themselves.
  std::array<int, FaceLayout::DlibLandmarkCount> mirrors{};
  std::iota(mirrors.begin(), mirrors.end(), 0);
  // One swap records both directions: {0, 16} sets entry 0 to 16 and entry 16 to 0. A point may
  // stand in one pair only, or the table would no longer undo itself.
  for (const auto& [left, right] : SymPairLandmarks) std::swap(mirrors[left], mirrors[right]);
  return mirrors;
}

constexpr auto BuildUserEditableTable() {
  std::array<bool, FaceLayout::DlibLandmarkCount> editable{};
  const auto allow = [&](int first, int last) {
    std::fill(&editable[first], &editable[last + 1], true);
  };
  allow(0, FaceLayout::RightNostrilOutsideGen);
  allow(FaceLayout::LeftEyeCenter, FaceLayout::RightMouthBottomGen);
  // Must follow the ranges, which cover seven of these points; 91 and 106 lie outside them
  // already. That leaves 77 + 6 - 7 = 76 editable points.
  for (const int point : FaceLayout::IgnoreVerts) editable[point] = false;
  return editable;
}

constexpr auto Mirrors = BuildMirrorTable();
constexpr auto UserEditable = BuildUserEditableTable();

}  // namespace

// A number outside the layout, negative ones included, throws std::out_of_range.
bool FaceLayout::IsUserEditableLandmark(int i) { return UserEditable.at(i); }

const std::array<int, FaceLayout::DlibLandmarkCount>& FaceLayout::GetMirrorTable() {
  return Mirrors;
}

std::vector<int> FaceLayout::LandmarkTriangles() {
  std::vector<int> indices;
  const auto addBothSides = [&](int a, int b, int c) {
    // Mirroring turns a clockwise triangle anticlockwise, so the mirrored points are added in
    // reverse. {68, 18, 0} also gives {16, 25, 74}.
    indices.insert(indices.end(), {a, b, c, Mirrors[c], Mirrors[b], Mirrors[a]});
  };

  // The shorter diagonal gives the better-shaped triangles.
  const std::vector<Vec2> face = ReferenceFace();
  for (std::size_t i = 0; i < TriQuads.size(); i += 4) {
    std::array quad{TriQuads[i], TriQuads[i + 1], TriQuads[i + 2], TriQuads[i + 3]};
    // The split runs from corner 0 to corner 2, and turning the quad by one makes it run from 1 to
    // 3 without changing the winding. In {39, 27, 29, 77}, 27-77 measures 38.9 and 39-29 measures
    // 39.6, so the triangles are {27, 29, 77} and {27, 77, 39}. Measuring the reference face, and
    // its left half alone, gives every face the same mesh and both halves the same split.
    if (glm::distance(face[quad[1]], face[quad[3]]) < glm::distance(face[quad[0]], face[quad[2]])) {
      std::ranges::rotate(quad, quad.begin() + 1);
    }
    addBothSides(quad[0], quad[1], quad[2]);
    addBothSides(quad[0], quad[2], quad[3]);
  }
  for (const auto& [a, b, c] : LeftTriangles) addBothSides(a, b, c);
  for (const auto& [a, b, c] : CentreTriangles) indices.insert(indices.end(), {a, b, c});
  return indices;
}

}  // namespace QV

/*
 * Codes the change between two frames in one byte a colour level, and applies such codes to a
 * frame. Both tables are built at compile time, CodeOfDelta by searching DeltaOfCode, so the two
 * directions agree on what a code means. Larger changes are rounded to the nearest one that has a
 * code, so an applied frame may differ slightly from the one that was coded.
 */
#include "platform/zqplugins/deltas.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zq {
namespace {

constexpr int Neutral = 128;
constexpr int MaxStep = 127;
constexpr int MaxDelta = 255;
constexpr Rgba8 NoChange{Neutral, Neutral, Neutral, 255};

constexpr int Magnitude(int value) { return value < 0 ? -value : value; }

/// Small differences, which are most, are exact; the largest are four levels apart.
constexpr auto DeltaOfCode = [] {
  std::array<int, 256> deltas{};
  for (int code = 0; code < std::ssize(deltas); ++code) {
    const int step = code - Neutral;
    // The cube is cut to nothing for small steps and fills the range at the ends: 10 stays 10, 26
    // becomes 27, and 127 becomes 127 + 128 = 255. Multiplying before dividing keeps the fraction
    // from vanishing.
    deltas[code] = step + (MaxDelta - MaxStep) * step * step * step / (MaxStep * MaxStep * MaxStep);
  }
  return deltas;
}();

/// The code whose difference is nearest, for each difference from -MaxDelta up.
constexpr auto CodeOfDelta = [] {
  std::array<std::uint8_t, 2 * MaxDelta + 1> codes{};
  int step = 0;
  for (int delta = 0; delta <= MaxDelta; ++delta) {
    const auto miss = [delta](int tried) {
      return Magnitude(DeltaOfCode[Neutral + tried] - delta);
    };
    // Neighbouring codes are at least one level apart, so moving up one step at most for each
    // difference keeps pace. A tie stays with the smaller step: 26 lies between 25 and 27 and
    // takes the code for 25.
    if (step < MaxStep && miss(step + 1) < miss(step)) ++step;
    codes[MaxDelta + delta] = static_cast<std::uint8_t>(Neutral + step);
    // Steps end at MaxStep, so the lowest code written is 1, never 0.
    codes[MaxDelta - delta] = static_cast<std::uint8_t>(Neutral - step);
  }
  return codes;
}();

Rgba8 Coded(Rgba8 before, Rgba8 after) {
  // The index runs from 0 to 510. A level going from 100 to 110 gives 10 and so the code 138.
  const auto code = [](int from, int to) { return CodeOfDelta[MaxDelta + to - from]; };
  return {code(before.r, after.r), code(before.g, after.g), code(before.b, after.b), 255};
}

int Change(Rgba8 before, Rgba8 after) {
  // The channel that changes most speaks for the pixel; alpha is not compared.
  return std::max({Magnitude(after.r - before.r), Magnitude(after.g - before.g),
                   Magnitude(after.b - before.b)});
}

// Called before any pixel is written, so a mismatch leaves both frames as they were.
void Require(bool sizesAgree) {
  if (!sizesAgree) throw std::invalid_argument("The frames of a delta differ in size");
}

/// Calls `visit` with the index of each pixel from `min` up to `end`.
template <class Visit>
void ForBlock(IVec2 min, IVec2 end, int width, const Visit& visit) {
  for (int y = min.y; y < end.y; ++y) {
    for (int x = min.x; x < end.x; ++x) visit(static_cast<std::size_t>(y) * width + x);
  }
}

}  // namespace

void ConvertToDeltas(std::span<const Rgba8> prevPixels, std::span<Rgba8> newPixels) {
  Require(prevPixels.size() == newPixels.size());
  // The new frame is both input and output: its pixels are replaced by their codes.
  std::ranges::transform(prevPixels, newPixels, newPixels.begin(), Coded);
}

std::vector<bool> ConvertToDeltasThresh(std::span<const Rgba8> prevPixels,
                                        std::span<Rgba8> newPixels, IVec2 size,
                                        int minChangePerBlock, int blockSize) {
  Require(prevPixels.size() == newPixels.size() && blockSize > 0 &&
          std::ssize(newPixels) == std::int64_t{size.x} * size.y);
  std::vector<bool> updatedBlocks;
  for (int y = 0; y < size.y; y += blockSize) {
    for (int x = 0; x < size.x; x += blockSize) {
      const IVec2 min(x, y);
      // Blocks at the right and lower edges are cut to the frame.
      const IVec2 end = glm::min(min + blockSize, size);
      int excess = 0;
      ForBlock(min, end, size.x, [&](std::size_t i) {
        // Taking the minimum off at each pixel compares the block's average without dividing,
        // whatever its size: changes of 12, 0, 0 and 0 with a minimum of 3 come to 0, which just
        // counts as updated.
        excess += Change(prevPixels[i], newPixels[i]) - minChangePerBlock;
      });
      const bool updated = excess >= 0;
      // This overwrites the pixels just measured, so it needs a pass of its own after the
      // decision.
      ForBlock(min, end, size.x, [&](std::size_t i) {
        newPixels[i] = updated ? Coded(prevPixels[i], newPixels[i]) : NoChange;
      });
      // One entry a block, row after row: a frame of 20 by 10 in blocks of 8 gives 3 times 2.
      updatedBlocks.push_back(updated);
    }
  }
  return updatedBlocks;
}

void ApplyDeltas(std::span<Rgba8> prevPixels, std::span<const Rgba8> deltaPixels) {
  Require(prevPixels.size() == deltaPixels.size());
  const auto apply = [](std::uint8_t& level, std::uint8_t code) {
    // A rounded change can overshoot, and without the clamp the level would wrap round from white
    // to black.
    level = static_cast<std::uint8_t>(std::clamp(level + DeltaOfCode[code], 0, 255));
  };
  // Alpha is not applied, so the frame keeps its own.
  for (std::size_t i = 0; i < prevPixels.size(); ++i) {
    apply(prevPixels[i].r, deltaPixels[i].r);
    apply(prevPixels[i].g, deltaPixels[i].g);
    apply(prevPixels[i].b, deltaPixels[i].b);
  }
}

}  // namespace zq

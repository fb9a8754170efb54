// Sample indices on a loop.
#pragma once

/// `index` brought into 0 .. count - 1, however far outside it lies; 0 on an empty loop.
constexpr int WrapSample(int index, int count) {
  if (count <= 0) return 0;
  const int rest = index % count;
  return rest < 0 ? rest + count : rest;
}

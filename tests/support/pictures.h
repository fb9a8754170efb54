// Pictures to test with, and ways to compare them.
#pragma once

#include <ostream>
#include <vector>

#include "platform/base/picture.h"

namespace test {

/// The files of two photos of one face each: a JPEG of 512 x 600 pixels (a woman with glasses and
/// a cap), then a PNG of 512 x 512 (a smiling astronaut, whose face is small).
std::vector<Path> Portraits();
/// One of them, decoded.
Picture LoadPortrait(int index = 0);

/// The faces that the look of the heads is judged on: the two portraits and the two painted
/// faces, each as it is and grey with grain, small and blurred, in warm light and in cool light.
std::vector<Path> TestFaces();

inline constexpr Rgba8 Red{255, 0, 0, 255};
inline constexpr Rgba8 Green{0, 255, 0, 255};
inline constexpr Rgba8 Blue{0, 0, 255, 255};
inline constexpr Rgba8 White{255, 255, 255, 255};
inline constexpr Rgba8 Black{0, 0, 0, 255};

/// Four flat quarters, which show every flip and turn: red and green above, blue and white below.
Picture Lopsided(int width, int height);
/// The middles of the quarters, in reading order. Those of Lopsided are {Red, Green, Blue, White}.
std::vector<Rgba8> Quarters(const Picture& picture);

/// A JPEG file that says that it is stored in this EXIF orientation, 1 to 8.
Bytes WithOrientation(Bytes jpeg, std::uint8_t code);
/// A JPEG file whose header claims another size, as a hostile one may: it costs nothing to make,
/// and a reader that believes it takes the memory of that size.
Bytes ClaimingSize(Bytes jpeg, IVec2 size);

/// The part whose bottom left corner is `corner`. Throws unless it lies within the picture.
Picture Crop(const Picture& picture, IVec2 corner, IVec2 size);

/// The peak signal-to-noise ratio of the colours in decibels; infinite for equal ones. Like
/// Correlation, it throws for pictures of different sizes.
double Psnr(const Picture& a, const Picture& b);
/// How alike the patterns of brightness are, from -1 to 1; 0 when either is flat.
double Correlation(const Picture& a, const Picture& b);
/// The largest difference in any of the four channels.
int Difference(Rgba8 a, Rgba8 b);

}  // namespace test

/// Keeps a failed comparison from listing every byte.
inline void PrintTo(const Picture& picture, std::ostream* out) {
  *out << "a picture of " << picture.width << " x " << picture.height;
}

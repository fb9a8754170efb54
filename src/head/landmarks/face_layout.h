// The 153 points that describe a face. Plain arithmetic: no engine, any thread.
//
//   0-16   jaw               68-74    arc over the forehead     107-108  eye centres
//   17-26  brows             75-78    beside the nose           109-112  inner mouth corners
//   27-35  nose              79-90    between the lid points    113-136  between the lip points
//   36-47  eyes              91, 106  unused                    137-144  chin and cheeks
//   48-67  lips              92-105   between eye and brow      145-152  under the nose
//
// Points 0-67 come from the face finder; the rest are generated from them, in whatever frame those
// are given. Stored landmarks run from 0 to 1 over the photo with y up. Left and right are the
// picture's.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/base/types.h"

namespace QV {

/// `Facetrack` inherits all of this; code that needs no face finder uses it directly.
class FaceLayout {
 public:
  static constexpr int DlibOriginalLandmarkCount = 68;
  static constexpr int DlibLandmarkCount = 153;

  // Earlier versions stored these prefixes of the layout.
  static constexpr int DlibLandmarkCountMinusMouthVerts = 109;
  static constexpr int DlibLandmarkCountMinusMouthChinInterpVerts = 113;
  static constexpr int DlibLandmarkCountMinusNoseInterpVerts = 145;

  /// Where the points between eye and brow sit, from the eye towards the brow.
  static constexpr float MidBrowPos = 0.4f;

  // clang-format off
  enum DlibLandmark : int {
    LeftTemple = 0,             RightTemple = 16,
    LeftCheek = 1,              RightCheek = 15,
    LeftJaw = 4,                RightJaw = 12,
    LeftNostrilOutside = 31,    RightNostrilOutside = 35,
    LeftEyeOutside = 36,        RightEyeOutside = 45,
    LeftEyeInside = 39,         RightEyeInside = 42,
    LeftNostrilOutsideGen = 75, RightNostrilOutsideGen = 76,
    LeftEyeCenter = 107,        RightEyeCenter = 108,
    LeftMouthTopGen = 109,      RightMouthTopGen = 111,
    LeftMouthBottomGen = 110,   RightMouthBottomGen = 112,
    ChinCenter = 8,
    NoseBridge = 27, NoseTip = 30, NoseBase = 33,
    FirstMouth = 48, LastMouth = 67,
    SkullStart = 68, SkullEnd = 74,
  };

  /// Points that the landmark mesh does without and the user cannot move.
  static constexpr std::array IgnoreVerts{28, 32, 34, 60, 64, 17, 91, 26, 106};

  static constexpr std::array LeftEyeVerts{36, 37, 38, 39, 40, 41, 79, 80, 81, 85, 86, 87, 107};
  static constexpr std::array RightEyeVerts{42, 43, 44, 45, 46, 47, 82, 83, 84, 88, 89, 90, 108};

  static constexpr std::array MouthVerts{
      48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63, 65, 66, 67,
      109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
      123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136};

  /// The points that orient the teeth and tongue when a head is fitted.
  static constexpr std::array OrientVerts{
      48, 54, 109, 61, 63, 111, 110, 67, 65, 112, 31, 33, 35, 36, 39, 42, 45,
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 75, 76, 62, 66};

  /// The quads of the landmark mesh's left half, clockwise; the mirror table gives the others.
  static constexpr std::array TriQuads{
      // Forehead
      70, 71, 21, 20,      69, 70, 20, 19,      68, 69, 19, 18,
      // Lower lip to jaw
      48, 131, 5, 4,       131, 59, 6, 137,     59, 132, 138, 6,     132, 58, 7, 138,
      58, 133, 139, 7,     133, 57, 8, 139,     3, 143, 48, 4,
      // Nose to upper lip, and the nose's side
      75, 145, 113, 48,    145, 31, 49, 113,    31, 146, 114, 49,    146, 147, 50, 114,
      147, 148, 115, 50,   148, 33, 51, 115,    39, 27, 29, 77,      77, 29, 30, 75,
      // Upper lip, opening, lower lip
      113, 49, 109, 119,   49, 114, 120, 109,   114, 50, 61, 120,    50, 115, 121, 61,
      115, 51, 62, 121,
      119, 109, 110, 125,  109, 120, 126, 110,  120, 61, 67, 126,    61, 121, 127, 67,
      121, 62, 66, 127,
      125, 110, 59, 131,   110, 126, 132, 59,   126, 67, 58, 132,    67, 127, 133, 58,
      127, 66, 57, 133,
      // Upper lid
      92, 93, 85, 36,      93, 94, 37, 85,      94, 95, 86, 37,      95, 96, 38, 86,
      96, 97, 87, 38,      97, 98, 39, 87,
      // Cheek
      36, 79, 1, 0,        80, 40, 77, 75,      79, 41, 143, 2,      41, 80, 75, 143};
  // clang-format on

  /// Completes the face whose point 0 is `landmarksOut[startOffset]`. Without `includingEditable`
  /// the generated points that the user may have moved are kept. Throws std::out_of_range, with
  /// nothing written, when the face does not fit.
  static void GenerateProceduralLandmarks(std::span<Vec2> landmarksOut, int startOffset,
                                          bool includingEditable);
  /// The same for the four inner mouth corners alone.
  static void GenerateProceduralMouthLandmarks(std::span<Vec2> landmarksOut, int startOffset,
                                               bool includingEditable);

  /// A whole face from the points that this or an earlier version stored; empty for a number of
  /// points that no version wrote.
  static std::vector<Vec2> FromStoredLandmarks(std::span<const Vec2> stored);

  static bool IsUserEditableLandmark(int i);
  static constexpr bool IsSkullLandmark(int i) { return i >= SkullStart && i <= SkullEnd; }

  /// The point's partner on the other side of the face; itself on the centre line.
  static int GetMirrorLandmark(int i) { return GetMirrorTable().at(i); }
  static const std::array<int, DlibLandmarkCount>& GetMirrorTable();

  /// The average face, all 153 points, in pixels with y down: 194 wide at the temples, lips shut.
  static std::vector<Vec2> ReferenceFace();

  /// The landmark mesh, three points a triangle, clockwise as the picture shows them. It covers
  /// eyes and mouth, splits each quad in two, is its own mirror image and uses no `IgnoreVerts`.
  static std::vector<int> LandmarkTriangles();
};

}  // namespace QV

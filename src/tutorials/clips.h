// The movies that come with the app, as paths in the asset folder. tools/clips renders them. They
// have no words and no sound, so one set serves every language.
#pragma once

#include <array>

#include "platform/base/types.h"

namespace Clips {

/// These loop, at the top of a screen. Their lowest quarter may be faded out.
inline constexpr IVec2 HeroSize{540, 632};
inline constexpr std::array Onboarding{"clips/onboarding-0.mp4", "clips/onboarding-1.mp4",
                                       "clips/onboarding-2.mp4", "clips/onboarding-3.mp4"};
inline constexpr char LoginBackground[] = "clips/login.mp4";

/// How to animate a face. It is as large as those, and plays once.
inline constexpr char AnimationTutorial[] = "clips/animation-tutorial.mp4";

/// These loop in the tutorial dialog: editing the picture, and performing.
inline constexpr IVec2 ThumbnailSize{320, 240};
inline constexpr std::array TutorialThumbnails{"clips/edit-image.mp4", "clips/performance.mp4"};

}  // namespace Clips

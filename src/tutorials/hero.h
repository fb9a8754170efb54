// The look that the first screens share: a clip across the top, and words and buttons below it.
#pragma once

#include "app/kit/node.h"
#include "tutorials/clips.h"

inline constexpr char AppIcon[] = "icons/quorvel-256.png";

namespace hero {

inline constexpr float FullHeight = 720.0f * Clips::HeroSize.y / Clips::HeroSize.x;
inline constexpr float ButtonHeight = 104;
/// Room for three lines, where a headline should stay in place whatever is below it.
inline constexpr float ExplanationHeight = 112;

/// A looping media::VideoPlayer with no source yet, whose picture melts into the ground over its
/// lowest `fadeHeight`. The app's icon stands in until there is a picture.
kit::Node Clip(float height, float fadeHeight);

/// The app's icon and name, in the top left corner of its parent.
kit::Node Brand();

/// A column along the bottom of its parent.
kit::Node Sheet(const kit::Nodes& children);
/// These two take localisation keys.
kit::Node Headline(std::string key);
kit::Node Explanation(std::string key);

}  // namespace hero

// The app's look, in one place. Lengths are canvas units: two to a point, 720 x 1280 to the screen.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/text_layout.h"

namespace Theme {

// clang-format off

// Colours. The grounds are dark and neutral, so that the photos carry the colour.
inline constexpr Color Ground    = Rgb(0x0F1013);
inline constexpr Color Surface   = Rgb(0x1B1D22);  ///< Cards, bars and dialogs.
inline constexpr Color Raised    = Rgb(0x2B2E36);  ///< Controls on a surface.
inline constexpr Color Track     = Rgb(0x434751);  ///< The idle part of a switch or slider.
inline constexpr Color Hairline  = Rgb(0xFFFFFF, 0.08f);
inline constexpr Color Scrim     = Rgb(0x000000, 0.6f);  ///< Behind a dialog.
inline constexpr Color Shadow    = Rgb(0x000000, 0.35f);
inline constexpr Color Clear     = Rgb(0x000000, 0);

inline constexpr Color Ink       = Rgb(0xF4F5F7);
inline constexpr Color MutedInk  = Rgb(0xA2A7B3);
inline constexpr Color FaintInk  = Rgb(0x858B98);

inline constexpr Color Accent    = Rgb(0x6F5BFF);
inline constexpr Color AccentInk = Rgb(0xA99DFF);  ///< The accent as text on a dark ground.
inline constexpr Color OnAccent  = Rgb(0xFFFFFF);
inline constexpr Color Danger    = Rgb(0xE0393F);
inline constexpr Color DangerInk = Rgb(0xFF7A7E);
inline constexpr Color Success   = Rgb(0x35C77B);

// Distances, on a grid of 8 points
inline constexpr float Tight  = 8;
inline constexpr float Gap    = 16;
inline constexpr float Margin = 32;
inline constexpr float Wide   = 48;

// Sizes
inline constexpr float TouchTarget   = 88;
inline constexpr float BarHeight     = 112;
inline constexpr float IconSize      = 48;
inline constexpr float SmallIconSize = 40;
inline constexpr float LineWidth     = 2;

// Corners
inline constexpr float SmallRadius   = 16;
inline constexpr float ControlRadius = 24;
inline constexpr float CardRadius    = 32;
inline constexpr float Round         = 1e4f;  ///< A pill or a disc.

/// How quickly a control settles into a new look: a rate of exponential decay, a second.
inline constexpr float SettleRate = 20;

struct Type {
  ui::Font font;
  float size;
  Color color;
};

inline constexpr Type Headline {ui::Font::Bold,    52, Ink};
inline constexpr Type Title    {ui::Font::Medium,  38, Ink};
inline constexpr Type Message  {ui::Font::Regular, 32, Ink};  ///< Of a dialog.
inline constexpr Type Body     {ui::Font::Regular, 30, Ink};
inline constexpr Type Action   {ui::Font::Medium,  30, Ink};  ///< On buttons.
inline constexpr Type Note     {ui::Font::Regular, 26, MutedInk};
inline constexpr Type Small    {ui::Font::Medium,  22, MutedInk};  ///< Under icons, on badges.

// clang-format on

}  // namespace Theme

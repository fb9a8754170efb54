// The dialogs of saving and sharing: a card on a scrim that slides up over the whole screen.
#pragma once

#include "app/kit/panel_mover.h"
#include "app/kit/widgets.h"

namespace sharing {

inline constexpr float CardWidth = 600;
inline constexpr float SlideRate = 15;

/// Hidden, with its mover. Place it on the panels' layer.
inline kit::Node SlidingCard(std::string name, std::string cardName, const kit::Nodes& rows) {
  return kit::ModalSheet(std::move(name),
                         kit::FloatingCard(std::move(cardName), rows).Width(CardWidth).Localized());
}

/// Shows it, sliding in from below.
inline void SlideOn(Script_UIPanelMover& panel) {
  panel.Owner().SetActive(true);
  panel.OffScreen();
  panel.OnScreen(SlideRate);
}

inline void SlideOff(Script_UIPanelMover& panel) {
  if (panel.Owner().IsActiveSelf()) panel.OffScreen(SlideRate, true);
}

}  // namespace sharing

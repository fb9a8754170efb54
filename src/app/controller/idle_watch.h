#pragma once

#include <vector>

#include "app/controller/screen_facet.h"

/// Saves power: a home screen that is left alone drops from 60 frames a second to 30, and then 15.
class IdleWatch : public virtual ScreenFacet {
 public:
  /// Seconds since the user last did anything.
  float GetInputTimer() const { return _timeSinceLastInput; }
  /// For what counts as activity without being input, such as a gallery that loads.
  void ResetInputTimer() { _timeSinceLastInput = 0; }

  /// The home screen is not idle while this holds.
  void KeepFullRateWhile(std::function<bool()> isBusy) { _busy.push_back(std::move(isBusy)); }

 protected:
  void Build();

 private:
  void CountTime();
  int FrameRate() const;

  float _timeSinceLastInput = 0;
  std::vector<std::function<bool()>> _busy;
};

// Small aids for finding out what happened on a user's device.
#pragma once

namespace LogUIInteractions {

/// Once a frame. Logs where a first finger comes down, and on what.
void DoUpdate();

}  // namespace LogUIInteractions

/// A bare crash flag, for a root that has no QV::CrashReport. The two keep the same preference, so
/// a program uses one or the other.
namespace CrashSimpleDetection {

/// At the start: whether the last run never reached SetLeftApp. It also counts as SetInApp.
bool AppCrashedLastExecution();
void SetInApp();
void SetLeftApp();

}  // namespace CrashSimpleDetection

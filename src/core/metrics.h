// How the app runs on this device, for each mode of its screen: frame rate, time spent and peak
// memory. Memory is a share of the device's. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace QV::Metrics {

/// Counts the last frame toward a mode. The application root calls it every frame.
void Update(int modeNumber, std::string_view name);

/// Notes the memory in use just before a clean-up, which the next sample would miss.
void UpdateCleanupMem();

/// For each mode that has counted frames, and where they are above 0:
///   name        frames a second, without hitches
///   name_MUM    the peak memory in the mode
///   name_MTUM   the peak memory on the way into it
///   name_T      the seconds in it since the last call
std::map<std::string, float> GetResults();

void PrintFps();

}  // namespace QV::Metrics

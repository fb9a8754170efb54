// Facts about this machine. A setting in the section "device" replaces each.
#pragma once

#include <cstdint>
#include <string>

namespace host::Device {

int MemoryMB();               ///< device.memory_mb
int ProcessorCount();         ///< device.cores
int ProcessorFrequencyMHz();  ///< device.clock_mhz
bool HasDepthCamera();        ///< device.depth_camera; false unless set

/// The user's language as a lower-case ISO 639 code, such as "de". device.language
std::string Language();

std::string Model();            ///< device.model
std::string Manufacturer();     ///< device.manufacturer
std::string OperatingSystem();  ///< device.system
std::string Architecture();     ///< Such as "x86_64".

/// Random, made once for each profile. It is the secret that the device logs in with.
std::string UniqueId();

/// How much memory this process occupies now.
std::int64_t ResidentBytes();

}  // namespace host::Device

// Data files that come with the app, by way of copies in the cache. A copy is made at first use
// and again after an upgrade. Names are those of files at the top of the asset folder.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace QV::Storage {

/// Part of the stamp of every copy: changing it renews them all.
inline constexpr int StreamingAssetVersion = -2;

Path GetStreamingAssetDir();

/// The path of the copy. When copying fails, that is logged and no file is there.
Path GetStreamingAsset(std::string_view filename);

// These throw std::runtime_error when the package has no such file.
Bytes GetStreamingAssetBytes(std::string_view filename);
std::string GetStreamingAssetText(std::string_view filename);
std::vector<std::string> GetStreamingAssetLines(std::string_view filename);

}  // namespace QV::Storage

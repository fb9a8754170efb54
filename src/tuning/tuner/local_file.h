// The device's copy of the tunables file. A file error is logged, never thrown: start-up and login
// must go on without it.
#pragma once

#include "platform/base/types.h"
#include "tuning/record/tunables_file.h"

namespace Tuner {

/// Nothing for bytes that are not a tunables file.
std::optional<QV::TunablesData> ParseTunables(ByteSpan bytes);

Path GetDataPath();
bool HasLocalFile();
/// A copy that does not read is deleted.
std::optional<QV::TunablesData> LoadLocalFile();
bool SaveLocalFile(ByteSpan bytes);
void DeleteLocalFile();

}  // namespace Tuner

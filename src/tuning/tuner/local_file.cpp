#include "tuning/tuner/local_file.h"

#include "core/storage.h"
#include "core/stored_file.h"
#include "platform/base/log.h"

namespace Tuner {

std::optional<QV::TunablesData> ParseTunables(ByteSpan bytes) {
  try {
    return QV::Storage::LoadFromBytes<QV::TunablesData>(bytes);
  } catch (const std::runtime_error& error) {
    Log::Warning("The tunables file is damaged: {}", error.what());
    return std::nullopt;
  }
}

Path GetDataPath() {
  return QV::Storage::GetFilePath(QV::Storage::Folder::Login, QV::TunablesFileName);
}

bool HasLocalFile() { return QV::Storage::GetFileSize(GetDataPath()) >= 0; }

std::optional<QV::TunablesData> LoadLocalFile() {
  const std::optional<Bytes> bytes = ReadFile(GetDataPath());
  std::optional<QV::TunablesData> data = bytes ? ParseTunables(*bytes) : std::nullopt;
  if (!data) DeleteLocalFile();
  return data;
}

bool SaveLocalFile(ByteSpan bytes) {
  return Log::Guarded([&] { ReplaceFile(GetDataPath(), bytes); });
}

void DeleteLocalFile() {
  Log::Guarded([] { QV::Storage::Delete(GetDataPath()); });
}

}  // namespace Tuner

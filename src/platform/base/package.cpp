/*
 * Supplies the compiled-in version and the asset folder, located from the running executable.
 */
#include "platform/base/package.h"

std::string_view AppVersion() { return QUORVEL_VERSION; }

const Path& AssetFolder() {
  // Worked out once: /opt/x/bin/app gives /opt/x/share/quorvel.
  static const Path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/quorvel";
  return folder;
}

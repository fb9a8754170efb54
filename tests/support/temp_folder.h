#pragma once

#include "platform/base/types.h"

namespace test {

/// An empty folder that is deleted, with all in it, when this object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const Path& Root() const { return _root; }
  Path operator/(const Path& relative) const { return _root / relative; }

 private:
  Path _root;
};

}  // namespace test

/*
 * Ties a randomly named folder in the system's temporary directory to the lifetime of one object.
 */
#include "tests/support/temp_folder.h"

#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace test {

TempFolder::TempFolder()
    : _root(std::filesystem::temp_directory_path() / ("quorvel-" + ToHex(SecureRandomBytes(8)))) {
  std::filesystem::create_directory(_root);
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed deletion from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_root, ignored);
}

}  // namespace test

// The user's own scenes: which are on this computer, and whether they open from the own gallery.
#pragma once

#include <set>
#include <string>

#include "tools/drive/driver.h"

namespace tapper {

using SceneIds = std::set<std::string>;

/// The scenes whose files are in the profile's folder of own scenes now.
SceneIds SceneFiles();

/// The tiles of the own gallery that are marked for deletion now: a user who then confirms means
/// to lose them.
SceneIds MarkedForDeletion();

/// Whether each scene's file reads and names a photo that is there. Answers the first that does
/// not, with the reason, or empty.
std::string FirstUnreadable(const SceneIds& scenes);

/// From the home screen to the user's own gallery, and from there opens each of these scenes by a
/// tap on its tile, back to the gallery each time. Throws, naming the scene, when one is not
/// shown or does not open.
void OpenFromOwnGallery(drive::Driver& driver, const SceneIds& scenes);

}  // namespace tapper

// The checks that keep a user from passing off what they write as another's, or as newer than it
// is: a scene under an id that another user holds, a time still to come, a photo that was never
// uploaded.
#pragma once

#include "backend/access_checks.h"

namespace backend {

/// Gives the scene id to the user unless another holds it already, and tells whether the user
/// holds it now. Ids are never given back, so nobody can take over the id of a deleted scene.
bool ClaimSceneId(Database& database, std::string_view userId, std::string_view sceneId);

/// Gives the id of each picked scene to its author where nobody holds it: a store from before ids
/// were held has them all free, and picked scenes are the most shown.
void ClaimPickedSceneIds(Database& database);

namespace checks {

/// The caller holds the scene id of the key, which it claims if nobody does. A row that the
/// caller had before ids were held stays theirs to update, but is not made anew.
ItemCheck HoldsSceneId();

/// The update gives these attributes no time further ahead of the backend's clock than a
/// signature may be, and nothing that is not a plain time.
ItemCheck SetsNoFutureTime(Attributes attributes);

/// The photo that the row names is in storage. Deleting a row needs no photo.
ItemCheck IsOfStoredPhoto();

}  // namespace checks
}  // namespace backend

// What the backend checks of the pictures that users store and describe, so that none costs a
// viewer's app more than an ordinary one would (core/picture_bounds.h), and none makes that app
// fetch from anywhere but here. The operator is not checked.
#pragma once

#include "backend/access_rules.h"

namespace backend {

/// Throws Denied for a JPEG or PNG that is larger than its bucket takes, and for an animated
/// thumbnail that is damaged or beyond its bounds. What is neither is no picture to any app.
void CheckUploadedPicture(const ObjectAccess& access);

/// Throws Denied for a write that gives a scene a `ThumbSize` other than that of its stored
/// thumbnails, or gives an avatar string whose picture is known only by an address. Without
/// `objects` there is nothing to compare with, and no `ThumbSize` is taken.
void CheckPictureFields(const ItemAccess& access, ObjectStore* objects);

}  // namespace backend

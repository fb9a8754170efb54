// The search for pictures of faces, over the photos of the public scenes that have a tag.
#pragma once

#include "backend/store/database.h"
#include "backend/store/object_store.h"
#include "cloud/records/function_records.h"

namespace backend {

/// Each photo once, that of the best scene first. The addresses begin with the backend's `url`.
QV::ImageSearchFaceResponse SearchFaces(Database& database, ObjectStore& objects,
                                        const std::string& url,
                                        const QV::ImageSearchFaceParams& request);

}  // namespace backend

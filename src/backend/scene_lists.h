// What the lists of the home screen hold. docs/backend.md describes each.
#pragma once

#include <functional>

#include "backend/store/database.h"
#include "cloud/records/scene_query_item.h"

namespace backend {

/// The labels of the lists that a scene can be picked for.
namespace picks {
constexpr std::string_view Featured = "featured";
constexpr std::string_view Mashups = "mashupsamples";
constexpr std::string_view HowTo = "how to";
}  // namespace picks

/// Picked scenes lead their list, the lowest position first. No user can pick one.
void PickScene(Database& database, std::string_view label, int position, std::string_view userId,
               std::string_view sceneId);

/// Whether a name or a tag has a bad word in it.
using LanguageCheck = std::function<bool(std::string_view)>;

/// Has every label that the app asks for or a tile links to, even when its list is empty. The same
/// database always gives the same lists.
QV::ServerSceneLists BuildSceneLists(Database& database, const LanguageCheck& isBadLanguage);

}  // namespace backend

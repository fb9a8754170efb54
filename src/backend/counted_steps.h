// Another user's counters move only as far as one action of the caller justifies, once for each
// action. The access rules judge the form of a step; this judges whether the caller's own rows
// and the backend's record of what each user has done justify it.
//
// - Likes and follows: the backend takes the steps itself when the like or follow row comes and
//   goes, and a client's own steps of them on other users' rows are ignored. A like's step is
//   drawn as the app draws it, kept, and taken back exactly when the like goes.
// - Views, downloads and shares: the client's step counts once for each user and scene in a
//   viewing session, and no more than the largest that one event's draws can give. The author's
//   totals follow the scene's counters, so a client's steps of them are ignored.
// - Complaints count once for each user and scene, and not at all under a complaint ban;
//   moderators may add their weight again, as they always could.
// - Ranks and categories of another user's scene are the backend's, computed from its counters
//   whenever they change.
//
// Ignored writes are answered as done, so an honest app that repeats itself sees no error.
#pragma once

#include "backend/database_api.h"

namespace backend {

/// The screens of client writes and the steps that the backend takes itself.
void AddCountedSteps(DatabaseApi& api, Database& database);

/// Gives a scene the rank and category of the counters that `scene` holds, unless they have
/// changed again meanwhile. The rank is the app's own formula without a draw, so that it is the
/// same on every machine.
void RankScene(Database& database, const Item& scene);

}  // namespace backend

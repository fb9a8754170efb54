// The words of the rules that let one user write to another's rows.
#pragma once

#include "backend/access_checks.h"

namespace backend::checks {

/// Tells whether one change of an update has a certain form.
using ChangeCheck = std::function<bool(const ItemAccess&, const Change&)>;

/// Each change of the update has one of these forms.
ItemCheck ChangesOnly(std::vector<ChangeCheck> forms);

/// Moves a counter by exactly `step`.
ChangeCheck Steps(std::string_view counter, int step);

/// These move a counter that clients write only now and then, by steps that grow with it. A step
/// is at most 1000, or the counter's own value.
ChangeCheck Raises(std::string_view counter);
ChangeCheck Lowers(std::string_view counter);

/// Counts views of a scene and then halves its recent views and downloads, both equally often.
bool HalvesRecentCounts(const ItemAccess& access, const Change& change);
bool SetsRank(const ItemAccess& access, const Change& change);
/// Or removes it.
bool SetsRankCategory(const ItemAccess& access, const Change& change);

ChangeCheck AddsOneMember(std::string_view set);
/// One of the update's changes adds the caller's id, and no other, to this set.
ItemCheck AddsCallerTo(std::string_view set);

/// The caller may act as a friend for the user whom this attribute of the key names: see
/// Logins::MayBefriend.
ItemCheck MayBefriend(std::string_view attribute);

/// The row that is put has no time here that is still to come.
ItemCheck IsPast(std::string_view attribute);

/// The like is of a scene of the caller's that no longer exists.
ItemCheck IsLikeOfOwnDeletedScene();

/// The caller has filed a complaint about the scene, and adds its weight to the total and to one
/// element's tally. The scene awaits review unless it has a status already.
ItemCheck TalliesOwnComplaint();

}  // namespace backend::checks

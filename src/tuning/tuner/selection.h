// From the items of the tunables file to this user's values. The same file always gives the same
// user the same values.
#pragma once

#include <map>
#include <span>

#include "platform/cloud/attribute.h"
#include "tuning/record/tunables_file.h"

namespace QV {
struct VelvaneUser;
struct ZemblorUser;
}  // namespace QV

namespace Tuner {

/// Whom values are chosen for.
struct Subject {
  std::string duid;
  std::map<std::string, std::string> linkAttribution;
  const QV::ZemblorUser* zobU = nullptr;  ///< Both are null before login.
  const QV::VelvaneUser* velvU = nullptr;
};

/// Writes the items' values into Tuner::Data, in order, and gives those that may differ between
/// users. A malformed item is logged and skipped.
cloud::Item SetTunableItems(const Subject& subject, std::span<const QV::TunableItem> items);

/// Whether this build has reached the item's StartVer. A malformed one is never reached.
bool AppliesToThisBuild(const QV::TunableItem& item);

}  // namespace Tuner

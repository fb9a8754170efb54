// Keeps the device user id, the secret that this device signs in with. The app wipes its
// preferences now and then, so there are two copies, each restored from the other: the preference
// "KC" and the file "kcdata.qv". Nothing is held in memory.
#pragma once

#include <optional>
#include <string>

#include "core/describe.h"

namespace VelvaneKeyhchain {

struct DKCData {
  std::string Duid;
};
BOOST_DESCRIBE_STRUCT(DKCData, (), (Duid))

/// The preference's record, or else the file's, or else an empty one.
DKCData Load();
/// Writes each copy that differs. A failure is logged.
void Save(const DKCData& data);
/// Only the preference.
void Delete();

/// A desktop has no badge: the number is only logged.
void SetIconBadgeNumber(int number);

}  // namespace VelvaneKeyhchain

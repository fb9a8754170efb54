// The tunables file, which the backend serves and every device applies. docs/tuning.md says how
// its items are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

namespace QV {

inline constexpr char TunablesFileName[] = "mv.wt";

struct TunableItem {
  std::string Name;  ///< A tunable, or a free name for later conditions.
  int Dim = 0;       ///< Which of the user's random numbers it draws with.
  std::string Dist;  ///< Empty, "log", "linear", "focus", "select" or "condition".
  /// The value, or the parameters of `Dist` with ";" between.
  std::optional<std::string> Value;
  std::string StartVer;          ///< The oldest build that it applies to; empty for all.
  int StartUser = 0;             ///< The lowest user number that it applies to.
  float ATRatio = 0;             ///< Not read.
  std::string ATGoal;            ///< Not read.
  int ATVer = 0;                 ///< Raising it makes every device ask for a new ranking.
  std::string ATReset;           ///< Not read.
  std::int64_t ATResetDate = 0;  ///< Not read.
  std::string ATTTPVariant;      ///< Not read.
  bool ATServer = false;         ///< The backend ranks its variants.
};
BOOST_DESCRIBE_STRUCT(TunableItem, (),
                      (Name, Dim, Dist, Value, StartVer, StartUser, ATRatio, ATGoal, ATVer, ATReset,
                       ATResetDate, ATTTPVariant, ATServer))

struct TunablesData {
  /// The first is also the interval table, and a condition may refer to any item before it.
  std::vector<TunableItem> Tunables;
  std::string LocData;  ///< Not read.
};
BOOST_DESCRIBE_STRUCT(TunablesData, (), (Tunables, LocData))

}  // namespace QV

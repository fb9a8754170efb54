// What the app and the backend's auto-tuner tell each other.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

namespace QV {

/// Facts about the device and its user, in a fixed order.
using AutoTunerContext = std::vector<std::pair<std::string, std::string>>;

/// By tunable: its variants, best first, with ";" between.
using AutoTunerRankings = std::map<std::string, std::string>;

struct AutoTunerParams {
  std::vector<std::string> Params;  ///< The tunables to rank.
  AutoTunerContext Context;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(AutoTunerParams, (), (Params, Context, Ver))

struct AutoTunerResponse {
  AutoTunerRankings Results;
};
BOOST_DESCRIBE_STRUCT(AutoTunerResponse, (), (Results))

/// A user was given a variant, or did something of value while holding it.
struct AutoTunerEvent {
  static constexpr char Selection[] = "S";
  static constexpr char Result[] = "R";

  std::int64_t Time = 0;          ///< On the backend's clock.
  std::optional<std::string> Id;  ///< Shared by the events of one result.
  std::string Name;
  std::string Variant;
  std::string EvType;
  std::string Value;
  std::optional<std::string> ProductId;
};
BOOST_DESCRIBE_STRUCT(AutoTunerEvent, (), (Time, Id, Name, Variant, EvType, Value, ProductId))

}  // namespace QV

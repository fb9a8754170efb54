// Named events for a phone's analytics service.
#pragma once

#include <string>
#include <vector>

namespace mobile {

struct Event {
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;

  bool operator==(const Event&) const = default;
};

/// The events and parameters whose meaning such a service knows by itself.
namespace standard {

inline constexpr char Login[] = "login";
inline constexpr char SignUp[] = "sign_up";
inline constexpr char Share[] = "share";
inline constexpr char ViewItem[] = "view_item";
inline constexpr char SelectContent[] = "select_content";
inline constexpr char Search[] = "search";
inline constexpr char LevelEnd[] = "level_end";
inline constexpr char LevelUp[] = "level_up";

inline constexpr char ContentType[] = "content_type";
inline constexpr char ItemId[] = "item_id";
inline constexpr char ItemCategory[] = "item_category";
inline constexpr char Origin[] = "origin";
inline constexpr char SearchTerm[] = "search_term";
inline constexpr char LevelName[] = "level_name";
inline constexpr char Level[] = "level";

}  // namespace standard

class Analytics {
 public:
  virtual ~Analytics() = default;

  virtual void LogEvent(const Event& event) = 0;
};

}  // namespace mobile

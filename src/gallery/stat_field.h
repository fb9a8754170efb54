// One count or name of a profile or a scene, shown as text: the masthead's and the scene's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/localize.h"
#include "platform/engine/component.h"
#include "platform/ui/text.h"

class GalleryStats;

/// Which statistic a field shows. `tags` and `quorged` show nothing.
enum class StatNumbers : std::int32_t {
  followers = 0,
  following = 1,
  views = 2,
  likes = 3,
  liked = 4,
  tags = 5,
  quorgings = 6,
  quorged = 7,
  sceneLikes = 8,
  sceneViews = 9,
  username = 10,
  sceneUser = 11,
  searchTag1 = 12,
  searchTag2 = 13,
  date = 14,
  followersAndCount = 15,
};

/// Sits on a text, which the statistics fill when they are updated.
class Script_SetValue : public engine::Component {
 public:
  StatNumbers stat = StatNumbers::followers;

  void Initialize(GalleryStats& stats);
  /// Asks the statistics for the text.
  void UpdateVal();
  std::string GetText() const;
  /// Whether a tap on the text has something to open: a count above 0, or a name. A text that
  /// opens something looks active while it has, and inactive otherwise.
  void HasData(bool hasData);
  bool GetHasData() const { return _hasData; }
  /// Taps on the text open what it stands for; its colour now is that of an active text.
  void MakeClickable();
  /// The user whom the text stands for.
  void SetUserID(const std::string& userId) { _userId = userId; }
  const std::string& GetUserID() const { return _userId; }
  /// Puts the word beside a count into its form for that count.
  void SetCount(std::int64_t count);

  /// The word beside the count, whose toggled tag is its form for one.
  engine::Ref<Localize> noun;

 private:
  engine::Ref<GalleryStats> _stats;
  engine::Ref<ui::Text> _text;
  std::string _userId;
  bool _hasData = false;
  std::optional<Color> _activeColor;  ///< Set once the text is clickable.
};

// A feed's page must not get slower as the gallery grows.
#include <random>

#include <fmt/format.h>

#include "backend/database_api.h"
#include "backend/store/sqlite_database.h"
#include "bench/goal.h"
#include "tests/support/temp_folder.h"

namespace {

using backend::AttributeValue;
using backend::Text;

constexpr int PageLength = 50;
constexpr int HighestRank = 99'999'999;

// The generator is default-seeded, so each run fills the store with the same rows, and a small
// gallery's rows are the first of a large one's.
class Gallery {
 public:
  explicit Gallery(int scenes) {
    for (int scene = 0; scene < scenes; ++scene) {
      _database.Put(backend::tables::Scenes, RandomScene());
    }
  }

  /// Answers a user's request for a page that starts anywhere in the better half of the ranking.
  void ReadPage() {
    // The start rank is 99,999,999 less a draw from 0 to 49,999,998, so at least 50,000,001, and
    // the query reads downwards from there. About half the scenes or more lie below it, some 500
    // of a gallery of 1,000, which leaves plenty for a page of 50.
    const cloud::QueryRequest request{
        .tableName = std::string(backend::tables::Scenes),
        .indexName = "RankCat-Rank-index",
        .keyConditionExpression = "RankCat = :category",
        .expressionAttributeValues = {{":category", Text("e")}},
        .exclusiveStartKey = {{"UserId", Text("any")},
                              {"SceneId", Text("any")},
                              {"RankCat", Text("e")},
                              {"Rank",
                               AttributeValue::Number(HighestRank - Below(HighestRank / 2))}},
        .limit = PageLength,
        .scanIndexForward = false};
    const backend::Json page =
        _api.Handle({backend::Caller::Role::User, "reader"}, "Query", cloud::wire::ToJson(request));
    // A short page would mean less work than the other gallery's, and the ratio would compare
    // unlike things.
    if (page.at("Count") != PageLength) throw std::logic_error("The page is short");
  }

 private:
  // The distribution includes both its ends, hence the `- 1`; the limit must be at least 1.
  std::int64_t Below(int limit) { return std::uniform_int_distribution(0, limit - 1)(_random); }
  AttributeValue OneOf(int ids) { return Text(fmt::format("{:032x}", Below(ids))); }

  backend::Item RandomScene() {
    // All rows share one RankCat, so the part of the index that the query searches grows with the
    // whole gallery.
    return {{"UserId", OneOf(5'000)},
            {"SceneId", OneOf(INT_MAX)},
            {"ImageId", OneOf(50'000)},
            {"Tag1", OneOf(300)},
            {"Name", Text("Somebody")},
            {"ThumbSize", Text("240,320,VT,120,160,0.1")},
            {"ModTimeUTC", AttributeValue::Number(Below(INT_MAX))},
            {"RankCat", Text("e")},
            {"Rank", AttributeValue::Number(Below(HighestRank))}};
  }

  std::mt19937 _random;
  test::TempFolder _folder;
  // The database file lies in the folder, so the folder must be declared first.
  backend::SqliteDatabase _database{_folder / "items.sqlite",
                                    backend::SqliteDatabase::Durability::ProcessDeath};
  backend::Logins _logins{_database, "secret"};
  backend::DatabaseApi _api{{_database, _logins}};
};

double MeasureFeedScale() {
  Gallery large(100'000), small(1'000);
  return bench::Ratio([&] { large.ReadPage(); }, [&] { small.ReadPage(); });
}

const bench::Goal feedScale("feed-scale", 2, MeasureFeedScale);

}  // namespace

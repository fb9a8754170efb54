#pragma once

#include <algorithm>
#include <limits>
#include <memory>

#include "cloud/records/scene_query_item.h"
#include "cloud/session/cloud_facet.h"
#include "cloud/session/requests.h"
#include "cloud/session/user_query_item.h"

namespace QV {

/// An update in the database's own words, placeholders and all, for the counters and sets that
/// other users' devices change too:
///
///   {{VelvaneUser::Table, id}, "SET #L = #L + :incr", {{"#L", "Likes"}}, {{":incr", Number(1)}}}
///
/// Without a condition, an update creates the item when there is none.
struct WrittenUpdate {
  ItemKey key;
  std::string expression;
  cloud::AttributeNames names;
  cloud::Item values;
  std::string condition;

  operator cloud::UpdateItemRequest() const {
    return {.tableName = std::string(key.Table().name),
            .key = key.Attributes(),
            .updateExpression = expression,
            .conditionExpression = condition,
            .expressionAttributeNames = names,
            .expressionAttributeValues = values};
  }
};

inline cloud::AttributeValue Number(std::int64_t number) {
  return cloud::AttributeValue::Number(number);
}

/// Shared with the screen that shows the scene, and changed in place.
using SceneRecord = std::shared_ptr<VelvaneScene>;
/// Null stands for a failure.
using UserList = std::shared_ptr<std::vector<UserQueryItem>>;

/// Moves a counter in memory, though not below 0 or past what it can hold, and tells by how much.
template <std::signed_integral Counter>
Counter StepCounter(Counter& counter, std::int64_t step) {
  counter = std::max<Counter>(counter, 0);
  const auto change = static_cast<Counter>(
      std::clamp<std::int64_t>(step, -counter, std::numeric_limits<Counter>::max() - counter));
  counter += change;
  return change;
}

}  // namespace QV

/// What the facets of scenes and the social graph have in common.
///
/// A paged query starts with an empty `lastEvaluated`, and gives its callback the one that starts
/// the next page. That is empty after the last page, and after a failure.
class SocialFacet : public virtual CloudFacet {
 public:
  using Account = std::shared_ptr<QV::VelvaneUser>;

  template <class List>
  using ListCallback = std::function<void(List)>;
  template <class List>
  using ListPageCallback = std::function<void(List, const cloud::Item& lastEvaluated)>;

 protected:
  /// The signed-in user's account. Without a login it is one that nobody else sees.
  Account MyAccount() const;

  /// Gives null after a failure, which it logs as "Error `doing`".
  void QueryPage(const QV::PartitionQuery& query, std::string operation, std::string doing,
                 std::function<void(const cloud::QueryResponse* page)> done);

  /// Adds the pages from `lastEvaluated` on to `list`, which may be null. Gives null when one
  /// fails.
  template <class List>
  static void CollectPages(
      std::type_identity_t<std::function<void(int, const cloud::Item&, ListPageCallback<List>)>>
          query,
      const cloud::Item& lastEvaluated, List list, ListCallback<List> done) {
    constexpr int LargestPage = 100'000;
    if (!list) list = std::make_shared<typename List::element_type>();
    query(LargestPage, lastEvaluated, [=](const List& page, const cloud::Item& next) {
      if (!page) return done(nullptr);
      list->insert(list->end(), page->begin(), page->end());
      next.empty() ? done(list) : CollectPages(query, next, list, done);
    });
  }

  // Updates that nobody waits for. None is repeated.

  void Send(const cloud::UpdateItemRequest& update);
  void SendOrLog(const cloud::UpdateItemRequest& update, std::string failure,
                 Action onSuccess = Ignore);
  void SendOrReport(const cloud::UpdateItemRequest& update, std::string failure,
                    std::string_view tag, Action onSuccess = Ignore);
};

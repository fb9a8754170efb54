/*
 * Passes the facets' queries and updates to the database and handles failures in one place.
 * QueryPage logs a failure and still calls back, with null. The three senders differ in whether a
 * failed update is ignored, logged or reported, and in whether a success is followed by an action.
 */
#include "cloud/social/social_facet.h"

#include "cloud/session/database.h"
#include "cloud/session/users.h"
#include "core/report.h"
#include "platform/base/log.h"

using Updated = CloudDatabase::DDBUpdateAsyncResults;

SocialFacet::Account SocialFacet::MyAccount() const {
  // Without a login each call makes a new default account, so callers needn't check for null, but
  // changes to it are lost.
  const Account& account = Facet<CloudUsers>().GetVelvaneUser();
  return account ? account : std::make_shared<QV::VelvaneUser>();
}

void SocialFacet::QueryPage(const QV::PartitionQuery& query, std::string operation,
                            std::string doing,
                            std::function<void(const cloud::QueryResponse* page)> done) {
  constexpr double SmallestRead = 0.5;
  Facet<CloudDatabase>().DDBQueryAsync(query, [=](const cloud::QueryResponse* page) {
    if (!page) {
      // The failure is only logged here; the callback below still runs and has to check for null.
      Log::Error("Error {} (no connection or insuff priviledges?)", doing);
    } else if (page->consumedCapacity && page->consumedCapacity->capacityUnits > SmallestRead) {
      Log::Info("{} consumed capacity: {}", operation, page->consumedCapacity->capacityUnits);
    }
    done(page);
  });
}

void SocialFacet::Send(const cloud::UpdateItemRequest& update) {
  Facet<CloudDatabase>().DDBUpdateAsync(update, Ignore);
}

void SocialFacet::SendOrLog(const cloud::UpdateItemRequest& update, std::string failure,
                            Action onSuccess) {
  Facet<CloudDatabase>().DDBUpdateAsync(update, [=](Updated result) {
    result == Updated::Success ? onSuccess() : Log::Error("{}", failure);
  });
}

void SocialFacet::SendOrReport(const cloud::UpdateItemRequest& update, std::string failure,
                               std::string_view tag, Action onSuccess) {
  // Copies the tag, as the text behind the view may be gone when the answer comes.
  Facet<CloudDatabase>().DDBUpdateAsync(update, [=, tag = std::string(tag)](Updated result) {
    result == Updated::Success ? onSuccess() : QV::Report::Error(failure, tag);
  });
}

/*
 * Carries out the untyped half of the database operations: the templates in the header turn
 * records into items, and the functions here send them and sort the outcomes. Requests go through
 * the session's database client and are awaited, so callbacks normally arrive in a later frame.
 * Puts, saves and updates share AwaitWrite, which tells a failed condition from other errors.
 * Failed reads may also make the session renew its credentials.
 */
#include "cloud/session/database.h"

#include "cloud/session/session.h"
#include "core/report.h"
#include "platform/base/log.h"

namespace {

using Only = CloudDatabase::Only;

template <class Request>
Request WithCondition(Request request, const QV::TableKeys& table, Only only) {
  if (only == Only::Always) return request;
  // The key's name is passed through the placeholder "#I", since an expression may not contain
  // reserved words as names. Testing the hash key is enough even for tables with a range key: the
  // condition looks at the one item with the full key, and every stored item has its hash key.
  request.expressionAttributeNames.emplace("#I", table.hashKey);
  request.conditionExpression =
      only == Only::IfAbsent ? "attribute_not_exists(#I)" : "attribute_exists(#I)";
  return request;
}

}  // namespace

void CloudDatabase::LoadItem(const QV::ItemKey& key, ItemCallback done) {
  using enum DDBLoadAsyncResults;
  // An incomplete key is answered inside the call, without a request.
  if (!QV::Report::Assert(!key.IsIncomplete(), "DDBLoadAsync without a key"))
    return done(Error, {});

  const std::string table(key.Table().name);
  Await(Facet<CloudSession>().Database().GetItem({.tableName = table, .key = key.Attributes()}),
        [=, this](const cloud::GetItemResponse* response, const std::exception_ptr& error) {
          if (!response) {
            Log::Error("DDBLoadAsync failed table:{} keyname:{} key:{} {}", table, key.Names(),
                       key.Values(), OutputFlattenedExceptions(error));
            NoteReadFailure(error);
            return done(Error, {});
          }
          // A missing item is no error to the database: the request succeeds with an empty item.
          if (!response->item.empty()) return done(Success, response->item);
          Log::Info("DDBLoadAsync table:{} key:{} not found", table, key.Values());
          done(NotFound, {});
        });
}

void CloudDatabase::DDBQueryAsync(const cloud::QueryRequest& request, PageCallback done) {
  // The table's name is copied, because the caller's request may be gone when the page arrives.
  Await(Facet<CloudSession>().Database().Query(request),
        [this, table = request.tableName, done](const cloud::QueryResponse* page,
                                                const std::exception_ptr& error) {
          if (!page) {
            Log::Error("DDBQueryAsync error table:{} exception:{}", table,
                       OutputFlattenedExceptions(error));
            NoteReadFailure(error);
          }
          done(page);
        });
}

void CloudDatabase::NoteReadFailure(const std::exception_ptr& error) {
  // An error that mentions the signature is taken as a sign of credentials that no longer work.
  // The read is not repeated; its caller still gets the failure, and a later read can use the new
  // credentials.
  if (OutputFlattenedExceptions(error).find("signature") != std::string::npos) {
    Facet<CloudSession>().ForceRefreshCredentials();
  }
}

void CloudDatabase::PutItem(const QV::TableKeys& table, cloud::Item item, Only only,
                            WriteCallback done) {
  const cloud::PutItemRequest request{.tableName = std::string(table.name),
                                      .item = std::move(item)};
  AwaitWrite(Facet<CloudSession>().Database().PutItem(WithCondition(request, table, only)),
             "DDBPutAsync", request.tableName, std::move(done));
}

void CloudDatabase::SaveItem(const QV::TableKeys& table, cloud::Item item, SuccessCallback done) {
  const CloudSession& session = Facet<CloudSession>();
  // Without a client no request can be made, so the failure is reported and handed over inside the
  // call.
  if (!session.HasDatabase()) {
    QV::Report::Error("DDBSaveAsync on null ddbClient", "NullClientDDBSave");
    return done(false);
  }
  const cloud::PutItemRequest request{.tableName = std::string(table.name),
                                      .item = std::move(item)};
  AwaitWrite(session.Database().PutItem(request), "DDBSaveAsync", request.tableName,
             [done](DDBPutAsyncResults result) { done(result == DDBPutAsyncResults::Success); });
}

void CloudDatabase::DDBUpdateAsync(const cloud::UpdateItemRequest& request, WriteCallback done) {
  AwaitWrite(Facet<CloudSession>().Database().UpdateItem(request), "DDBUpdateAsync",
             request.tableName, std::move(done));
}

void CloudDatabase::AwaitWrite(Task<cloud::WriteItemResponse> write, const char* operation,
                               const std::string& table, WriteCallback done) {
  using enum DDBPutAsyncResults;
  // Captures by value, so the table's name outlives the caller's request. `operation` is only a
  // pointer and must be a literal or live as long.
  Await(std::move(write), [=](const auto* response, const std::exception_ptr& error) {
    if (response) return done(Success);
    // Tested before the logging, since a condition that does not hold is an ordinary answer for
    // the caller.
    if (ErrorAs<cloud::ConditionalCheckFailedError>(error)) return done(ConditionFailed);
    Log::Error("{} error table:{} exception:{}", operation, table,
               OutputFlattenedExceptions(error));
    done(Error);
  });
}

void CloudDatabase::DeleteItem(const QV::ItemKey& key, Only only, SuccessCallback done) {
  const std::string table(key.Table().name);
  const cloud::DeleteItemRequest request{.tableName = table, .key = key.Attributes()};
  // Does not go through AwaitWrite: a condition that fails is logged and given as false, like any
  // other error.
  Await(Facet<CloudSession>().Database().DeleteItem(WithCondition(request, key.Table(), only)),
        [=](const auto* response, const std::exception_ptr& error) {
          if (response) {
            Log::Info("DDBDeleteAsync deleted table:{} key:{}", table, key.Values());
          } else {
            Log::Error("DDBDeleteAsync failed table:{} keyname:{} key:{} {}", table, key.Names(),
                       key.Values(), OutputFlattenedExceptions(error));
          }
          done(response != nullptr);
        });
}

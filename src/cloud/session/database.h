#pragma once

#include <memory>

#include "cloud/session/cloud_facet.h"
#include "cloud/session/requests.h"

/// Reads and writes records. `T` names its table (see record_mapping.h). Failures are logged, a
/// failed condition of a put or an update is not; before a login every operation fails.
class CloudDatabase : public virtual CloudFacet {
 public:
  using KeyValue = QV::ItemKey::Value;

  enum class DDBLoadAsyncResults { Success, NotFound, Error };
  enum class DDBPutAsyncResults { Success, ConditionFailed, Error };
  using DDBUpdateAsyncResults = DDBPutAsyncResults;

  /// The record is null unless it was found.
  template <class T>
  using DDBLoadAsyncCallback = std::function<void(DDBLoadAsyncResults, std::shared_ptr<T>)>;
  using WriteCallback = std::function<void(DDBPutAsyncResults)>;
  using SuccessCallback = std::function<void(bool success)>;
  /// Gets null after a failure. The page lives as long as the call.
  using PageCallback = std::function<void(const cloud::QueryResponse* page)>;

  template <class T>
  void DDBLoadAsync(KeyValue hashKey, DDBLoadAsyncCallback<T> done) {
    DDBLoadAsync<T>(std::move(hashKey), std::nullopt, std::move(done));
  }
  template <class T>
  void DDBLoadAsync(KeyValue hashKey, std::optional<KeyValue> rangeKey,
                    DDBLoadAsyncCallback<T> done) {
    LoadItem({T::Table, std::move(hashKey), std::move(rangeKey)},
             [done = std::move(done)](DDBLoadAsyncResults result, const cloud::Item& item) {
               if (result != DDBLoadAsyncResults::Success) return done(result, nullptr);
               const auto record = std::make_shared<T>();
               QV::CopyAttributesToObject(item, *record);
               done(result, record);
             });
  }

  /// When a put or a delete is carried out.
  enum class Only { Always, IfAbsent, IfPresent };

  /// Replaces the whole item.
  template <class T>
  void DDBPutAsync(const T& record, Only only, WriteCallback done) {
    PutItem(T::Table, QV::CopyObjectToAttributes(record), only, std::move(done));
  }
  template <class T>
  void DDBSaveAsync(const T& record, SuccessCallback done) {
    SaveItem(T::Table, QV::CopyObjectToAttributes(record), std::move(done));
  }

  /// Takes a QV::ItemUpdate too.
  void DDBUpdateAsync(const cloud::UpdateItemRequest& request, WriteCallback done);
  /// Takes a QV::PartitionQuery too.
  void DDBQueryAsync(const cloud::QueryRequest& request, PageCallback done);

  /// A failed condition is a failure. Without one, deleting what is not there succeeds.
  template <class T>
  void DDBDeleteAsync(KeyValue hashKey, Only only, SuccessCallback done) {
    DeleteItem({T::Table, std::move(hashKey)}, only, std::move(done));
  }
  template <class T>
  void DDBDeleteAsync(KeyValue hashKey, KeyValue rangeKey, Only only, SuccessCallback done) {
    DeleteItem({T::Table, std::move(hashKey), std::move(rangeKey)}, only, std::move(done));
  }

 private:
  using ItemCallback = std::function<void(DDBLoadAsyncResults, const cloud::Item&)>;

  void LoadItem(const QV::ItemKey& key, ItemCallback done);
  void PutItem(const QV::TableKeys& table, cloud::Item item, Only only, WriteCallback done);
  void SaveItem(const QV::TableKeys& table, cloud::Item item, SuccessCallback done);
  void DeleteItem(const QV::ItemKey& key, Only only, SuccessCallback done);

  void AwaitWrite(Task<cloud::WriteItemResponse> write, const char* operation,
                  const std::string& table, WriteCallback done);
  void NoteReadFailure(const std::exception_ptr& error);
};

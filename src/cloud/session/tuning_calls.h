#pragma once

#include "cloud/session/cloud_facet.h"
#include "platform/cloud/attribute.h"
#include "tuning/record/auto_tuner_records.h"
#include "tuning/record/tunables_file.h"

/// The requests that the tuner makes.
class CloudTuningCalls : public virtual CloudFacet {
 public:
  enum class SaveVelvTuneResults { Success, Error };
  using SaveVelvTuneCallback = std::function<void(SaveVelvTuneResults)>;
  using TunablesCallback = std::function<void(const std::optional<QV::TunablesData>&)>;

  /// The tunables file, from the device while that copy is younger than `ttlMinutes`. A damaged
  /// copy is fetched once more.
  void GetTunables(std::int64_t ttlMinutes, TunablesCallback fnGotTunables);

  /// The backend keeps, of each tunable, the first value that the user was ever given.
  void SaveVelvaneUserTuneables(const cloud::Item& attributes,
                                SaveVelvTuneCallback fnSavedVelvTune);

  /// Gives no rankings after a failure.
  void AutoTunerQueryParams(std::vector<std::string> queryParams, QV::AutoTunerContext context,
                            std::function<void(const QV::AutoTunerRankings&)> fnGotResults);
  /// Once the user is logged in. After a failure the events are lost.
  void SendAutoTuneEvents(QV::AutoTunerContext context, std::vector<QV::AutoTunerEvent> events);

 private:
  void FetchTunables(std::int64_t ttlMinutes, Action fnDone);
  void AddAutoTuneEvents(const QV::AutoTunerContext& context,
                         std::vector<QV::AutoTunerEvent> events);
};

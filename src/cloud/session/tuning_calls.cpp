#include "cloud/session/tuning_calls.h"

#include "cloud/session/aws_settings.h"
#include "cloud/session/database.h"
#include "cloud/session/files.h"
#include "cloud/session/functions.h"
#include "cloud/session/login.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"
#include "tuning/tuner/local_file.h"

namespace Constants = QV::AwsConstants;

namespace {

constexpr QV::TableKeys TunablesTable{Constants::VelvaneTunablesTable, "UserId"};
constexpr QV::TableKeys EventsTable{Constants::VelvaneAutoTunerEventsTable, "UserId"};

}  // namespace

void CloudTuningCalls::GetTunables(std::int64_t ttlMinutes, TunablesCallback fnGotTunables) {
  FetchTunables(ttlMinutes, [this, fnGotTunables] {
    const bool wasThere = Tuner::HasLocalFile();
    const std::optional<QV::TunablesData> data = Tuner::LoadLocalFile();
    if (data || !wasThere) return fnGotTunables(data);
    FetchTunables(0, [fnGotTunables] { fnGotTunables(Tuner::LoadLocalFile()); });
  });
}

void CloudTuningCalls::FetchTunables(std::int64_t ttlMinutes, Action fnDone) {
  Facet<CloudFiles>().DownloadCachedFileCloudFront(
      Constants::VelvaneLoginCFDomain(),
      {Constants::VelvaneLoginBucket, Constants::VelvaneTunablesS3Path, Tuner::GetDataPath()},
      /*forceS3=*/false, {.ttlMinutes = ttlMinutes}, [fnDone](auto&&...) { fnDone(); });
}

void CloudTuningCalls::SaveVelvaneUserTuneables(const cloud::Item& attributes,
                                                SaveVelvTuneCallback fnSavedVelvTune) {
  using enum SaveVelvTuneResults;
  if (!QV::Report::Assert(!MyId().empty())) return fnSavedVelvTune(Error);
  if (attributes.empty()) return fnSavedVelvTune(Success);

  cloud::UpdateItemRequest request{.tableName = std::string(TunablesTable.name),
                                   .key = QV::ItemKey(TunablesTable, MyId()).Attributes()};
  std::vector<std::string> clauses;
  for (const auto& [attribute, value] : attributes) {
    const std::string name = fmt::format("#A{}", clauses.size());
    const std::string placeholder = fmt::format(":v{}", clauses.size());
    request.expressionAttributeNames[name] = attribute;
    request.expressionAttributeValues[placeholder] = value;
    clauses.push_back(fmt::format("{0} = if_not_exists ({0}, {1})", name, placeholder));
  }
  request.updateExpression = fmt::format("SET {}", fmt::join(clauses, ", "));

  using Updated = CloudDatabase::DDBUpdateAsyncResults;
  Facet<CloudDatabase>().DDBUpdateAsync(request, [fnSavedVelvTune](Updated result) {
    fnSavedVelvTune(result == Updated::Success ? Success : Error);
  });
}

void CloudTuningCalls::AutoTunerQueryParams(
    std::vector<std::string> queryParams, QV::AutoTunerContext context,
    std::function<void(const QV::AutoTunerRankings&)> fnGotResults) {
  if (queryParams.empty()) return fnGotResults({});
  Facet<CloudFunctions>().LambdaCallResponse<QV::AutoTunerResponse>(
      Constants::LambdaFnTuner, /*quiet=*/false,
      QV::AutoTunerParams{std::move(queryParams), std::move(context)},
      [fnGotResults](const std::optional<QV::AutoTunerResponse>& response) {
        fnGotResults(response ? response->Results : QV::AutoTunerRankings());
      });
}

void CloudTuningCalls::SendAutoTuneEvents(QV::AutoTunerContext context,
                                          std::vector<QV::AutoTunerEvent> events) {
  if (events.empty()) return;
  Facet<CloudLogin>().WaitForLogin([=, this] { AddAutoTuneEvents(context, events); });
}

void CloudTuningCalls::AddAutoTuneEvents(const QV::AutoTunerContext& context,
                                         std::vector<QV::AutoTunerEvent> events) {
  const std::string& firstVersion = Facet<CloudUsers>().GetVelvaneUser()->FirstVersion;
  if (firstVersion.empty()) return;

  const std::int64_t now = QV::VelvaneAuthCredentials::GetServerTime();
  const std::int64_t expiry = now + Tuner::Data.AutoTunerEventTTLHours * QV::LongTime::PerHour;
  QV::StringSet texts;
  for (QV::AutoTunerEvent& event : events) {
    event.Time = now;
    texts.insert(QV::Storage::ObjectToJson(event));
  }

  QV::ItemUpdate update({EventsTable, MyId()});
  update.Set("TTL", expiry / QV::LongTime::PerSecond)
      .Set("FirstVersion", firstVersion)
      .Set("Context", QV::Storage::ObjectToJson(context))
      .AddToSet("Events", texts);
  Await(Facet<CloudSession>().Database().UpdateItem(update),
        [](const cloud::WriteItemResponse*, const std::exception_ptr& error) {
          if (!error) return;
          Log::Error("Error adding AutoTune counter events exception:{}", ErrorMessage(error));
        });
}

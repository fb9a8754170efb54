/*
 * Answers the backend's requests, whichever protocol they speak. Construction wires the stores,
 * functions and database hooks together, fills a new store and starts the scene lists. Each
 * request then passes from Handle through Route, which identifies the caller and applies the
 * quotas, to Serve, which picks the handler. Handlers report failure by throwing, and Handle turns
 * that into an answer in the request's protocol.
 */
#include "backend/service.h"

#include <algorithm>

#include "backend/analytics.h"
#include "backend/counted_steps.h"
#include "backend/linking_functions.h"
#include "backend/ownership_checks.h"
#include "backend/site.h"
#include "backend/starter_content.h"
#include "backend/storage_api.h"
#include "backend/store/file_object_store.h"
#include "backend/store/outside_database.h"
#include "backend/store/outside_object_store.h"
#include "backend/store/sqlite_database.h"
#include "backend/tuner.h"
#include "core/bad_words.h"
#include "core/long_time.h"
#include "platform/base/crypto.h"
#include "platform/base/log.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "tuning/record/tunables_file.h"

namespace backend {
namespace {

// Sets the permissions even on a folder that already exists, so that only its owner can enter it.
Path PrivateFolder(const Path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

// Builds the word lists once and keeps them inside the returned function, so a check does not
// build them again.
LanguageCheck BadWordsOf(const std::vector<std::string>& languages) {
  return [lists = std::vector<QV::BadWords>(languages.begin(), languages.end())](auto text) {
    return std::ranges::any_of(lists, [&](const QV::BadWords& words) { return words.AnyIn(text); });
  };
}

}  // namespace

// Members are built in the order the class declares them, not in the order of this list. The
// gallery takes references to the logins and the push service, so it must stay declared after
// both.
Service::Service(Config config, Stores stores)
    : _config(std::move(config)),
      _stores(std::move(stores)),
      _gallery(GetDatabase(), GetObjects(), {GetDatabase(), _logins, _push},
               BadWordsOf(_config.wordLists)) {
  // Clients can only raise the counter, which fails while it has no row. So the store is new
  // when it lacks the row, and of backends side by side only one finds it so.
  const AttributeValue zero = AttributeValue::Number(0);
  const bool isNew =
      GetDatabase().PutIfAbsent(tables::UserCounter, {{"Shard", zero}, {"Count", zero}});

  AddLinkingFunctions(_functions, _logins);
  _functions.Add("receive-pushes", std::bind_front(&Push::Receive, &_push));
  PublishTunablesFile(GetObjects(), AssetPath(QV::TunablesFileName));
  AddAutoTuner(_functions, _databaseApi, GetDatabase(), GetObjects());
  _gallery.AddFunctions(_functions);
  _gallery.AddHooks(_databaseApi);
  AddCountedSteps(_databaseApi, GetDatabase());
  _quotas.AddHooks(_databaseApi);
  // Needs the linking, gallery and quota set-up above to be no part of it: the content goes
  // straight to the stores, past the access rules. It comes before the lists start, so their first
  // build can find the starter scenes.
  if (isNew && !_config.starterContent.empty()) LoadStarterContent();
  Log::Guarded([&] { ClaimPickedSceneIds(GetDatabase()); });
  _gallery.Lists().Start({});
}

// The try covers the whole body. A failure is logged and the backend starts all the same, with
// whatever was written before the error. The counter row exists by now, so the next start does not
// count the store as new.
void Service::LoadStarterContent() try {
  backend::LoadStarterContent(_config.starterContent, QV::LongTime::GetNow(), GetDatabase(),
                              GetObjects());
} catch (const std::exception& error) {
  Log::Error("The backend could not load its starter content: {}", error.what());
}

// The order of the handlers matters, from the particular to the general. A refusal keeps its own
// status and malformed input becomes an invalid request. For anything else the cause goes to the
// log, and the client learns only that the backend failed.
HttpResponse Service::Handle(const HttpRequest& request) {
  const Protocol protocol = ProtocolOf(request);
  try {
    return Route(protocol, request);
  } catch (const Refusal& refusal) {
    return ErrorResponse(protocol, refusal);
  } catch (const cloud::wire::FormatError& error) {
    return ErrorResponse(protocol, Invalid(error.what()));
  } catch (const std::exception& error) {
    Log::Error("The backend failed to answer a request: {}", error.what());
    return ErrorResponse(protocol, Refusal(500, "InternalError", "The backend failed"));
  }
}

// Identification comes first because the quotas need to know the caller. Serve is passed as a
// callback, so it is Admit that runs it.
HttpResponse Service::Route(Protocol protocol, const HttpRequest& request) {
  const Caller caller = _authenticator.Identify(request, SigningName(protocol));
  return _quotas.Admit(protocol, caller, request, [&] { return Serve(protocol, caller, request); });
}

HttpResponse Service::Serve(Protocol protocol, const Caller& caller, const HttpRequest& request) {
  switch (protocol) {
    case Protocol::Login:
      return HandleLogin(request);
    case Protocol::Identity:
      return TargetResponse(_authenticator.Exchange(request.JsonBody(), request.arrival));
    case Protocol::Database:
      return HandleDatabase(caller, request);
    case Protocol::Functions:
      return HandleFunction(caller, request);
    case Protocol::Push:
      return _push.Handle(caller, request);
    case Protocol::Analytics:
      return HandleAnalytics(GetDatabase(), caller, request);
    // Leaves the switch for the shared return below, since web pages arrive under the storage
    // protocol too and only the path tells them apart.
    case Protocol::Storage:
      break;
  }
  return HandlePageOrObject(caller, request);
}

HttpResponse Service::HandleLogin(const HttpRequest& request) {
  // Guards both the login and the geolocation question, so neither is answered without the app's
  // key.
  if (!SecretsEqual(request.Header("x-api-key"), _config.client.apiKey)) {
    return JsonResponse({{"errorMessage", "The API key is wrong"}}, 403);
  }
  if (request.RawPath() == "/geolocation") return JsonResponse(Geolocation(_config.place, request));
  return JsonResponse(_loginEndpoint.Handle(request.JsonBody(), request.arrival));
}

HttpResponse Service::HandleDatabase(const Caller& caller, const HttpRequest& request) {
  if (caller.role == Caller::Role::Anonymous) throw Denied("The request is not signed");
  // The operation is what follows the last dot: "Prefix.GetItem" gives "GetItem".
  const std::string_view operation = Split(request.Header("X-Amz-Target"), '.').back();
  return TargetResponse(_databaseApi.Handle(caller, operation, request.JsonBody()));
}

HttpResponse Service::HandleFunction(const Caller& caller, const HttpRequest& request) {
  // The function's name is the last step but one: "/functions/receive-pushes/invocations" invokes
  // "receive-pushes".
  const std::vector<std::string_view> steps = Split(request.RawPath(), '/');
  if (steps.back() != "invocations") throw Invalid("This operation is not supported");
  return _functions.Invoke(caller, steps[steps.size() - 2], request.JsonBody());
}

HttpResponse Service::HandlePageOrObject(const Caller& caller, const HttpRequest& request) {
  // Pages come before storage, so a page's path never reaches an object. Other methods go straight
  // to storage.
  if (request.method == "GET" || request.method == "HEAD") {
    if (request.RawPath() == "/geo") return JsonResponse(GeoDocument(_config.place, request));
    if (std::optional<HttpResponse> page = WebPage(request.RawPath())) return *page;
    // Waits for scheduled work on the lists, so a reader does not get the file from before it.
    if (request.RawPath() == ListJob::File().UrlPath()) _gallery.Lists().AwaitScheduled();
  }
  // Declared here so that a store which Metered leaves in it lives until HandleStorage has
  // returned.
  std::unique_ptr<ObjectStore> metered;
  return HandleStorage(_quotas.Metered(caller, metered), caller, request);
}

// Each store is chosen by itself, so an outside database can go with objects in the data folder. A
// private folder is made only for a store that is kept there.
Stores Stores::Open(const Config& config) {
  Stores stores;
  if (config.outsideDatabase) {
    stores.database = std::make_unique<OutsideDatabase>(*config.outsideDatabase);
  } else {
    const Path file = PrivateFolder(config.dataFolder / "database") / "items.sqlite";
    stores.database = std::make_unique<SqliteDatabase>(file);
  }
  if (config.outsideStorage) {
    stores.objects = std::make_unique<OutsideObjectStore>(*config.outsideStorage);
  } else {
    stores.objects =
        std::make_unique<FileObjectStore>(PrivateFolder(config.dataFolder / "objects"));
  }
  return stores;
}

}  // namespace backend

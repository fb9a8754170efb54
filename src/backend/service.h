// The backend without its socket. A request's signature is checked first, then the access rules,
// and only then does it reach a store.
#pragma once

#include "backend/authenticator.h"
#include "backend/database_api.h"
#include "backend/functions.h"
#include "backend/gallery.h"
#include "backend/login_endpoint.h"
#include "backend/protocol.h"
#include "backend/push.h"
#include "backend/quotas.h"

namespace backend {

struct Stores {
  /// The outside services that `config` names, and the data folder for what it does not.
  static Stores Open(const Config& config);

  std::unique_ptr<Database> database;
  std::unique_ptr<ObjectStore> objects;
};

class Service {
 public:
  Service(Config config, Stores stores);

  /// Any thread. Every failure becomes an answer in the request's protocol.
  HttpResponse Handle(const HttpRequest& request);

  const Config& GetConfig() const { return _config; }

  // These go round the access rules.
  Database& GetDatabase() { return *_stores.database; }
  ObjectStore& GetObjects() { return *_stores.objects; }
  Push& GetPush() { return _push; }
  Gallery& GetGallery() { return _gallery; }

 private:
  void LoadStarterContent();
  HttpResponse Route(Protocol protocol, const HttpRequest& request);
  HttpResponse Serve(Protocol protocol, const Caller& caller, const HttpRequest& request);
  HttpResponse HandleLogin(const HttpRequest& request);
  HttpResponse HandleDatabase(const Caller& caller, const HttpRequest& request);
  HttpResponse HandleFunction(const Caller& caller, const HttpRequest& request);
  HttpResponse HandlePageOrObject(const Caller& caller, const HttpRequest& request);

  const Config _config;
  const Stores _stores;
  const Authenticator _authenticator{_config};
  Logins _logins{GetDatabase(), _config.signingSecret};
  LoginEndpoint _loginEndpoint{_config, _authenticator, _logins, GetDatabase()};
  DatabaseApi _databaseApi{{GetDatabase(), _logins, _config.moderators, &GetObjects()}};
  Push _push{GetDatabase()};
  Functions _functions;
  Gallery _gallery;
  Quotas _quotas{_config, GetDatabase(), GetObjects(), _logins};
};

}  // namespace backend

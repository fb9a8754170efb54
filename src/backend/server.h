// A running backend: the one inside the app, or the one that `quorvel-backend` is.
#pragma once

#include <memory>

#include "platform/host/settings.h"

namespace backend {

class Listener;
class Service;

/// Serves on threads of its own, from its construction to its destruction.
///
///     backend::Server server(folders.backend, settings);
///     for (const auto& [key, value] : server.ClientSettings()) settings.Set(key, value);
class Server {
 public:
  enum class Audience {
    ThisMachine,   ///< Plain HTTP on loopback, whatever the settings say.
    AsConfigured,  ///< The settings give the address, the certificate and the public URL.
  };

  /// Port 0 takes a free one. Throws an error whose message is fit for the user.
  Server(const Path& dataFolder, const host::Settings& settings, int port = 0,
         Audience audience = Audience::ThisMachine);
  /// Finishes the requests under way.
  ~Server();

  /// Without a final slash. Every service, page and public object is below it.
  const std::string& Url() const { return _url; }
  int Port() const;

  /// `backend.url`, and the API key, salts and temporary login id that go with it.
  host::SettingValues ClientSettings() const;

  Service& GetService() { return *_service; }

 private:
  std::unique_ptr<Service> _service;
  std::unique_ptr<Listener> _listener;
  std::string _url;
};

}  // namespace backend

/*
 * Puts the request handling and the socket together into one running backend and works out the URL
 * that clients reach it by. The settings are read first, then the service is built, then the
 * listener that calls it. The URL can be completed only after that, because it may need the port
 * that the listener got.
 */
#include "backend/server.h"

#include <fmt/format.h>

#include "backend/config.h"
#include "backend/listener.h"
#include "backend/service.h"
#include "platform/net/url.h"

namespace backend {
namespace {

std::string ReadPublicUrl(const host::Settings& settings) {
  std::string url = settings.Text("backend.public_url");
  while (url.ends_with('/')) url.pop_back();
  if (!url.empty() && !net::IsConfidentialUrl(url)) {
    throw host::SettingsError("backend.public_url must be an https address, or on this machine");
  }
  return url;
}

std::string UrlOf(const Listener::Options& options, int port) {
  const bool isIpv6 = options.address.find(':') != std::string::npos;
  return fmt::format("{}://{}:{}", options.certificate.empty() ? "http" : "https",
                     isIpv6 ? "[" + options.address + "]" : options.address, port);
}

}  // namespace

Server::Server(const Path& dataFolder, const host::Settings& settings, int port,
               Audience audience) {
  Listener::Options options;
  if (audience == Audience::AsConfigured) {
    options = ReadListenerOptions(settings);
    _url = ReadPublicUrl(settings);
  }
  options.port = port;
  options.limits = ReadConnectionLimits(settings);

  const Config config = Config::Read(dataFolder, settings);
  _service = std::make_unique<Service>(config, Stores::Open(config));
  // The listener holds a bare pointer to the service. It is declared after it in the class, so it
  // is destroyed first.
  _listener =
      std::make_unique<Listener>(options, std::bind_front(&Service::Handle, _service.get()));
  if (_url.empty()) _url = UrlOf(options, Port());
  _service->GetGallery().SetUrl(_url);
}

Server::~Server() = default;

int Server::Port() const { return _listener->Port(); }

host::SettingValues Server::ClientSettings() const {
  return _service->GetConfig().ClientSettings(_url);
}

}  // namespace backend

// The backend's socket.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "backend/http.h"

namespace httplib {
class Server;
}

namespace backend {

/// The largest body of any request.
constexpr std::size_t MaxBodySize = 32 << 20;

/// Serves HTTP or HTTPS on threads of its own, from its construction to its destruction.
class Listener {
 public:
  struct Options {
    std::string address = "127.0.0.1";
    int port = 0;      ///< 0 takes a free one.
    Path certificate;  ///< With the private key, a PEM file that turns TLS on.
    Path privateKey;
  };
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  /// Throws std::runtime_error, with a message fit for the user, when it cannot listen.
  Listener(const Options& options, Handler handler);
  /// Finishes the requests under way.
  ~Listener();

  int Port() const { return _port; }

 private:
  void Route();
  void Bind(const Options& options);

  Handler _handler;
  std::unique_ptr<httplib::Server> _server;
  int _port = 0;
  std::thread _acceptor;
};

}  // namespace backend

// The backend's socket.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "backend/http.h"

namespace backend {

/// The largest body of any request.
constexpr std::size_t MaxBodySize = 32 << 20;

/// What a connection must keep up so as not to be closed. Each holds a worker while it is open,
/// so a client that trickles its request, or sends nothing, would otherwise keep one for as long
/// as it likes.
struct ConnectionLimits {
  std::size_t workers = 32;  ///< Connections served at a time; the others wait their turn.
  /// A request, and an answer, get this long plus a second for each `minimumRate` bytes.
  std::chrono::milliseconds allowance = std::chrono::seconds(5);
  std::size_t minimumRate = 8 << 10;  ///< Bytes a second.
  /// Closed when it neither sends nor takes a byte for this long.
  std::chrono::milliseconds silence = std::chrono::seconds(10);
};

/// Serves HTTP or HTTPS on threads of its own, from its construction to its destruction.
class Listener {
 public:
  struct Options {
    std::string address = "127.0.0.1";
    int port = 0;      ///< 0 takes a free one.
    Path certificate;  ///< With the private key, a PEM file that turns TLS on.
    Path privateKey;
    ConnectionLimits limits;
  };
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  /// Throws std::runtime_error, with a message fit for the user, when it cannot listen.
  Listener(const Options& options, Handler handler);
  /// Finishes the requests under way.
  ~Listener();

  int Port() const { return _port; }

  class Server;

 private:
  void Route();
  void Bind(const Options& options);

  Handler _handler;
  std::unique_ptr<Server> _server;
  int _port = 0;
  std::thread _acceptor;
};

}  // namespace backend

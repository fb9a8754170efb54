#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "platform/net/http.h"

namespace test {

/// A request as it arrived.
struct Received {
  std::string method;
  std::string target;  ///< The path and the query, still encoded.
  net::Headers headers;
  std::string body;

  /// Empty when there is none.
  std::string Header(std::string_view name) const {
    return net::FindHeader(headers, name).value_or("");
  }
};

/// What the server writes in answer, and what it does with the connection then.
struct Reply {
  enum class Then { KeepOpen, Close };

  static Reply Status(int status, std::string_view body = {}, const net::Headers& headers = {});
  static Reply Ok(std::string_view body, const net::Headers& headers = {}) {
    return Status(200, body, headers);
  }
  static Reply Hang() { return {"", Then::KeepOpen}; }
  static Reply Drop() { return {"", Then::Close}; }

  std::string bytes;  ///< They need not be HTTP, nor all of an answer.
  Then then = Then::KeepOpen;
};

/// An HTTP server on a free loopback port, which can misbehave in every way that a real one might.
class LoopbackServer {
 public:
  /// Called on the server's threads, one call at a time.
  using Handler = std::function<Reply(const Received&)>;

  /// Has its port, but refuses connections until Serve.
  LoopbackServer();
  explicit LoopbackServer(Handler handler);
  /// Gives the replies in turn, and the last one from then on.
  explicit LoopbackServer(std::vector<Reply> replies);
  ~LoopbackServer();

  void Serve(Handler handler);

  std::string Url(std::string_view path = {}) const;
  /// Every request so far, oldest first.
  std::vector<Received> Requests() const;

 private:
  void AcceptConnections();
  void Converse(int connection);
  Reply Answer(const Received& request);

  int _listener;
  int _port = 0;
  std::thread _acceptor;
  std::vector<std::pair<int, std::thread>> _connections;

  std::mutex _handlerMutex;
  Handler _handler;
  mutable std::mutex _requestsMutex;
  std::vector<Received> _requests;
};

}  // namespace test

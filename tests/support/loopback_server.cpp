/*
 * Serves canned or computed HTTP replies to tests over real sockets. Serve starts one accepting
 * thread, which gives each connection a thread of its own; that thread reads a request, records
 * it, asks the handler and writes the bytes back until the connection ends. Two separate mutexes
 * guard the handler and the recorded requests, and the destructor ends the threads by shutting
 * their sockets down.
 */
#include "tests/support/loopback_server.h"

#include <array>
#include <system_error>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/text.h"

namespace test {
namespace {

constexpr std::string_view EndOfHead = "\r\n\r\n";

/// Appends what arrives next; false once the connection is closed.
bool ReadMore(int connection, std::string& text) {
  std::array<char, 16384> buffer;
  const ssize_t count = recv(connection, buffer.data(), buffer.size(), 0);
  if (count > 0) text.append(buffer.data(), static_cast<std::size_t>(count));
  // An error counts as a closed connection. The destructor relies on this: its shutdown makes a
  // waiting recv return, and the conversation ends.
  return count > 0;
}

Received ParseHead(std::string_view head) {
  const auto lines = SplitLines(head);
  const auto words = Split(lines.at(0), ' ');
  Received request{.method = std::string(words.at(0)), .target = std::string(words.at(1))};
  for (const std::string_view line : std::span(lines).subspan(1)) {
    // Split at the first colon only, so "Host: a:80" gives "Host" and "a:80".
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
  return request;
}

std::optional<Received> ReadRequest(int connection) {
  std::string text;
  while (text.find(EndOfHead) == std::string::npos) {
    if (!ReadMore(connection, text)) return std::nullopt;
  }
  const std::size_t headSize = text.find(EndOfHead);
  Received request = ParseHead(text.substr(0, headSize));
  // The read that completed the head may have brought part of the body. With a Content-Length of 5
  // and "he" already here, the loop below waits for 3 more bytes.
  request.body = text.substr(headSize + EndOfHead.size());

  const auto bodySize = ParseNumber<std::size_t>(request.Header("Content-Length")).value_or(0);
  while (request.body.size() < bodySize) {
    if (!ReadMore(connection, request.body)) return std::nullopt;
  }
  return request;
}

}  // namespace

// Ok("hi") gives a 200 status line, "Content-Length: 2", a blank line and "hi". The length tells
// the client where the body ends, as the connection stays open.
Reply Reply::Status(int status, std::string_view body, const net::Headers& headers) {
  std::string head = fmt::format("HTTP/1.1 {} \r\nContent-Length: {}\r\n", status, body.size());
  for (const auto& [name, value] : headers) head += fmt::format("{}: {}\r\n", name, value);
  return {fmt::format("{}\r\n{}", head, body)};
}

LoopbackServer::LoopbackServer() : _listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  // The port is left at 0, so the system picks a free one and getsockname reads it back. Without
  // listen, clients are refused.
  if (bind(_listener, generic, size) != 0 || getsockname(_listener, generic, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "No loopback port");
  }
  _port = ntohs(address.sin_port);
}

LoopbackServer::LoopbackServer(Handler handler) : LoopbackServer() { Serve(std::move(handler)); }

LoopbackServer::LoopbackServer(std::vector<Reply> replies)
    : LoopbackServer([replies, next = std::size_t{0}](const Received&) mutable {
        // Two replies are given as 0, 1, 1 and so on. The list must hold at least one.
        return replies.at(std::min(next++, replies.size() - 1));
      }) {}

LoopbackServer::~LoopbackServer() {
  // Wakes the accepting thread. It must be joined before the loop below, because it appends to
  // _connections without a lock.
  shutdown(_listener, SHUT_RDWR);
  if (_acceptor.joinable()) _acceptor.join();
  close(_listener);
  for (auto& [connection, thread] : _connections) {
    shutdown(connection, SHUT_RDWR);
    thread.join();
    // Closed only after the join, so the thread never uses a descriptor number that has been given
    // out anew.
    close(connection);
  }
}

void LoopbackServer::Serve(Handler handler) {
  const std::scoped_lock lock(_handlerMutex);
  // Set before listen, so the first request finds a handler. A later call only swaps it. A handler
  // must not call Serve itself, because Answer holds this mutex meanwhile.
  _handler = std::move(handler);
  if (_acceptor.joinable()) return;
  listen(_listener, SOMAXCONN);
  _acceptor = std::thread(&LoopbackServer::AcceptConnections, this);
}

void LoopbackServer::AcceptConnections() {
  for (int connection; (connection = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    _connections.emplace_back(connection, std::thread(&LoopbackServer::Converse, this, connection));
  }
}

void LoopbackServer::Converse(int connection) {
  while (const auto request = ReadRequest(connection)) {
    const Reply reply = Answer(*request);
    // MSG_NOSIGNAL keeps a client that has already gone from ending the test process with SIGPIPE.
    send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
    if (reply.then == Reply::Then::Close) break;
  }
  shutdown(connection, SHUT_RDWR);
}

Reply LoopbackServer::Answer(const Received& request) {
  {
    // Recorded before the handler runs, and released first, so a handler may itself look at
    // Requests.
    const std::scoped_lock lock(_requestsMutex);
    _requests.push_back(request);
  }
  const std::scoped_lock lock(_handlerMutex);
  return _handler(request);
}

std::string LoopbackServer::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", _port, path);
}

std::vector<Received> LoopbackServer::Requests() const {
  const std::scoped_lock lock(_requestsMutex);
  return _requests;
}

}  // namespace test

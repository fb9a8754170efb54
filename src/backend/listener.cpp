/*
 * Runs the httplib server on a thread of its own and hands its requests to one handler. Each
 * accepted socket goes to a pool thread, which wraps it in a Connection, shakes hands if TLS is
 * on, and lets the library parse the request. Screen then refuses what the routes do not take, and
 * Write copies the handler's answer back. The socket never blocks: each wait goes through Await,
 * which applies the connection's limits.
 */
#include "backend/listener.h"

#include <csignal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace backend {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MaxTargetLength = 2048;
constexpr int PayloadTooLarge = 413;

/// Refuses what the library would otherwise unpack, slice or match on its own, unchecked.
httplib::Server::HandlerResponse Screen(const httplib::Request& request, httplib::Response& reply) {
  // A target of exactly 2048 bytes still passes. This runs before the library reads the body, so a
  // refused request costs no memory for one.
  const bool isPlain = request.target.size() <= MaxTargetLength && request.ranges.empty() &&
                       !request.is_multipart_form_data() && !request.has_header("Content-Encoding");
  const std::string& method = request.method;
  if (isPlain && (method == "GET" || method == "HEAD" || method == "POST" || method == "PUT" ||
                  method == "DELETE")) {
    return httplib::Server::HandlerResponse::Unhandled;
  }
  // The library cuts even an error's body to the ranges, once for each of them.
  const_cast<httplib::Request&>(request).ranges.clear();
  reply.status = 501;
  return httplib::Server::HandlerResponse::Handled;
}

// The arrival time is set here by its default, which for a request with a body is before that body
// is read.
HttpRequest WithoutBody(const httplib::Request& request) {
  return {.method = request.method,
          .target = request.target,
          .headers = {request.headers.begin(), request.headers.end()},
          .clientAddress = request.remote_addr};
}

void Write(HttpResponse response, httplib::Response& reply) {
  reply.status = response.status;
  reply.body = std::move(response.body);
  reply.headers.insert(response.headers.begin(), response.headers.end());
  reply.set_header("X-Content-Type-Options", "nosniff");
  if (!response.contentType.empty()) reply.set_header("Content-Type", response.contentType);
}

using Tls = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

Tls ReadCertificate(const Listener::Options& options) {
  // A null context stands for plain HTTP; Connection then creates no SSL object.
  if (options.certificate.empty()) return {nullptr, SSL_CTX_free};
  Tls context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  const bool isValid =
      context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) == 1 &&
      SSL_CTX_use_certificate_chain_file(context.get(), options.certificate.c_str()) == 1 &&
      SSL_CTX_use_PrivateKey_file(context.get(), options.privateKey.c_str(), SSL_FILETYPE_PEM) ==
          1 &&
      SSL_CTX_check_private_key(context.get()) == 1;
  if (!isValid) {
    // OpenSSL queues its errors per thread, and one left behind could be taken for the result of a
    // later call.
    ERR_clear_error();
    throw std::runtime_error(fmt::format("Cannot use the certificate {} with the key {}",
                                         options.certificate.string(),
                                         options.privateKey.string()));
  }
  SSL_CTX_set_options(context.get(), SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  return context;
}

/// A peer that has gone away must end a write with an error, not end the process.
void HoldBrokenPipes() {
  // The initializer runs once per thread, so repeated writes cost nothing more. SSL_write needs
  // this, since it writes to the socket without the MSG_NOSIGNAL that the plain path passes to
  // `send`.
  thread_local const bool held = [] {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0;
  }();
  (void)held;
}

// `which` is getpeername or getsockname, which share a signature. A failed call gives an empty
// address and port 0.
std::pair<std::string, int> AddressOf(int socket, decltype(getpeername) which) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (which(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {"", 0};
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return {text, ntohs(v4.sin_port)};
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
  return {text, ntohs(v6.sin6_port)};
}

/// One connection, plain or TLS, that keeps to its limits: a wait that would break them fails,
/// and with it the request, which closes the connection.
class Connection final : public httplib::Stream {
 public:
  Connection(int socket, SSL_CTX* tls, const ConnectionLimits& limits)
      : _socket(socket), _limits(limits), _tls(tls ? SSL_new(tls) : nullptr, SSL_free) {
    // With a blocking socket, `recv` or SSL_read could hang past the limits; this way they return
    // at once and Retry decides how long to wait.
    fcntl(_socket, F_SETFL, fcntl(_socket, F_GETFL) | O_NONBLOCK);
    if (_tls) SSL_set_fd(_tls.get(), _socket);
  }
  ~Connection() override {
    // Only an open session may be shut down: OpenSSL forbids SSL_shutdown after a fatal error or
    // an unfinished handshake. The error queue is cleared for the next connection on this thread.
    if (_tls && _isOpen) SSL_shutdown(_tls.get());
    ERR_clear_error();
  }

  /// The TLS handshake, if any.
  bool Open() {
    if (!_tls) return _isOpen = true;
    return _isOpen = Retry([&] { return SSL_accept(_tls.get()); }) > 0;
  }

  bool is_readable() const override { return Await(POLLIN, _received); }
  bool is_writable() const override { return Await(POLLOUT, _sent); }

  ssize_t read(char* data, std::size_t size) override {
    // Tells Retry which way to wait on a plain socket, whose EAGAIN does not say.
    _isWriting = false;
    if (_sent.bytes > 0) _sent = {};  // The next answer is timed from its own start.
    const ssize_t count = _tls ? Retry([&] { return SSL_read(_tls.get(), data, Capped(size)); })
                               : Retry([&] { return recv(_socket, data, size, 0); });
    if (count > 0) _received.bytes += count;
    return count;
  }

  ssize_t write(const char* data, std::size_t size) override {
    HoldBrokenPipes();
    _isWriting = true;
    // Only the first write of an answer starts the clock; later ones add to the same flow and so
    // share its allowance.
    if (_sent.bytes == 0) _sent.start = Clock::now();
    // OpenSSL wants an interrupted SSL_write repeated with the same arguments, which holds because
    // Retry calls the same step again.
    const ssize_t count = _tls ? Retry([&] { return SSL_write(_tls.get(), data, Capped(size)); })
                               : Retry([&] { return send(_socket, data, size, MSG_NOSIGNAL); });
    if (count > 0) _sent.bytes += count;
    return count;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = AddressOf(_socket, getpeername);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = AddressOf(_socket, getsockname);
  }
  socket_t socket() const override { return _socket; }

 private:
  /// Bytes that went one way, and since when.
  struct Flow {
    Clock::time_point start = Clock::now();
    std::size_t bytes = 0;
  };

  // OpenSSL takes lengths as int. A capped call moves fewer bytes, and the returned count tells
  // the caller so.
  static int Capped(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT32_MAX));
  }

  /// Waits, within the limits of that way, until the socket is ready.
  bool Await(short events, const Flow& flow) const {
    // With the default limits, 81920 bytes received earn 81920 * 1000 / 8192 = 10000 ms, so with
    // the allowance the flow is due 15 seconds after its start. The `max` keeps a rate of zero
    // from dividing by zero.
    const auto earned = std::chrono::milliseconds(flow.bytes * 1000 /
                                                  std::max<std::size_t>(_limits.minimumRate, 1));
    const auto due = flow.start + _limits.allowance + earned;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
    // No single wait exceeds `silence`, however much time was earned. Past the due time the wait
    // is zero, which still succeeds if the socket is ready at that moment.
    const auto wait = std::clamp(left, std::chrono::milliseconds(0), _limits.silence);
    pollfd ready{.fd = _socket, .events = events};
    int answer = 0;
    do {
      answer = poll(&ready, 1, static_cast<int>(wait.count()));
    } while (answer < 0 && errno == EINTR);
    // An error or a hang-up also counts as ready; the step that follows then reports it.
    return answer > 0;
  }

  /// Calls `step` until it neither waits for the socket nor is interrupted.
  template <class Step>
  ssize_t Retry(Step step) {
    for (;;) {
      const auto result = step();
      // On a plain socket, 0 from `recv` is the peer's orderly end. For TLS, 0 needs SSL_get_error
      // to explain it.
      if (result > 0 || (!_tls && result == 0)) return result;
      bool isReady = false;
      if (_tls) {
        // TLS may need to read in order to write and the reverse, so the way to wait comes from
        // OpenSSL and not from `_isWriting`.
        switch (SSL_get_error(_tls.get(), static_cast<int>(result))) {
          case SSL_ERROR_WANT_READ:
            isReady = Await(POLLIN, _received);
            break;
          case SSL_ERROR_WANT_WRITE:
            // Before the first byte of an answer is out, as in the handshake, the wait counts
            // against the request's flow, which began with the connection.
            isReady = Await(POLLOUT, _sent.bytes > 0 ? _sent : _received);
            break;
          case SSL_ERROR_ZERO_RETURN:
            return 0;
          default:
            // Keeps the destructor from calling SSL_shutdown on a broken session.
            _isOpen = false;
            return -1;
        }
      } else if (errno == EINTR) {
        isReady = true;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        isReady = Await(_isWriting ? POLLOUT : POLLIN, _isWriting ? _sent : _received);
      }
      // Reached when a wait ran out, and on a plain socket also for any other `errno`, since
      // `isReady` is then still false.
      if (!isReady) return -1;
    }
  }

  int _socket;
  ConnectionLimits _limits;
  std::unique_ptr<SSL, decltype(&SSL_free)> _tls;
  bool _isOpen = false;
  bool _isWriting = false;
  Flow _received;
  Flow _sent;
};

}  // namespace

/// The library's server, with connections of the kind above.
class Listener::Server final : public httplib::Server {
 public:
  explicit Server(const Listener::Options& options)
      : _tls(ReadCertificate(options)), _limits(options.limits) {
    new_task_queue = [workers = _limits.workers] {
      // At least one worker, since a pool without threads would accept connections and never serve
      // them.
      return new httplib::ThreadPool(std::max<std::size_t>(workers, 1));
    };
  }

 private:
  // Called by the library on a pool thread, which stays taken until the connection ends.
  bool process_and_close_socket(socket_t socket) override {
    bool isServed = false;
    {
      Connection connection(socket, _tls.get(), _limits);
      bool isClosed = false;
      // The `true` asks for the connection to be closed after this request, so the flows of a
      // Connection time one request and its answer.
      isServed = connection.Open() && process_request(connection, true, isClosed, nullptr);
    }
    // Comes after the inner block, because the Connection's destructor may still send the TLS
    // farewell through this socket.
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return isServed;
  }

  Tls _tls;
  ConnectionLimits _limits;
};

Listener::Listener(const Options& options, Handler handler)
    : _handler(std::move(handler)), _server(std::make_unique<Server>(options)) {
  _server->set_tcp_nodelay(true);
  _server->set_payload_max_length(MaxBodySize);
  // Routes and port are settled before the thread starts. Should Bind throw, there is no thread to
  // join yet.
  Route();
  Bind(options);

  _acceptor = std::thread([this] { _server->listen_after_bind(); });
  // A server that is not running yet would ignore the order to stop.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Listener::~Listener() {
  _server->stop();
  // `stop` makes `listen_after_bind` return, without which this would wait forever. The thread
  // uses `_server`, so it must end before the members go.
  _acceptor.join();
}

void Listener::Route() {
  const auto withoutBody = [this](const httplib::Request& request, httplib::Response& reply) {
    Write(_handler(WithoutBody(request)), reply);
  };
  const auto withBody = [this](const httplib::Request& request, httplib::Response& reply,
                               const httplib::ContentReader& read) {
    HttpRequest whole = WithoutBody(request);
    // The library limits only a body that announces its length.
    const bool isComplete = read([&](const char* data, std::size_t size) {
      // Returning false ends the reading, so the body exceeds the limit by no more than the last
      // piece. A body of exactly `MaxBodySize` passes.
      return whole.body.append(data, size).size() <= MaxBodySize;
    });
    if (isComplete) return Write(_handler(whole), reply);
    if (whole.body.size() > MaxBodySize) reply.status = PayloadTooLarge;
  };
  _server->set_pre_routing_handler(Screen);
  // The library also sends HEAD requests to the GET handler, so the handler sees both methods.
  _server->Get(".*", withoutBody).Post(".*", withBody).Put(".*", withBody).Delete(".*", withBody);
}

void Listener::Bind(const Options& options) {
  // The library's own choice would let a second backend share the port unnoticed.
  auto listening = std::make_shared<int>();
  // The server keeps this callback after Bind has returned, so the descriptor lives in shared
  // memory and not on the stack.
  _server->set_socket_options([listening](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listening = socket;
  });

  // For port 0 this call already binds and gives the chosen port, or a negative number on failure.
  // A fixed port is bound in the condition below.
  _port = options.port == 0 ? _server->bind_to_any_port(options.address) : options.port;
  if (_port < 0 || (options.port != 0 && !_server->bind_to_port(options.address, _port))) {
    throw std::runtime_error(
        fmt::format("Cannot listen on {}, port {}", options.address, options.port));
  }
  // The library queues five connections; a gallery opens dozens at once.
  listen(*listening, SOMAXCONN);
}

}  // namespace backend

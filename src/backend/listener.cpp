#include "backend/listener.h"

#include <fmt/format.h>
#include <httplib.h>

namespace backend {
namespace {

constexpr std::size_t WorkerCount = 32;
constexpr std::size_t MaxTargetLength = 2048;
constexpr auto SilenceLimit = std::chrono::seconds(10);
constexpr int PayloadTooLarge = 413;

std::unique_ptr<httplib::Server> MakeServer(const Listener::Options& options) {
  if (options.certificate.empty()) return std::make_unique<httplib::Server>();
  auto server =
      std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.privateKey.c_str());
  if (!server->is_valid()) {
    throw std::runtime_error(fmt::format("Cannot use the certificate {} with the key {}",
                                         options.certificate.string(),
                                         options.privateKey.string()));
  }
  SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION);
  return server;
}

/// Refuses what the library would otherwise unpack, slice or match on its own, unchecked.
httplib::Server::HandlerResponse Screen(const httplib::Request& request, httplib::Response& reply) {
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

}  // namespace

Listener::Listener(const Options& options, Handler handler)
    : _handler(std::move(handler)), _server(MakeServer(options)) {
  _server->new_task_queue = [] { return new httplib::ThreadPool(WorkerCount); };
  // An open connection holds a worker even while it is idle, so each carries one request.
  _server->set_keep_alive_max_count(1);
  _server->set_read_timeout(SilenceLimit);
  _server->set_write_timeout(SilenceLimit);
  _server->set_tcp_nodelay(true);
  _server->set_payload_max_length(MaxBodySize);
  Route();
  Bind(options);

  _acceptor = std::thread([this] { _server->listen_after_bind(); });
  // A server that is not running yet would ignore the order to stop.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Listener::~Listener() {
  _server->stop();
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
      return whole.body.append(data, size).size() <= MaxBodySize;
    });
    if (isComplete) return Write(_handler(whole), reply);
    if (whole.body.size() > MaxBodySize) reply.status = PayloadTooLarge;
  };
  _server->set_pre_routing_handler(Screen);
  _server->Get(".*", withoutBody).Post(".*", withBody).Put(".*", withBody).Delete(".*", withBody);
}

void Listener::Bind(const Options& options) {
  // The library's own choice would let a second backend share the port unnoticed.
  auto listening = std::make_shared<int>();
  _server->set_socket_options([listening](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listening = socket;
  });

  _port = options.port == 0 ? _server->bind_to_any_port(options.address) : options.port;
  if (_port < 0 || (options.port != 0 && !_server->bind_to_port(options.address, _port))) {
    throw std::runtime_error(
        fmt::format("Cannot listen on {}, port {}", options.address, options.port));
  }
  // The library queues five connections; a gallery opens dozens at once.
  listen(*listening, SOMAXCONN);
}

}  // namespace backend

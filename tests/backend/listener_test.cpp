// Connections that would hold the backend's workers without doing their share.
#include <thread>

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/url.h"
#include "tests/backend/requests.h"

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr auto Allowance = 500ms;
constexpr auto Silence = 250ms;

/// A raw connection to the backend, which sends only what it is told to.
class RawConnection {
 public:
  explicit RawConnection(const TestBackend& server) : _socket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{
        .sin_family = AF_INET,
        .sin_port = htons(static_cast<std::uint16_t>(net::ParseUrl(server.Url())->port)),
        .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("Cannot connect");
    }
  }
  ~RawConnection() { close(_socket); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Send(std::string_view text) {
    return send(_socket, text.data(), text.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(text.size());
  }

  /// What the backend says before it ends the connection; nothing when it has not ended it after
  /// `bound` of silence.
  std::optional<std::string> ReadToEnd(std::chrono::milliseconds bound) {
    const timeval wait{.tv_sec = bound.count() / 1000, .tv_usec = bound.count() % 1000 * 1000};
    setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string text;
    char buffer[512];
    for (;;) {
      const ssize_t count = recv(_socket, buffer, sizeof buffer, 0);
      if (count == 0 || (count < 0 && errno == ECONNRESET)) return text;
      if (count < 0) return std::nullopt;
      text.append(buffer, count);
    }
  }

 private:
  int _socket;
};

TEST(Connections, ThatTrickleOrIdleAreClosedSoThatOthersAreServed) {
  constexpr int Attackers = 40;  // More than the workers.
  const TestBackend server(Store::Own,
                           {fmt::format("backend.allowance={}", Allowance.count() / 1e3),
                            fmt::format("backend.silence={}", Silence.count() / 1e3)});
  std::vector<std::unique_ptr<RawConnection>> attackers;
  for (int made = 0; made < Attackers; ++made) {
    attackers.push_back(std::make_unique<RawConnection>(server));
    attackers.back()->Send("GET /help HTTP/1.1\r\nHost: localhost\r\nX-Padding: ");
  }
  // Half of them send a byte now and then, which once held a worker for as long as they went on.
  std::jthread trickle([&](const std::stop_token& stop) {
    for (int step = 0; step < 100 && !stop.stop_requested(); ++step) {
      for (std::size_t index = 0; index < attackers.size(); index += 2) attackers[index]->Send("x");
      std::this_thread::sleep_for(Silence / 3);
    }
  });

  // The first worker to be free again is one that an attacker held up to the end of its allowance.
  const net::Response honest =
      Fetch({.url = server.Url() + "/help", .timeout = Allowance + Silence + 1s});
  EXPECT_EQ(honest.status, 200);
  for (const auto& attacker : attackers) {
    EXPECT_TRUE(attacker->ReadToEnd(2 * Allowance + 1s));
  }
}

TEST(Connections, ThatAreSlowButKeepTheRateAreServed) {
  const TestBackend server(
      Store::Own,
      {fmt::format("backend.allowance={}", Allowance.count() / 1e3), "backend.minimum_rate=1000"});
  // Twice the rate, so that it takes three times the allowance and well within what it earns.
  constexpr std::size_t Size = 3000, Piece = 250;
  RawConnection upload(server);
  upload.Send(
      fmt::format("PUT /quorvel-avatars/a/avatar.jpg HTTP/1.1\r\nHost: localhost\r\n"
                  "Content-Length: {}\r\n\r\n",
                  Size));
  for (std::size_t sent = 0; sent < Size; sent += Piece) {
    std::this_thread::sleep_for(125ms);
    ASSERT_TRUE(upload.Send(std::string(Piece, 'x')));
  }
  // It is unsigned, so the backend refuses it; but it has read all of it to say so.
  EXPECT_THAT(upload.ReadToEnd(1s).value_or(""), testing::StartsWith("HTTP/1.1 403"));
}

}  // namespace
}  // namespace test

/*
 * Sends real requests to servers on the loopback interface and checks both what the server
 * received and what the caller gets back. Fetch waits for an answer, while FailureOf waits for a
 * NetworkError and keeps its two flags; tests that need progress or Abort hold the Transfer
 * themselves. A server is given either a list of replies or a function that answers each request.
 */
#include "platform/net/http.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "tests/support/loopback_server.h"

namespace net {
namespace {

using namespace std::literals;
using test::LoopbackServer;
using test::Received;
using test::Reply;
using testing::HasSubstr;
using testing::SizeIs;

Response Fetch(Request request) { return Send(std::move(request)).GetTask().Get(); }

// The part of a NetworkError that these tests compare. Whether a request was sent matters to a
// caller who wonders if it can be repeated.
struct Failure {
  bool wasSent;
  bool timedOut;
};

// A success throws logic_error, so a test cannot pass on flags that were never set. Exceptions of
// other types go through unchanged.
Failure FailureOf(Request request) {
  // Held while its error is read: ThreadSanitizer cannot see that an exception counts its holders.
  const Task<Response> task = Send(std::move(request)).GetTask();
  try {
    task.Get();
  } catch (const NetworkError& error) {
    return {error.wasSent, error.timedOut};
  }
  throw std::logic_error("The request succeeded");
}

// Has no limit of its own: a condition that never holds ends with the test's time-out.
template <class Condition>
void WaitUntil(Condition holds) {
  while (!holds()) std::this_thread::sleep_for(1ms);
}

TEST(Http, CarriesMethodHeadersAndBytesBothWays) {
  // The literal's s suffix keeps the leading zero byte, at which a plain C string would end. The 2
  // MiB that follow are too much for a single small buffer.
  const std::string bytes = "\0\xff\r\n"s + std::string(2 << 20, 'x');
  const LoopbackServer server([](const Received& request) {
    return Reply::Status(201, request.body, {{"X-Seen", request.method + request.Header("x-key")}});
  });
  for (const std::string method : {"POST", "PUT"}) {
    const Response response = Fetch({.method = method,
                                     .url = server.Url("/a%3Ab?c=d"),
                                     .headers = {{"X-Key", "7"}},
                                     .body = ToBytes(bytes)});
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.Header("x-seen"), method + "7");
    // Compared inside EXPECT_TRUE, so that a failure does not print both long texts.
    EXPECT_TRUE(response.Text() == bytes);
  }
  // The escaped colon must arrive as it was written, neither decoded nor escaped again.
  EXPECT_EQ(server.Requests().back().target, "/a%3Ab?c=d");
  EXPECT_EQ(Fetch({.method = "POST", .url = server.Url()}).Text(), "");
}

TEST(Http, SendsFormPartsInOrder) {
  const LoopbackServer server({Reply::Ok("")});
  Fetch({.method = "POST",
         .url = server.Url(),
         .form = {{"tags", ToBytes("a,b")}, {"file", ToBytes("GIF\0!"sv), "x.gif", "image/gif"}}});

  const Received request = server.Requests().at(0);
  const std::string type = request.Header("Content-Type");
  ASSERT_THAT(type, testing::StartsWith("multipart/form-data; boundary="));
  // Each part begins with two dashes and the boundary from the header; the last line has two more
  // dashes at its end.
  const std::string boundary = "--" + type.substr(type.find('=') + 1);
  EXPECT_EQ(request.body,
            boundary + "\r\nContent-Disposition: form-data; name=\"tags\"\r\n\r\na,b\r\n" +
                boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x.gif\"" +
                "\r\nContent-Type: image/gif\r\n\r\nGIF\0!\r\n"s + boundary + "--\r\n");
}

TEST(Http, AnErrorStatusIsAnAnswerThatReportsAnError) {
  const LoopbackServer server({Reply::Status(404, "gone")});
  const Transfer transfer = Send({.url = server.Url()});
  // The body of an error answer still reaches the caller, and Get does not throw.
  EXPECT_EQ(transfer.GetTask().Get().Text(), "gone");
  EXPECT_EQ(transfer.Error(), "HTTP status 404");
}

TEST(Http, FollowsRedirectsOnlyToTheWeb) {
  // The start page leads to /end, and /file leads to a local file, which must not be followed.
  const LoopbackServer server([](const Received& request) {
    if (request.target == "/end") return Reply::Ok("here");
    const std::string to = request.target == "/file" ? "file:///etc/passwd" : "/end";
    return Reply::Status(302, "moved", {{"Location", to}});
  });
  const Response followed = Fetch({.url = server.Url()});
  EXPECT_EQ(followed.Text(), "here");
  // The headers are those of the final answer, with none left over from the redirect.
  EXPECT_FALSE(followed.Header("Location"));
  EXPECT_EQ(Fetch({.url = server.Url(), .followRedirects = false}).status, 302);
  EXPECT_THROW(Fetch({.url = server.Url("/file")}), NetworkError);
}

TEST(Http, TellsWhatNeverLeft) {
  const LoopbackServer stopped;
  const LoopbackServer running({Reply::Ok("")});
  // Each of these fails before anything is sent: no server answers, the scheme is not for the web,
  // and the header value contains a line break that would start a header of its own.
  EXPECT_FALSE(FailureOf({.url = stopped.Url()}).wasSent);
  EXPECT_FALSE(FailureOf({.url = "file:///etc/passwd"}).wasSent);
  EXPECT_FALSE(FailureOf({.url = running.Url(), .headers = {{"A", "b\r\nC: d"}}}).wasSent);
}

TEST(Http, AnIncompleteAnswerIsAFailure) {
  const auto close = Reply::Then::Close;
  // In turn: no answer, an answer that is not HTTP, 3 bytes of a promised 9, and 101 bytes where
  // 100 are allowed. The request had left each time.
  for (const Reply& reply : {Reply::Drop(), Reply{"\x01rubbish\r\n\r\n", close},
                             Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ncut", close},
                             Reply::Ok(std::string(101, 'x'))}) {
    const LoopbackServer server({reply});
    const Failure error = FailureOf({.url = server.Url(), .maxResponseSize = 100});
    EXPECT_TRUE(error.wasSent && !error.timedOut) << reply.bytes;
  }
}

TEST(Http, NeverRepeatsAPostOnAConnectionThatClosed) {
  // The first request leaves a connection that can be used again, and the POST is then dropped.
  // The third reply is there for a repeat, so a count of two shows that none was made.
  const LoopbackServer server({Reply::Ok(""), Reply::Drop(), Reply::Ok("")});
  Fetch({.url = server.Url()});
  EXPECT_TRUE(FailureOf({.method = "POST", .url = server.Url(), .body = ToBytes("+1")}).wasSent);
  EXPECT_THAT(server.Requests(), SizeIs(2));
}

TEST(Http, TimesOutEvenWhileWaitingForAConnection) {
  const LoopbackServer server({Reply::Hang()});
  // These hold the available connections for an hour. The next request has to queue, and its
  // time-out must run even so, with nothing sent.
  for (int i = 0; i < 40; ++i) Send({.url = server.Url(), .timeout = 1h});
  const Failure error = FailureOf({.url = server.Url(), .timeout = 50ms});
  EXPECT_TRUE(error.timedOut);
  EXPECT_FALSE(error.wasSent);
}

TEST(Http, ReportsProgressAndCanBeAborted) {
  // Four of the eight promised bytes arrive and the connection stays open, so the download rests
  // at 0.5.
  const LoopbackServer server({Reply{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nhalf"}});
  const Transfer transfer = Send({.method = "PUT", .url = server.Url(), .body = ToBytes("up")});
  WaitUntil([&] { return transfer.DownloadProgress() == 0.5f && transfer.UploadProgress() == 1; });
  EXPECT_FALSE(transfer.Error());

  transfer.Abort();
  // Aborting cancels the task, while the reason can still be read from the transfer.
  EXPECT_TRUE(transfer.GetTask().IsCancelled());
  EXPECT_THAT(transfer.Error().value(), HasSubstr("aborted"));
}

TEST(Http, LoopbackBypassesTheProxy) {
  const LoopbackServer proxy({Reply::Ok("proxy")});
  const LoopbackServer server({Reply::Ok("direct")});
  // The proxy is set and the exceptions do not name the loopback, so going direct has to be the
  // client's own rule. Both variables stay set for later tests in this process.
  setenv("http_proxy", proxy.Url().c_str(), 1);
  setenv("no_proxy", "nowhere.invalid", 1);
  EXPECT_EQ(Fetch({.url = server.Url()}).Text(), "direct");
  // Names under .invalid never resolve, so this answer can only have come through the proxy.
  EXPECT_EQ(Fetch({.url = "http://elsewhere.invalid/"}).Text(), "proxy");
}

TEST(Http, ManyThreadsSendAndAbortAtOnce) {
  const LoopbackServer server([](const Received& request) { return Reply::Ok(request.target); });
  constexpr int ThreadCount = 8;
  // Declared after the server, so the threads are joined before the server they refer to is
  // destroyed.
  std::vector<std::jthread> threads;
  threads.reserve(ThreadCount);
  for (int thread = 0; thread < ThreadCount; ++thread) {
    threads.emplace_back([&server, thread] {
      for (int i = 0; i < 40; ++i) {
        // With i below 40, a step of 100 per thread makes each path unique, and an answer given to
        // the wrong request would show.
        const std::string path = "/" + std::to_string(thread * 100 + i);
        const Transfer unwanted = Send({.url = server.Url()});
        EXPECT_EQ(Fetch({.url = server.Url(path)}).Text(), path);
        unwanted.Abort();
      }
    });
  }
}

TEST(Http, ExitCancelsWhatIsUnderWay) {
  const auto exitWhileWaiting = [] {
    // Static, so that it outlives this function while exit runs, and so that the lambda below can
    // use it without a capture.
    static const LoopbackServer server({Reply::Hang()});
    Send({.url = server.Url()}).GetTask().WhenDone([](const Task<Response>& task) {
      // A request made while the process is exiting must come back cancelled at once, not wait for
      // an answer.
      const bool lateOneToo = Send({.url = "http://localhost/"}).GetTask().IsCancelled();
      if (task.IsCancelled() && lateOneToo) std::fputs("cancelled", stderr);
    });
    WaitUntil([] { return !server.Requests().empty(); });
    std::exit(0);
  };
  // Runs the child as a fresh start of the test program, since a plain fork would carry over only
  // the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWhileWaiting(), testing::ExitedWithCode(0), "cancelled");
}

}  // namespace
}  // namespace net

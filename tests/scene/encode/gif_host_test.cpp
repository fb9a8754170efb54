/*
 * Uploads small GIF files to a server on this machine and checks both the request it receives and
 * the answer the caller gets. The fixture points the settings at the server, and Upload() steps
 * frames until the callback has run. FormOf() then takes the recorded request apart. The cases
 * range from a full form, through replies that are broken or refused, to uploads that must not be
 * sent.
 */
#include "scene/encode/gif_host.h"

#include <chrono>

#include <gmock/gmock.h>

#include "core/checksum.h"
#include "platform/base/files.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"

namespace {

using namespace std::literals;
using test::LoopbackServer;
using test::Reply;
using testing::HasSubstr;
using testing::Not;

// The exclamation mark has to be escaped as %21 in an address but stays as it is in a form field,
// so the two uses can be told apart.
constexpr char Key[] = "k3yOfTheHost!";

// Counts the calls as well as keeping the last values, so that a callback that runs twice is
// noticed.
struct Answer {
  int calls = 0;
  std::optional<std::string> url;
  std::optional<std::string> error;
};

class GifHost : public test::CoreFixture {
 protected:
  GifHost() {
    ReplaceFile(gif, AsBytes("GIF89a"));
    Point(server);
  }

  // Sets all three settings, so it also restores any that a test has changed.
  void Point(const LoopbackServer& at) {
    host::CurrentSettings().Set("gif_host.upload_url", at.Url());
    host::CurrentSettings().Set("gif_host.media_url", "https://media.example.org");
    host::CurrentSettings().Set("gif_host.key", Key);
  }

  /// Uploads and steps frames until the answer has come, and a few more to catch a second one.
  Answer Upload(const std::string& tags = "quorvel,cats", const Path& file = {}) {
    Answer answer;
    VelvaneGiphy::UploadGif(file.empty() ? gif : file, tags,
                            [&](const auto& url, const auto& error) {
                              ++answer.calls;
                              answer.url = url;
                              answer.error = error;
                            });
    // The limit is in real time, as the reply comes over a real connection. If it passes, calls
    // stays 0 and the test fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answer.calls == 0 && std::chrono::steady_clock::now() < deadline) {
      StepFrames();
      std::this_thread::sleep_for(1ms);
    }
    StepFrames(3);
    return answer;
  }

  /// The parts of the form as name=value, in order; a file part shows its file name.
  static std::vector<std::string> FormOf(const test::Received& request) {
    std::vector<std::string> parts;
    // The boundary follows "multipart/form-data; boundary=", which is 30 characters long, and the
    // body puts two dashes before it.
    const std::string boundary = "--" + request.Header("Content-Type").substr(30);
    for (std::size_t at = request.body.find(boundary); at != std::string::npos;) {
      const std::size_t next = request.body.find(boundary, at + boundary.size());
      // The closing delimiter has no other after it, which ends the walk.
      if (next == std::string::npos) break;
      // Skips the line break after the delimiter and leaves out the one before the next, two
      // characters each, hence 2 and 4.
      const std::string part =
          request.body.substr(at + boundary.size() + 2, next - at - boundary.size() - 4);
      // The field's name comes before any filename, so the first match is the right one although
      // "filename" contains the same text.
      const std::size_t name = part.find("name=\"") + 6;
      const std::size_t value = part.find("\r\n\r\n") + 4;
      const std::size_t file = part.find("filename=\"");
      parts.push_back(part.substr(name, part.find('"', name) - name) + "=" +
                      (file == std::string::npos
                           ? part.substr(value)
                           : part.substr(file + 10, part.find('"', file + 10) - file - 10)));
      at = next;
    }
    return parts;
  }

  test::LogCapture log;
  LoopbackServer server{{Reply::Ok(R"({"data":{"id":"Ab12"},"meta":{"status":200,"msg":"OK"}})")}};
  Path gif = profile.Root() / "cache/quorvel.gif";
};

TEST_F(GifHost, UploadsTheFormAndAnswersWithTheMediaAddress) {
  const Answer answer = Upload();
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.url, "https://media.example.org/media/Ab12/giphy.gif");
  // The error carries the server's message even on success, so it is the address that tells
  // whether an upload worked.
  EXPECT_EQ(answer.error, "OK");

  const test::Received request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/v1/gifs?api_key=k3yOfTheHost%21");
  // The upload is named after the checksum of its content, not after the file on disk.
  const std::string name = QV::Storage::ChecksumBytes(AsBytes("GIF89a")) + ".gif";
  // An ordinary field named "file" with the value "file" comes before the part that holds the GIF
  // itself.
  EXPECT_THAT(FormOf(request),
              testing::ElementsAre("api_key=k3yOfTheHost!", "username=quorvel", "tags=quorvel,cats",
                                   "file=file", "file=" + name));
  EXPECT_THAT(request.body, HasSubstr("Content-Type: application/octet-stream\r\n\r\nGIF89a"));
  for (const std::string& line : log.All()) EXPECT_THAT(line, Not(HasSubstr(Key)));
}

TEST_F(GifHost, WithoutTheBackupSchemeOrTagsTheFormCarriesLess) {
  // Without the backup scheme the key is no longer repeated in the address and travels in the form
  // alone.
  Tuner::Data.GiphyBackupScheme = false;
  ReplaceFile(gif, Bytes{});
  EXPECT_TRUE(Upload("").url);

  const test::Received request = server.Requests().at(0);
  EXPECT_EQ(request.target, "/v1/gifs");
  EXPECT_THAT(FormOf(request), testing::ElementsAre("api_key=k3yOfTheHost!", "username=quorvel",
                                                    "file=file", "file=.gif"));
}

TEST_F(GifHost, EveryFailedUploadAnswersOnceWithoutAnAddress) {
  struct Case {
    Reply reply;
    // Set where the reply holds a message, either as msg within meta or as a message at the top
    // level; otherwise empty.
    std::optional<std::string> error;
  };
  // clang-format off
  const Case cases[] = {
      {Reply::Ok(R"({"data":{"id":""},"meta":{"status":400,"msg":"Bad file"}})"), "Bad file"},
      {Reply::Status(401, R"({"message":"No key"})"),                          "No key"},
      {Reply::Ok(R"({"other":1})"),                                             std::nullopt},
      {Reply::Ok(R"({"data":{"id":7}})"),                                       std::nullopt},
      {Reply::Ok(R"({"data":)"),                                                std::nullopt},
      {Reply::Status(502, "<html>Bad gateway</html>"),                          std::nullopt},
      {Reply::Ok(""),                                                           std::nullopt},
      {Reply::Drop(),                                                           std::nullopt},
      {{"HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\n{\"da", Reply::Then::Close}, std::nullopt},
  };
  // clang-format on
  for (const auto& [reply, error] : cases) {
    // A server for each reply, to which the settings are pointed anew.
    const LoopbackServer failing({reply});
    Point(failing);
    const Answer answer = Upload();
    EXPECT_EQ(answer.calls, 1) << reply.bytes;
    EXPECT_EQ(answer.url, std::nullopt) << reply.bytes;
    EXPECT_EQ(answer.error, error) << reply.bytes;
  }
  for (const std::string& line : log.All()) EXPECT_THAT(line, Not(HasSubstr(Key)));
}

TEST_F(GifHost, NothingIsSentWithoutAFileOrASetting) {
  // The callback runs even when the upload is given up before anything is sent.
  EXPECT_EQ(Upload("", profile.Root() / "missing.gif").calls, 1);
  host::CurrentSettings().Set("gif_host.key", "");
  EXPECT_EQ(Upload().calls, 1);
  // Brings the key back, so that the next upload differs in its address alone.
  Point(server);
  host::CurrentSettings().Set("gif_host.upload_url", "http://upload.example.org");
  EXPECT_EQ(Upload().calls, 1);
  // The first two uploads were pointed at this server, and neither reached it.
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace

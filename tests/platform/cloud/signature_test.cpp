/*
 * Checks request signing from both ends. The canonical text must come out the same however a
 * request was spelled, and what Sign puts into the headers must parse back to the same time, key
 * id and scope. The parsers return an empty optional for malformed input.
 */
#include "platform/cloud/signature.h"

#include <gmock/gmock.h>

#include "platform/base/text.h"

namespace cloud {
namespace {

using namespace std::chrono;

TEST(Signature, TheCanonicalFormDoesNotDependOnHowARequestWasWritten) {
  const SignedParts parts{.method = "GET",
                          .path = "/a/./b%3A//c",
                          .query = "b=2&a-b=%7e&a=x+y&a=%2f&flag",
                          .headers = {{"X-B", "  two   words "}, {"Host", "h"}, {"x-b", "again"}},
                          .payloadHash = "hash"};
  // The dot and the empty segment go, and the path is encoded once more, so %3A becomes %253A.
  // Query pairs are sorted by name and then value: sorting the joined text would put a-b= before
  // a=, because '-' comes before '='. Repeated headers are joined in the order given.
  EXPECT_EQ(CanonicalRequest(parts, "lambda"),
            "GET\n/a/b%253A/c\na=%2F&a=x%20y&a-b=~&b=2&flag=\n"
            "host:h\nx-b:two words,again\n\nhost;x-b\nhash");
  // For s3 the path stays as written, since dots and empty segments can be part of an object's
  // key.
  EXPECT_EQ(Split(CanonicalRequest(parts, "s3"), '\n')[1], parts.path);
}

TEST(Signature, AServerCanReadWhatAClientWrote) {
  const sys_seconds time = sys_days(2024y / February / 29) + 23h + 5min + 9s;
  net::Request request{.url = "https://example.org/"};
  Sign(request, {"id", "secret"}, {time, "region", "service"});

  EXPECT_EQ(ParseSigningTime(*net::FindHeader(request.headers, "X-Amz-Date")), time);
  const auto read = ParseAuthorization(*net::FindHeader(request.headers, "Authorization")).value();
  EXPECT_EQ(std::tie(read.accessKeyId, read.date, read.region, read.service),
            std::tuple("id", "20240229", "region", "service"));
  EXPECT_THAT(read.signedHeaders,
              testing::ElementsAre("host", "x-amz-content-sha256", "x-amz-date"));
}

TEST(Signature, MalformedTimesAndHeadersAreRefused) {
  // In turn: nothing at all, 29 February in a common year, hour 24, no T, a date with dashes, and
  // a trailing character.
  for (const char* time : {"", "20230229T000000Z", "20240101T240000Z", "20240101 000000Z",
                           "2024-1-1T000000Z", "20240101T000000Z0"}) {
    EXPECT_FALSE(ParseSigningTime(time)) << time;
  }
  const std::string start = "AWS4-HMAC-SHA256 Credential=id/20240101/r/s/aws4_request";
  EXPECT_TRUE(ParseAuthorization(start + ",SignedHeaders=host,Signature=1"));
  // Refused are another scheme, missing fields, a scope with one part too many, and a field given
  // twice.
  for (const std::string& header :
       {std::string("Bearer x"), start, start + "/x, SignedHeaders=host, Signature=1",
        start + ", SignedHeaders=host, Signature=1, Signature=2"}) {
    EXPECT_FALSE(ParseAuthorization(header)) << header;
  }
}

}  // namespace
}  // namespace cloud

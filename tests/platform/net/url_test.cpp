/*
 * Feeds literal texts to the URL parser, to the two predicates and to the percent and query
 * codecs, and compares what comes back. The tests share no state.
 */
#include "platform/net/url.h"

#include <gmock/gmock.h>

namespace net {
namespace {

TEST(Url, IsTakenApart) {
  const auto url = ParseUrl("HTTPS://Example.org:8443/a%3Ab/c?x=1&y=/#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->Authority(), "example.org:8443");
  EXPECT_EQ(url->path, "/a%3Ab/c");
  EXPECT_EQ(url->query, "x=1&y=/");

  // The port that the scheme implies, 443 for https, is dropped from the authority, while 81 stays
  // for http. An absent path becomes a slash.
  EXPECT_EQ(ParseUrl("https://example.org:443")->Authority(), "example.org");
  EXPECT_EQ(ParseUrl("http://[::1]:81?q")->Authority(), "[::1]:81");
  EXPECT_EQ(ParseUrl("http://[::1]?q")->path, "/");
}

TEST(Url, OtherSchemesAndTricksAreRefused) {
  for (const char* text :
       {"", "example.org", "file:///etc/passwd", "javascript:alert(1)", "http:/example.org",
        "http://", "http://:80", "http://a:0", "http://a:65536", "http://a:b", "http://[zz]/",
        "http://localhost@example.org/", "http://localhost\\.example.org/", "http://a/b c",
        "http://a/\r\nHost: b", " http://a/"}) {
    EXPECT_FALSE(IsHttpUrl(text)) << text;
  }
}

TEST(Url, SecretsTravelOnlyOverTlsOrLoopback) {
  for (const char* text : {"https://example.org", "http://localhost:1", "http://127.0.0.1/",
                           "http://127.9.8.7", "http://[::1]:5/x"}) {
    EXPECT_TRUE(IsConfidentialUrl(text)) << text;
  }
  // The host has to match as a whole: 127.0.0.1.example.org merely begins like a loopback address,
  // and in the last text the host ends at the hash, which leaves localhost in the fragment.
  for (const char* text : {"http://example.org", "http://127.0.0.1.example.org", "http://10.0.0.1",
                           "http://localhost.example.org", "http://example.org#@localhost"}) {
    EXPECT_FALSE(IsConfidentialUrl(text)) << text;
  }
}

TEST(Url, EncodingsGoThereAndBack) {
  EXPECT_EQ(PercentEncodePath("us-east-1:a/é b+%2F~.jpg"), "us-east-1%3Aa/%C3%A9%20b%2B%252F~.jpg");
  // A plus stays a plus here, whereas ParseQuery below reads it as a space. Decoding runs once, so
  // %252F gives %2F and not a slash.
  EXPECT_EQ(PercentDecode("%c3%A9+%252F"), "é+%2F");
  for (const char* text : {"%", "a%4", "%4g", "%-1"}) EXPECT_FALSE(PercentDecode(text)) << text;

  const Parameters parameters = {{"a b", "1+1=2&"}, {"empty", ""}};
  EXPECT_EQ(ParseQuery(FormatQuery(parameters)), parameters);
  EXPECT_EQ(ParseQuery("delete&q=a+b"), Parameters({{"delete", ""}, {"q", "a b"}}));
}

}  // namespace
}  // namespace net

/*
 * Tests the stream layer: HTTP reads against local servers, embedded and local files, the parsing
 * of Retry-After and the search for a certificate bundle. Each HTTP test gives a TTestServer a
 * handler that builds the raw reply, reads through ReadStream or LoadBytes, and may then look at
 * the requests the server recorded. Timeouts, embedded files and environment variables belong to
 * the whole process, so the tests that change timeouts or SSL_CERT_FILE put them back.
 */
#include "platform/Stream.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

using test::HttpResponse;
using test::TTestServer;

TEST(HttpStream, SendsAMinimalHttp10RequestAndReadsTheBody) {
  TTestServer server([](const std::string&) { return HttpResponse(200, "first line\r\nsecond"); });
  auto stream = ReadStream("http::" + server.HostPort() + "/api/appdetails?appids=620");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->ReadLine(), "first line");
  // The last line has no line end and is still returned whole.
  EXPECT_EQ(stream->ReadLine(), "second");
  EXPECT_TRUE(stream->Eof());
  ASSERT_EQ(server.Requests().size(), 1u);
  // The whole request is compared, so any added header fails the test. Host carries the port as
  // well.
  EXPECT_EQ(server.Requests()[0],
            "GET /api/appdetails?appids=620 HTTP/1.0\r\nHost: " + server.HostPort() + "\r\n\r\n");
}

TEST(HttpStream, AnyStatusIsAcceptedAndNoRedirectFollowed) {
  TTestServer server([](const std::string& request) {
    if (test::RequestTarget(request) == "/moved") return HttpResponse(302, "moved body", "Location: /elsewhere\r\n");
    return HttpResponse(404, "not found body");
  });
  EXPECT_EQ(ReadStream("http::" + server.HostPort() + "/missing")->ReadAll(), "not found body");
  EXPECT_EQ(ReadStream("http::" + server.HostPort() + "/moved")->ReadAll(), "moved body");
  EXPECT_EQ(server.Requests().size(), 2u) << "the redirect was not followed";
}

TEST(HttpStream, BodyEndsWhenTheServerCloses) {
  // Without a Content-Length the closing of the connection is the only sign that the body is
  // complete.
  TTestServer server([](const std::string&) { return std::string("HTTP/1.0 200 OK\r\n\r\nno length given"); });
  const std::string body = "no length given";
  EXPECT_EQ(LoadBytes("http::" + server.HostPort() + "/"), std::vector<char>(body.begin(), body.end()));
}

TEST(HttpStream, UnreachableOrSilentServersGiveNoStream) {
  EXPECT_FALSE(ReadStream("http::127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x")) << "connection refused";
  // A handler that returns nullopt sends no reply, so the client connects and then waits.
  TTestServer silent([](const std::string&) { return std::nullopt; });
  // Short limits keep the wait for the silent server brief. They hold for later tests too, hence
  // the second call below.
  SetHttpTimeouts(1, 1);
  EXPECT_FALSE(ReadStream("http::" + silent.HostPort() + "/slow")) << "the transfer timed out";
  SetHttpTimeouts(10, 30);
}

TEST(Streams, EmbeddedFilesAndLocalFiles) {
  // Static, so the bytes stay valid after the test has ended, as does the name registered for
  // them.
  static const uint8_t bytes[] = {'a', '\n', 'b'};
  RegisterEmbedded("test/file.txt", bytes);
  auto stream = ReadStream("incbin::test/file.txt");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->ReadLine(), "a");
  // ReadAll continues where ReadLine stopped and returns only the rest.
  EXPECT_EQ(stream->ReadAll(), "b");
  EXPECT_FALSE(ReadStream("incbin::test/missing.txt"));
  EXPECT_FALSE(ReadStream(""));
  const std::string file = ::testing::TempDir() + "lines.txt";
  // The byte E9 alone is not valid UTF-8, so it shows that text is written byte for byte, without
  // conversion.
  const std::vector<std::string> lines = {"@ECHO off", "x\xE9"};
  ASSERT_TRUE(WriteLines(file, lines));
  EXPECT_EQ(ReadStream(file)->ReadAll(), "@ECHO off\r\nx\xE9\r\n");
}

// Retry-After in both of its forms, and what a careless store sends.
TEST(HttpStream, RetryAfterIsReadInSecondsOrAsADate) {
  // 2015-10-21 07:28:00 UTC
  constexpr int64_t At = 1445412480;
  // Fractions round up, so 0.5 gives 1. A date gives its distance from Now, 30 for At - 30, and 0
  // once it has passed. Large values stop at 86400, one day, and -1 means the value could not be
  // read.
  const struct {
    const char* Value;
    int64_t Now;
    long Seconds;
  } cases[] = {
      {" 120\r\n", 0, 120},
      {"0", 0, 0},
      {"0.5", 0, 1},
      {"2.0", 0, 2},
      {"Wed, 21 Oct 2015 07:28:00 GMT\r\n", At - 30, 30},
      {"Wed, 21 Oct 2015 07:28:00 GMT", At + 30, 0},
      {"99999999999", 0, 86400},
      {"soon", 0, -1},
      {"-5", 0, -1},
      {"1.x", 0, -1},
      {"", 0, -1},
      {"Wed, 21 Oct 2015 07:28:00 CET", At - 30, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRetryAfter(c.Value, c.Now), c.Seconds) << "'" << c.Value << "'";
}

// The certificate bundle: the first of the usual places that is a file this
// process can read; a folder or a missing path is passed over. SSL_CERT_FILE
// names one before them.
TEST(CaCertificates, TheFirstReadableBundleIsTakenAndSslCertFileComesFirst) {
  const test::TTempDir root;
  const std::string bundle = root.Write("pki/ca-bundle.crt", "-----BEGIN CERTIFICATE-----\n");
  const std::string folder = root.MakeDir("ssl/certs");
  const std::string missing = root / "nowhere/ca-certificates.crt";
  const std::string later = root.Write("later.crt", "-----BEGIN CERTIFICATE-----\n");
  // The order is the point: two unusable places come first, and the readable later.crt must lose
  // to the bundle before it.
  const std::string_view places[] = {missing, folder, bundle, later};
  EXPECT_EQ(FirstReadableFile(places), bundle);
  const std::string_view none[] = {missing, folder, ""};
  EXPECT_EQ(FirstReadableFile(none), "");
#ifndef _WIN32
  const char* saved = std::getenv("SSL_CERT_FILE");
  // Copied at once, because setenv may invalidate the text that getenv points to.
  const std::string savedValue = saved ? saved : "";
  setenv("SSL_CERT_FILE", bundle.c_str(), 1);
  const TCaCertificates named = FindCaCertificates();
  EXPECT_TRUE(named.Found);
  EXPECT_EQ(named.Where, bundle);
  setenv("SSL_CERT_FILE", missing.c_str(), 1);
  // Only the missing path is ruled out, since what is found instead depends on the machine.
  EXPECT_NE(FindCaCertificates().Where, missing) << "a named bundle that is not there is passed over";
  // A variable that was not set is removed again, not left behind as an empty one.
  if (saved) setenv("SSL_CERT_FILE", savedValue.c_str(), 1);
  else unsetenv("SSL_CERT_FILE");
#endif
}

} // namespace
} // namespace vorlamix

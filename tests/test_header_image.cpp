/*
 * Tests the way from the store's JSON answer to a decoded header picture. A table of raw answers
 * exercises HeaderImageAddress alone; the rest run GetHeaderImage against a local server. There,
 * SetUp points the shared StoreBase at the server, a test puts its answer into Answers, and Fetch
 * makes the call, captures what it prints and decodes the result. StoreBase outlives a single
 * test, so whatever calls Fetch has to set it first.
 */
#include "games/SteamApp.h"
#include "platform/Image.h"
#include "tests/support/Decoded.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <map>

namespace vorlamix {
namespace {

using test::HttpResponse;

const std::string Images = VX_FIXTURES "/images/";
const std::string Wait = "Bild wird runtergeladen, bitte warten..\r\n";
const std::string Done = "Bild wurde erfolgreich runtergeladen\r\n";

// The app's own "data" -> "header_image" on the answer's first line, its
// query cut off, however the store spaces its JSON; anything else gives no
// address.
TEST(HeaderImageAddress, IsTheAppsHeaderImageInStreamForm) {
  struct TCase { std::string answer, expected; };
  const TCase cases[] = {
      {R"({"620":{"success":true,"data":{"header_image":"http:\/\/h\/a.jpg?t=1","x":1}}})", "http::h/a.jpg"},
      {R"({"620": {"success": true, "data": {"header_image": "https:\/\/cdn.example\/apps\/620\/header.jpg?t=1745363004"}}})",
       "https::cdn.example/apps/620/header.jpg"},
      {"{ \"620\" : { \"data\" : { \"header_image\" : \"https://h/b.jpg\" } } }\r\n", "https::h/b.jpg"},
      {"{\n  \"620\" : {\n    \"data\" : {\n      \"header_image\" : \"https://h/b.jpg\"\n    }\n  }\n}\n", ""}, // "{" alone
      {R"({"620":{"success":true,"data":{"header_image":"http:\/\/h\/a.jpg"}}})", "http::h/a.jpg"}, // no query
      {R"({"620":{"success":false,"data":{"header_image":"http:\/\/h\/a.jpg"}}})", ""},
      {R"({"621":{"success":true,"data":{"header_image":"http:\/\/h\/a.jpg"}}})", ""}, // another app's
      {R"({"620":{"success":true,"data":{"header_image":"?x"}}})", ""},               // only a query
      {R"({"620":{"success":true,"data":{"header_image":"\/etc\/passwd"}}})", ""},    // no web address
      {R"({"620":{"success":true,"data":{"header_image":7}}})", ""},
      {R"({"header_image":"http:\/\/h\/a.jpg?t=1"})", ""},
      // What follows the first line is no part of the answer.
      {R"({"620":{"success":true,"data":{"header_image":"http:\/\/h\/a.jpg?t=1"}}})" "\n{\"second\":\"line ignored\"}",
       "http::h/a.jpg"},
      {std::string(R"({"620":{"data":{"header_image":"http:\/\/h\/a.jpg"}}})" "\0trailing", 62), "http::h/a.jpg"},
      {"\n" R"({"620":{"data":{"header_image":"http:\/\/h\/a.jpg"}}})", ""}, // an empty first line
      {"", ""},
      {std::string(100000, '['), ""},
  };
  // The message is cut to 120 characters so that a failure of the 100000-bracket case does not
  // flood the log.
  for (const TCase& c : cases) EXPECT_EQ(HeaderImageAddress(c.answer, 620), c.expected) << c.answer.substr(0, 120);
}

// A store on 127.0.0.1 that answers appdetails with a line naming an image on
// itself, and serves the image fixtures under /img/.
class HeaderImageTest : public ::testing::Test {
protected:
  void SetUp() override { StoreBase = "http::" + Store.HostPort(); }

  std::string ImageAddress(const std::string& file) const {
    // Each "\\/" in the source is the two characters \/ in the answer, the escaped slash of JSON.
    // The query is added so that the tests also cover its removal.
    return "http:\\/\\/" + Store.HostPort() + "\\/img\\/" + file + "?t=1";
  }

  // The store's answer for an app whose data names `address`.
  static std::string Answer(const std::string& id, const std::string& address) {
    // The address goes in unchanged, so the caller must already have escaped it for JSON.
    return R"({")" + id + R"(":{"success":true,"data":{"header_image":")" + address + R"("}}})";
  }

  // Declared before Store, so it is built earlier and destroyed later than the server whose
  // handler reads it.
  std::map<std::string, std::string> Answers; // app id -> the answer
  test::TTestServer Store{[this](const std::string& request) -> std::optional<std::string> {
    const std::string target = test::RequestTarget(request);
    const std::string api = "/api/appdetails?appids=";
    // An id without an entry gets status 200 and an empty body, since operator[] creates an empty
    // string for it.
    if (target.starts_with(api)) return HttpResponse(200, Answers[target.substr(api.size())]);
    if (target.starts_with("/img/")) {
      // The 5 is the length of "/img/", so /img/black_left.jpg reads black_left.jpg. A fixture
      // that reads as empty is answered with an HTML page, which stands for a store's error page.
      const auto bytes = test::ReadWholeFile(Images + target.substr(5));
      return bytes.empty() ? HttpResponse(404, "<html>Not Found</html>") : HttpResponse(200, bytes);
    }
    return HttpResponse(404, "");
  }};
};

// Only the output of GetHeaderImage is captured; decoding starts after the capture has ended. The
// text is handed back even when there is no picture, so failures can be checked by what they
// print.
std::shared_ptr<TImage> Fetch(TAppId appId, std::string& printed) {
  testing::internal::CaptureStdout();
  auto banner = GetHeaderImage(appId);
  printed = testing::internal::GetCapturedStdout();
  return test::Decoded(banner);
}

TEST_F(HeaderImageTest, JpegIsFetchedDecodedAndMasked) {
  Answers["620"] = Answer("620", ImageAddress("black_left.jpg"));
  std::string printed;
  const auto image = Fetch(620, printed);
  ASSERT_TRUE(image);
  EXPECT_EQ(printed, Wait + Done);
  // Pixels hold four bytes each, so index 3 is the alpha of the top left one.
  EXPECT_EQ(image->Pixels()[3], 0) << "pure black is transparent";
  const auto requests = Store.Requests();
  // Stops the test here if a request is missing, as the next lines index both.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(test::RequestTarget(requests[0]), "/api/appdetails?appids=620");
  EXPECT_EQ(test::RequestTarget(requests[1]), "/img/black_left.jpg") << "the query is cut off";
}

// The store's answer read as far as its first line: a line after it changes
// nothing.
TEST_F(HeaderImageTest, ALineAfterTheAnswerIsNotRead) {
  Answers["620"] = Answer("620", ImageAddress("black_left.jpg")) + "\n{\"second\":\"line ignored\"}";
  std::string printed;
  EXPECT_TRUE(Fetch(620, printed));
  EXPECT_EQ(printed, Wait + Done);
}

TEST_F(HeaderImageTest, PngWithAlphaKeepsIt) {
  Answers["7"] = Answer("7", ImageAddress("alpha_kept.png"));
  std::string printed;
  const auto image = Fetch(7, printed);
  ASSERT_TRUE(image);
  // The first pixel of this fixture is opaque black, so masking would have turned this 255 into 0.
  EXPECT_EQ(image->Pixels()[3], 255);
}

TEST_F(HeaderImageTest, ErrorPageIsDownloadedButGivesNoImage) {
  Answers["8"] = Answer("8", ImageAddress("missing.jpg"));
  std::string printed;
  EXPECT_FALSE(Fetch(8, printed));
  // The download counts as done because a body arrived; that it is no picture shows only on
  // decoding.
  EXPECT_EQ(printed, Wait + Done);
}

TEST_F(HeaderImageTest, FailuresPrintTheFailureLineWithTheAppId) {
  const test::TTempDir dir;
  // A real picture that would decode, so getting none shows that the address was refused and not
  // that the file was bad.
  const std::string localPng = dir.Write("a.png", test::ReadWholeFile(Images + "alpha_kept.png"));
  struct TCase { const char* why; std::string answer; };
  // The id lies above 2147483647, the largest signed 32-bit value. Printed through a signed type
  // it would read -42, as 4294967254 is 2^32 - 42.
  const TCase cases[] = {
      {"empty answer", ""},
      {"no header_image", R"({"4294967254":{"success":false}})"},
      {"unreachable image host", Answer("4294967254", R"(http:\/\/127.0.0.1:)" + std::to_string(test::ClosedPort()) + R"(\/a.jpg?t=1)")},
      {"a local file that exists", Answer("4294967254", localPng + "?t=1")},
      {"an embedded file", Answer("4294967254", R"(incbin::incbin\/background.png?t=1)")},
  };
  for (const TCase& c : cases) {
    Answers["4294967254"] = c.answer;
    std::string printed;
    EXPECT_FALSE(Fetch(4294967254u, printed)) << c.why;
    EXPECT_EQ(printed, Wait + "Bilddatei konnte nicht runtergeladen werden(4294967254)\r\n") << c.why;
  }
}

TEST(HeaderImage, UnreachableStoreGivesNoImage) {
  // No fixture here, so StoreBase is set by hand; it keeps this value until another test sets it.
  StoreBase = "http::127.0.0.1:" + std::to_string(test::ClosedPort());
  std::string printed;
  EXPECT_FALSE(Fetch(5, printed));
  EXPECT_EQ(printed, Wait + "Bilddatei konnte nicht runtergeladen werden(5)\r\n");
}

} // namespace
} // namespace vorlamix

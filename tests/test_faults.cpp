// A store and image hosts that misbehave in every way met in the field: for
// each, the scan ends within its time limits, nothing local is read, and the
// games after the bad one are still found.
#include "games/HeaderPicture.h"
#include "tests/support/TestSettings.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Stream.h"
#include "tests/support/FakeSteam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vorlamix {
namespace {

using test::HttpResponse;
using test::TTestServer;

// VX_FIXTURES has to be a string literal, since it is joined to "/images/" by literal
// concatenation.
const std::string Images = VX_FIXTURES "/images/";

// Works on its own copy, so one good picture can be spoiled in several ways. Nothing checks the
// range: `at` plus the number of values must stay within the bytes, and the length never changes.
std::string Patched(std::string bytes, size_t at, std::initializer_list<uint8_t> values) {
  for (const uint8_t v : values) bytes[at++] = char(v);
  return bytes;
}

class FaultMatrix : public ::testing::Test {
protected:
  void SetUp() override {
    // StoreBase has to point at the fake store before any scan starts. The limits of 2 seconds
    // keep the cases that hang short; TearDown puts back 10 and 30, which HttpLimits below expects
    // to find as the defaults.
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    StoreSettings = TStoreSettings{};
    StoreBase = Store.Base();
    SteamPath = Root / "Steam";
    for (const int id : {1, 2, 3})
      Root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf", test::Manifest(std::to_string(id), "G"));
    Store.SetDefaultImage(460);
    SetHttpTimeouts(2, 2);
  }
  void TearDown() override { SetHttpTimeouts(10, 30); }

  // Game 2's header picture is answered by `image` (its address is given by
  // `address` when not empty); games 1 and 3 are good.
  std::vector<int> ScanWith(const std::string& address, std::function<std::optional<std::string>()> image = nullptr) {
    // `address` and `image` are captured by value because the store still holds this function
    // after ScanWith has returned. A nullopt leaves the request to the store's usual answer, which
    // is how games 1 and 3 stay good.
    Store.SetOverride([&, address, image](const std::string& target) -> std::optional<std::string> {
      if (target == "/api/appdetails?appids=2" && !address.empty())
        return HttpResponse(200, R"({"2":{"data":{"header_image":")" + address + R"("}}})" "\n");
      if (target.starts_with("/img/2.png") && image) return image();
      return std::nullopt;
    });
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    testing::internal::GetCapturedStdout();
    std::vector<int> ids;
    for (const auto& app : GameList) ids.push_back(app->AppID);
    // Sorted so that the order of the games in the list does not matter to the comparison.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  test::TTempDir Root;
  test::TFakeStore Store;
};

TEST_F(FaultMatrix, EveryFaultCostsOnlyItsOwnGame) {
  const std::string jpeg = test::ReadWholeFile(Images + "black_left.jpg");
  // Finds the JPEG's frame header. After the two marker bytes come two of length and one of
  // precision, so height and width start at sof + 5; the bomb case writes 0x3FFF, 16383, into
  // both.
  const size_t sof = jpeg.find("\xFF\xC0");
  const std::string png = test::ReadWholeFile(Images + "black_left.png");
  std::string garbage(10 << 20, '\0');
  // Noise that is the same on each run: i = 0 gives byte 0, i = 1 gives 2654435761 >> 13 = 324027,
  // whose low byte is 0xBB.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char(i * 2654435761u >> 13);

  // Hosts that misbehave below HTTP.
  TTestServer reset([](const std::string&, int socket) {
    test::SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
    // Lingering for zero seconds makes the close drop the connection with a reset, so the client
    // sees an error after 1000 of the 100000 bytes and not an orderly end.
    const linger abort{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort); // close with a reset
  });
  TTestServer trickle([&](const std::string&, int socket) {
    test::SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    // One byte each 100 ms would go on for 10 seconds, well past the 2 second limit, though the
    // connection is never idle for long. Asking Stopping() lets the server end without sitting out
    // the rest.
    for (int i = 0; i < 100 && !trickle.Stopping(); ++i) {
      if (!test::SendAll(socket, "x")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  TTestServer silent([](const std::string&) { return std::nullopt; });
  // Both this picture and local.png below are good ones, so following the redirect or reading the
  // file would put game 2 in the list and fail the case.
  TTestServer elsewhere([](const std::string&) { return HttpResponse(200, test::SolidPng(460, 1, 2, 3)); });
  const std::string localPicture = Root.Write("local.png", test::SolidPng(460, 4, 5, 6));

  struct TCase {
    const char* Fault;
    std::string Address; // "" keeps the store's own image address
    std::function<std::optional<std::string>()> Image;
  };
  const std::string own = Store.Base().substr(6);
  // A case either gives game 2 another address or keeps the store's own and answers /img/2.png
  // itself. The PNG's width and height are the two big-endian numbers from byte 16, after 8 bytes
  // of signature and 8 of chunk length and name; both become 0x4000, 16384.
  const TCase cases[] = {
      {"refused connection", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/a.png", nullptr},
      {"reset in the middle of a body", "http://" + reset.HostPort() + "/a.png", nullptr},
      {"a slow trickle", "http://" + trickle.HostPort() + "/a.png", nullptr},
      {"a server that never answers", "http://" + silent.HostPort() + "/a.png", nullptr},
      {"10 MB of garbage", "", [&] { return HttpResponse(200, garbage); }},
      {"a huge-dimension PNG", "", [&] { return HttpResponse(200, Patched(png, 16, {0, 0, 0x40, 0, 0, 0, 0x40, 0})); }},
      {"a truncated JPEG", "", [&] { return HttpResponse(200, jpeg.substr(0, jpeg.size() / 2)); }},
      {"a decompression-bomb JPEG", "", [&] { return HttpResponse(200, Patched(jpeg, sof + 5, {0x3F, 0xFF, 0x3F, 0xFF})); }},
      {"429 for the picture", "", [] { return HttpResponse(429, "slow down", "Retry-After: 1\r\n"); }},
      {"a redirect to another address", "", [&] {
         return HttpResponse(302, "", "Location: http://" + elsewhere.HostPort() + "/real.png\r\n");
       }},
      {"an address naming a local file", "file://" + localPicture, nullptr},
      {"a local path", localPicture, nullptr},
  };
  for (const TCase& c : cases) {
    // The whole list is compared, so losing game 1 or 3 fails as surely as gaining game 2.
    EXPECT_EQ(ScanWith(c.Address, c.Image), (std::vector<int>{1, 3})) << c.Fault;
    EXPECT_EQ(ScanFinished.load(), 1) << c.Fault;
  }
  EXPECT_TRUE(elsewhere.Requests().empty()) << "the redirect was not followed";
}

// The store answers, but every picture lives on a host that takes the
// connection and never answers: it is given up like the store would be,
// not waited on once per game.
TEST_F(FaultMatrix, APictureHostThatNeverAnswersIsGivenUp) {
  TTestServer silent([](const std::string&) { return std::nullopt; });
  for (int id = 1; id <= 24; ++id)
    Root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf", test::Manifest(std::to_string(id), "G"));
  // Answers the details of all 24 games and points each at the silent host. The slashes are
  // written as \/, a legal JSON escape, so the address is only right once the reader has undone
  // it.
  Store.SetOverride([&](const std::string& target) -> std::optional<std::string> {
    const std::string api = "/api/appdetails?appids=";
    if (!target.starts_with(api)) return std::nullopt;
    const std::string id = target.substr(api.size());
    return HttpResponse(200, R"({")" + id + R"(":{"success":true,"data":{"header_image":"http:\/\/)" + silent.HostPort() +
                                 R"(\/)" + id + R"(.png"}}})");
  });
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(GameList.empty());
  EXPECT_EQ(ScanFinished.load(), 1);
  // Requests already under way on the other connections when the limit is reached still count,
  // hence the sum and not MaxUnreachable alone.
  EXPECT_LE(silent.Requests().size(), size_t(StoreSettings.MaxUnreachable + StoreSettings.Connections))
      << "asked for every game's picture";
  EXPECT_EQ(Store.RequestCount("/api/appdetails"), 24u) << "the store itself is still asked";
}

TEST(HttpLimits, TheBodyLimitHoldsAcrossChunksAndTheDefaultsAreSet) {
  long connect = 0, transfer = 0;
  GetHttpTimeouts(&connect, &transfer);
  EXPECT_EQ(connect, 10);
  EXPECT_EQ(transfer, 30);
  // 300 KB sent in 1 KB pieces against a limit of 100 KB.
  TTestServer server([](const std::string&, int socket) {
    // The announced length is exact: 300 pieces of 1000 bytes. A failed send means the client has
    // hung up, and the server then stops.
    test::SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n");
    for (int i = 0; i < 300; ++i)
      if (!test::SendAll(socket, std::string(1000, 'b'))) return;
  });
  EXPECT_FALSE(HttpGet(server.HostPort() + "/big", false, 100000));
  // A body of exactly the limit is accepted; only more than the limit is refused.
  EXPECT_TRUE(HttpGet(server.HostPort() + "/big", false, 300000));
}

} // namespace
} // namespace vorlamix

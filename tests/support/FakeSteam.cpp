/*
 * Makes manifest text and solid PNGs, and runs a small HTTP store that serves them. A request goes
 * first to the override, then to the appdetails answer, whose image address leads the client back
 * to this same server, then to the images, and ends as a 404. Lock guards the override and the
 * images, so a test can change them while the server runs.
 */
#include "tests/support/FakeSteam.h"

#include "platform/Image.h"

#include <atomic>
#include <vector>

namespace vorlamix::test {

std::string Manifest(const std::string& appId, const std::string& name) {
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"Universe\"\t\t\"1\"\n\t\"name\"\t\t\"" + name +
         "\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" + name +
         "\"\n\t\"InstalledDepots\"\n\t{\n\t\t\"" + appId + "1\"\n\t\t{\n\t\t\t\"manifest\"\t\t\"7\"\n\t\t}\n\t}\n}\n";
}

// Encodes through a real file, since SavePng writes to a path; the bytes are then read back.
std::string SolidPng(int width, uint8_t r, uint8_t g, uint8_t b) {
  static std::atomic<int> counter{0};
  std::vector<uint8_t> rgba(size_t(width) * 215 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
  const TTempDir dir;
  const std::string file = dir / ("img" + std::to_string(counter++) + ".png");
  SavePng(file, width, 215, rgba);
  return ReadWholeFile(file);
}

TFakeStore::TFakeStore() {
  // The handler uses this object's members. Server is declared last in the class, so it is
  // destroyed before them.
  Server = std::make_unique<TTestServer>([this](const std::string& request) -> std::optional<std::string> {
    const std::string target = RequestTarget(request);
    {
      // Copied under the lock but called outside it, so an override may wait, or call SetImage,
      // without blocking on the mutex.
      TOverride answer;
      {
        const std::lock_guard guard(Lock);
        answer = Override;
      }
      if (answer)
        if (auto response = answer(target)) return response;
    }
    const std::string api = "/api/appdetails?appids=";
    if (target.starts_with(api)) {
      const std::string id = target.substr(api.size());
      // Echoing the client's own Host value gives the image address the right port.
      const size_t host = request.find("Host: ") + 6;
      const std::string hostPort = request.substr(host, request.find("\r\n", host) - host);
      return HttpResponse(200, "{\"" + id + "\":{\"success\":true,\"data\":{\"type\":\"game\",\"header_image\":\"http:\\/\\/" +
                                   hostPort + "\\/img\\/" + id + ".png?t=1700000000\"}}}\n");
    }
    if (target.starts_with("/img/")) {
      const std::lock_guard guard(Lock);
      // atoi stops at the first non-digit, so "/img/620.png?t=1700000000" gives 620.
      const auto it = Pngs.find(std::atoi(target.substr(5).c_str()));
      if (it != Pngs.end()) return HttpResponse(200, it->second);
      if (!DefaultPng.empty()) return HttpResponse(200, DefaultPng);
    }
    return HttpResponse(404, "<html><body>Not Found</body></html>");
  });
}

void TFakeStore::SetOverride(TOverride answer) {
  const std::lock_guard guard(Lock);
  Override = std::move(answer);
}

size_t TFakeStore::RequestCount(const std::string& prefix) const {
  size_t n = 0;
  for (const std::string& request : Server->Requests()) n += RequestTarget(request).starts_with(prefix);
  return n;
}

void TFakeStore::SetDefaultImage(int width, uint32_t rgb) {
  // The PNG is made before the lock is taken, so requests do not wait for the encoding.
  const std::string png = SolidPng(width, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
  const std::lock_guard guard(Lock);
  DefaultPng = png;
}

void TFakeStore::SetImage(int appId, int width, uint32_t rgb) {
  const std::string png = SolidPng(width, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
  const std::lock_guard guard(Lock);
  Pngs[appId] = png;
}

} // namespace vorlamix::test

#pragma once
// A Steam installation made of real files in a temporary folder, and a store
// on 127.0.0.1 whose header images are solid PNGs of chosen widths.
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>

namespace vorlamix::test {

// The account of the fixtures' loginusers.vdf (SteamID 76561198000000000):
// its userdata folder's number, the SteamID less the individual accounts'
// base.
inline constexpr uint32_t FixtureAccount = 76561198000000000ULL - 76561197960265728ULL;

// "AppState" manifest text with an app id and a name.
std::string Manifest(const std::string& appId, const std::string& name);

// A solid-colour PNG, `width` x 215 pixels.
std::string SolidPng(int width, uint8_t r, uint8_t g, uint8_t b);

class TFakeStore {
public:
  TFakeStore();
  // The app gets a header image of this width; apps without one get an
  // error page for their image.
  void SetImage(int appId, int width, uint32_t rgb = 0xC03020);
  // Every app without an image of its own gets this one.
  void SetDefaultImage(int width, uint32_t rgb = 0x3060C0);
  // Answers a request first when it gives an answer (429s, 403s, delays).
  using TOverride = std::function<std::optional<std::string>(const std::string& target)>;
  void SetOverride(TOverride answer);
  std::string Base() const { return "http::" + Server->HostPort(); }
  int Connections() const { return Server->Connections(); }
  // Requests whose target starts with `prefix`.
  size_t RequestCount(const std::string& prefix) const;
  size_t RequestCount() const { return Server->Requests().size(); }

private:
  mutable std::mutex Lock;
  std::map<int, std::string> Pngs;
  std::string DefaultPng;
  TOverride Override;
  std::unique_ptr<TTestServer> Server;
};

} // namespace vorlamix::test

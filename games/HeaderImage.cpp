#include "games/HeaderPicture.h"
#include "games/SteamApp.h"

#include "platform/Image.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "steamlib/Json.h"

#include <cstring>

namespace vorlamix {

std::string StoreBase = DefaultStoreBase;
std::string ApiBase = "https::api.steampowered.com";

// Only the answer's first line is read (it ends at a line feed or a zero
// byte, as every line the program reads), as JSON, bounded like any text
// from outside; whatever follows it is no part of the answer. Only the app's
// own "data" -> "header_image" counts, and only a web address.
std::string HeaderImageAddress(std::string_view answer, TAppId appId) {
  answer = answer.substr(0, answer.find_first_of(std::string_view("\n\0", 2)));
  const std::optional<nlohmann::json> json = ParseBoundedJson(answer);
  if (!json || !json->is_object()) return {};
  const auto app = json->find(std::to_string(appId));
  if (app == json->end() || !app->is_object()) return {};
  if (const auto success = app->find("success"); success != app->end() && *success != true) return {};
  const auto data = app->find("data");
  if (data == app->end() || !data->is_object()) return {};
  const auto header = data->find("header_image");
  if (header == data->end() || !header->is_string()) return {};
  std::string address = header->get<std::string>();
  address = address.substr(0, address.find('?'));
  // The store answers with https addresses; they are fetched over TLS.
  for (const char* scheme : {"http", "https"})
    if (address.starts_with(std::string(scheme) + "://")) return std::string(scheme) + "::" + address.substr(std::strlen(scheme) + 3);
  return {};
}

std::optional<TImageSize> ProbeHeaderImage(std::span<const char> bytes) {
  return ProbeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, HeaderImageLimits);
}

THttpAnswer GetAddress(THttpClient& client, const std::string& address, size_t maxBytes) {
  if (address.starts_with("http::")) return client.Get(std::string_view(address).substr(6), false, maxBytes);
  if (address.starts_with("https::")) return client.Get(std::string_view(address).substr(7), true, maxBytes);
  THttpAnswer none;
  none.Error = "not a web address";
  return none;
}

namespace {

// "host:port" of a stream address, "" for anything that is no web address.
std::string WebHost(const std::string& address) {
  for (const char* scheme : {"http::", "https::"}) {
    if (!address.starts_with(scheme)) continue;
    const size_t start = std::strlen(scheme);
    return address.substr(start, address.find('/', start) - start);
  }
  return {};
}

} // namespace

TStoreFetch FetchFromStore(TAppId appId, THttpClient& client, TStoreGate* gate, std::vector<std::string>& lines) {
  TStoreFetch fetch;
  THttpAnswer details;
  for (;;) {
    details = GetAddress(client, StoreBase + "/api/appdetails?appids=" + std::to_string(appId), MaxNetworkBytes);
    if (!gate) break;
    if (details.Status == 429) {
      gate->Throttled(details.RetryAfterSeconds);
      if (gate->MayAsk()) continue; // asks again once the pause is over
      fetch.StoreGivenUp = true;
      return fetch;
    }
    if (details.Status == 403) {
      gate->Refused();
      fetch.StoreGivenUp = true;
      return fetch;
    }
    if (details.Status == 0) gate->Unreachable(details.Error);
    break;
  }
  const std::string address =
      details.Status == 0 ? std::string() : HeaderImageAddress({details.Body.data(), details.Body.size()}, appId);
  lines.emplace_back("Bild wird runtergeladen, bitte warten..");
  // The picture host is counted like the store: one that keeps giving no
  // answer (down, or taking connections and never answering) is asked no
  // more, so a scan of many games does not wait on it once per game.
  const std::string host = WebHost(address);
  THttpAnswer picture;
  if (gate && !host.empty() && gate->PictureHostGivenUp(host)) picture.Error = "the picture host gave no answer before";
  else picture = GetAddress(client, address, MaxPictureFileBytes);
  if (picture.Status == 0 && gate && !host.empty()) gate->PictureHostFailed(host);
  if (picture.Status == 0) {
    lines.push_back("Bilddatei konnte nicht runtergeladen werden(" + std::to_string(appId) + ")");
    return fetch;
  }
  fetch.Size = ProbeHeaderImage(picture.Body);
  lines.emplace_back("Bild wurde erfolgreich runtergeladen");
  if (fetch.Size) fetch.Bytes = std::move(picture.Body);
  return fetch;
}

std::shared_ptr<const TBanner> GetHeaderImage(TAppId appId, std::string_view name) {
  THttpClient client(false);
  std::vector<std::string> lines;
  TStoreFetch fetch = FetchFromStore(appId, client, nullptr, lines);
  for (const std::string& line : lines) Print(line);
  if (!fetch.Size) return nullptr;
  return TBanner::FromBytes(appId, std::string(name), *fetch.Size, std::move(fetch.Bytes));
}

} // namespace vorlamix

#include "games/HeaderPicture.h"
#include "games/SteamApp.h"

#include "platform/Image.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace vorlamix {

std::string StoreBase = "https::store.steampowered.com";

std::string HeaderImageAddress(const std::string& line) {
  const int p = Find(line, "header_image");
  const int c = Find(line, ":", p);
  const int q = Find(line, "?", p);
  std::string address = Mid(line, c + 1, q - c - 1);
  address = Replace(address, "\"", "");
  address = Replace(address, "\\", "");
  address = Replace(address, "http://", "http::");
  // The store answers with https addresses; they are fetched over TLS.
  address = Replace(address, "https://", "https::");
  return address;
}

std::shared_ptr<TImage> DecodeHeaderImage(int32_t appId, std::span<const char> bytes, std::vector<std::string>& lines) {
  TDecodeResult result = TDecodeResult::Ok;
  auto image = DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, HeaderImageLimits, &result);
  if (result == TDecodeResult::OverBudget)
    lines.push_back("Picture memory budget of " + std::to_string(HeaderImageLimits.BudgetBytes >> 20) +
                    " MiB used up: no picture for " + std::to_string(appId));
  return image;
}

namespace {

// A GET of a stream address ("http::host/path", "https::host/path"); any
// other address gets no answer, so nothing from the network can name a
// local or an embedded file.
THttpAnswer GetAddress(THttpClient& client, const std::string& address, size_t maxBytes) {
  if (address.starts_with("http::")) return client.Get(std::string_view(address).substr(6), false, maxBytes);
  if (address.starts_with("https::")) return client.Get(std::string_view(address).substr(7), true, maxBytes);
  THttpAnswer none;
  none.Error = "not a web address";
  return none;
}

} // namespace

TStoreFetch FetchFromStore(int32_t appId, THttpClient& client, TStoreGate* gate, std::vector<std::string>& lines) {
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
  std::string line;
  if (details.Status != 0) line = TReadStream(std::move(details.Body)).ReadLine();
  const std::string address = HeaderImageAddress(line);
  lines.emplace_back("Bild wird runtergeladen, bitte warten..");
  THttpAnswer picture = GetAddress(client, address, MaxNetworkBytes);
  if (picture.Status == 0) {
    lines.push_back("Bilddatei konnte nicht runtergeladen werden(" + std::to_string(appId) + ")");
    return fetch;
  }
  fetch.Image = DecodeHeaderImage(appId, picture.Body, lines);
  lines.emplace_back("Bild wurde erfolgreich runtergeladen");
  if (fetch.Image) fetch.Bytes = std::move(picture.Body);
  return fetch;
}

std::shared_ptr<TImage> GetHeaderImage(int32_t appId) {
  THttpClient client(false);
  std::vector<std::string> lines;
  TStoreFetch fetch = FetchFromStore(appId, client, nullptr, lines);
  for (const std::string& line : lines) Print(line);
  return fetch.Image;
}

} // namespace vorlamix

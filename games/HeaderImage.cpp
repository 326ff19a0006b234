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

std::shared_ptr<TImage> DecodeHeaderImage(int32_t appId, std::span<const char> bytes) {
  TDecodeResult result = TDecodeResult::Ok;
  auto image = DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, HeaderImageLimits, &result);
  if (result == TDecodeResult::OverBudget)
    Print("Picture memory budget of " + std::to_string(HeaderImageLimits.BudgetBytes >> 20) + " MiB used up: no picture for " +
          std::to_string(appId));
  return image;
}

std::shared_ptr<TImage> GetHeaderImage(int32_t appId) {
  std::string line;
  if (auto answer = ReadStream(StoreBase + "/api/appdetails?appids=" + std::to_string(appId))) line = answer->ReadLine();
  const std::string address = HeaderImageAddress(line);
  Print("Bild wird runtergeladen, bitte warten..");
  // The address comes from the network: it may name a web address and
  // nothing else, never a local or embedded file.
  const bool web = address.starts_with("http::") || address.starts_with("https::");
  const auto bytes = web ? LoadBytes(address) : std::nullopt;
  if (!bytes) {
    Print("Bilddatei konnte nicht runtergeladen werden(" + std::to_string(appId) + ")");
    return nullptr;
  }
  auto image = DecodeHeaderImage(appId, *bytes);
  Print("Bild wurde erfolgreich runtergeladen");
  return image;
}

} // namespace vorlamix

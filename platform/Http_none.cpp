#include "platform/Stream.h"

namespace vorlamix {

// Builds without a network library open no HTTP streams.
struct THttpClient::TImpl {};

THttpClient::THttpClient(bool) {}
THttpClient::~THttpClient() = default;

THttpAnswer THttpClient::Get(std::string_view, bool, size_t) {
  THttpAnswer answer;
  answer.Error = "built without HTTP";
  return answer;
}

std::optional<std::vector<char>> HttpGet(std::string_view, bool, size_t) { return std::nullopt; }

// No HTTPS is made, so none needs checking.
TCaCertificates FindCaCertificates() { return {true, "none needed (built without HTTP)"}; }

void SetHttpTimeouts(long, long) {}
void GetHttpTimeouts(long* connectSeconds, long* transferSeconds) { *connectSeconds = *transferSeconds = 0; }

} // namespace vorlamix

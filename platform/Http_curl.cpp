#include "platform/Stream.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace vorlamix {
namespace {

struct TCurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TSlistDeleter {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

struct TBody {
  std::vector<char> Bytes;
  size_t Limit;
  bool Overflow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<TBody*>(user);
  const size_t n = size * count;
  if (n > body->Limit - body->Bytes.size()) {
    body->Overflow = true;
    return 0; // aborts the transfer
  }
  body->Bytes.insert(body->Bytes.end(), data, data + n);
  return n;
}

std::atomic<long> ConnectTimeoutSeconds{10};
std::atomic<long> TransferTimeoutSeconds{30};

} // namespace

void SetHttpTimeouts(long connectSeconds, long transferSeconds) {
  ConnectTimeoutSeconds = connectSeconds;
  TransferTimeoutSeconds = transferSeconds;
}

std::optional<std::vector<char>> HttpGet(std::string_view hostAndPath, bool tls, size_t maxBytes) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  const size_t slash = hostAndPath.find_first_of("/?");
  const std::string_view host = hostAndPath.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : hostAndPath.substr(slash);
  if (host.empty()) return std::nullopt;
  std::string url = tls ? "https://" : "http://";
  url.append(host);
  if (path.empty() || path.front() != '/') url.push_back('/');
  url.append(path);

  const std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  // Sends only the request line and the Host header: curl's default Accept
  // header is removed, and it sends no User-Agent unless asked to.
  const std::unique_ptr<curl_slist, TSlistDeleter> headers(curl_slist_append(nullptr, "Accept:"));
  TBody body{{}, maxBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, tls ? "https" : "http");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds.load());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, TransferTimeoutSeconds.load());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    if (body.Overflow) std::fprintf(stderr, "http: answer from %s is larger than %zu bytes\n", url.c_str(), maxBytes);
    return std::nullopt;
  }
  return std::move(body.Bytes);
}

} // namespace vorlamix

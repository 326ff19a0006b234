/*
 * Fetches a page over HTTP or HTTPS with libcurl and keeps the body in memory, up to a size the
 * caller sets. A client owns one curl handle; its Get sets the handle's options, runs the transfer
 * to its end on the calling thread, and has curl feed the body and headers to two callbacks.
 * HttpGet wraps a client that lives for one request. The timeouts are shared by all clients, and
 * the certificate bundle is looked up once per process, when the first client is made.
 */
#include "platform/Stream.h"

#include "platform/FileSys.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// Bytes never grows past Limit, so the subtraction in OnBody cannot wrap below zero.
struct TBody {
  std::vector<char> Bytes;
  size_t Limit;
  bool Overflow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<TBody*>(user);
  const size_t n = size * count;
  // Compares with the room left, since a sum could overflow. With a Limit of 100 and 90 bytes
  // held, 10 more fit and 11 end the transfer.
  if (n > body->Limit - body->Bytes.size()) {
    body->Overflow = true;
    return 0; // aborts the transfer
  }
  body->Bytes.insert(body->Bytes.end(), data, data + n);
  return n;
}

// Keeps the Retry-After header of the last answer, in seconds from now.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  constexpr std::string_view name = "retry-after:";
  // curl's header data has no terminating zero; this length check keeps line[i] inside it.
  if (line.size() > name.size()) {
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i)
      match = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == name[i];
    if (match) *static_cast<long*>(user) = ParseRetryAfter(line.substr(name.size()), std::time(nullptr));
  }
  return size * count;
}

// Atomic because one thread may set them while another is in Get. A change counts from the next
// Get, not for a transfer under way.
std::atomic<long> ConnectTimeoutSeconds{10};
std::atomic<long> TransferTimeoutSeconds{30};

} // namespace

// The handle holds the open connection between Gets. curl allows a handle to be used by one thread
// at a time, so a client must not be shared without a lock.
struct THttpClient::TImpl {
  std::unique_ptr<CURL, TCurlDeleter> Curl;
  bool KeepAlive;
};

std::string FirstReadableFile(std::span<const std::string_view> paths) {
  for (const std::string_view path : paths) {
    const std::string name(path);
    if (name.empty() || FileType(name) != 1) continue;
    // Opening the file proves that this process may read it.
    if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
      std::fclose(file);
      return name;
    }
  }
  return {};
}

TCaCertificates FindCaCertificates() {
#ifdef _WIN32
  // curl is built with Schannel: Windows checks against its own store.
  return {true, "the Windows certificate store"};
#else
  const std::string named = GetEnv("SSL_CERT_FILE");
  const std::string_view first[] = {named};
  std::string found = FirstReadableFile(first);
  if (found.empty()) found = FirstReadableFile(CaBundlePlaces);
  return {!found.empty(), found};
#endif
}

void SetHttpTimeouts(long connectSeconds, long transferSeconds) {
  ConnectTimeoutSeconds = connectSeconds;
  TransferTimeoutSeconds = transferSeconds;
}

void GetHttpTimeouts(long* connectSeconds, long* transferSeconds) {
  *connectSeconds = ConnectTimeoutSeconds;
  *transferSeconds = TransferTimeoutSeconds;
}

THttpClient::THttpClient(bool keepAlive) : Impl(std::make_unique<TImpl>()) {
  static std::once_flag init;
  // curl's global setup must come before the first handle, and only once, even when several
  // threads make clients.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Impl->Curl.reset(curl_easy_init());
  Impl->KeepAlive = keepAlive;
#ifndef _WIN32
  // The bundle is named, not left to where curl was built to look: the
  // portable build's curl runs on every distribution's layout.
  static const TCaCertificates ca = FindCaCertificates();
  if (Impl->Curl && ca.Found) curl_easy_setopt(Impl->Curl.get(), CURLOPT_CAINFO, ca.Where.c_str());
#endif
}

THttpClient::~THttpClient() = default;

THttpAnswer THttpClient::Get(std::string_view hostAndPath, bool tls, size_t maxBytes) {
  THttpAnswer answer;
  // A query may follow the host directly: "host?a=1" splits into "host" and "?a=1", and the URL
  // gets "host/?a=1".
  const size_t slash = hostAndPath.find_first_of("/?");
  const std::string_view host = hostAndPath.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : hostAndPath.substr(slash);
  if (host.empty() || !Impl->Curl) {
    answer.Error = "no host in the address";
    return answer;
  }
  std::string url = tls ? "https://" : "http://";
  url.append(host);
  if (path.empty() || path.front() != '/') url.push_back('/');
  url.append(path);

  // Only the request line and the Host header: curl's default Accept header
  // is removed, and it sends no User-Agent unless asked to.
  const std::unique_ptr<curl_slist, TSlistDeleter> headers(curl_slist_append(nullptr, "Accept:"));
  TBody body{{}, maxBytes};
  CURL* c = Impl->Curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, tls ? "https" : "http");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                   static_cast<long>(Impl->KeepAlive ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, Impl->KeepAlive ? 0L : 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  // A redirect is handed back as an answer with its own status, as is an error such as 404.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // load() is needed: curl_easy_setopt is variadic and must be given a plain long.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds.load());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, TransferTimeoutSeconds.load());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.RetryAfterSeconds);
  const CURLcode result = curl_easy_perform(c);
  // The slist goes with this call: curl must not keep pointing at it.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  if (result != CURLE_OK) {
    answer.Error = body.Overflow ? "the answer is larger than " + std::to_string(maxBytes) + " bytes"
                                 : std::string(curl_easy_strerror(result));
    // The header may have arrived before the transfer failed; a failed answer carries no wait.
    answer.RetryAfterSeconds = -1;
    return answer;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.Status);
  // Status 0 is how HttpGet tells a failure, so an answer must never keep it.
  if (answer.Status <= 0) answer.Status = 1; // an answer without a status line (HTTP/0.9) still came
  answer.Body = std::move(body.Bytes);
  return answer;
}

// Returns the body whatever the HTTP status, so a 404 page comes back as bytes too.
std::optional<std::vector<char>> HttpGet(std::string_view hostAndPath, bool tls, size_t maxBytes) {
  THttpClient client(false);
  THttpAnswer answer = client.Get(hostAndPath, tls, maxBytes);
  if (answer.Status == 0) {
    // Matches the start of the text Get builds on overflow; the two must change together.
    if (answer.Error.starts_with("the answer is larger"))
      std::fprintf(stderr, "http: %.*s: %s\n", int(hostAndPath.size()), hostAndPath.data(), answer.Error.c_str());
    return std::nullopt;
  }
  return std::move(answer.Body);
}

} // namespace vorlamix

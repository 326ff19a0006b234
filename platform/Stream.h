#pragma once
// Streams opened by name:
//   "incbin::" + name            a file built into the executable (RegisterEmbedded)
//   "http::" + host[:port] + path an HTTP/1.0 GET; the stream holds the body
//   "https::" + host[:port] + path the same over TLS, certificates checked
//   anything else                 a file path (see NativePath)
// Read streams hold their whole content in memory; every source is capped in
// size before anything is allocated for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

inline constexpr size_t MaxFileBytes = size_t{1} << 30;     // local files
inline constexpr size_t MaxNetworkBytes = size_t{64} << 20; // one HTTP body

// Makes `bytes` (which must outlive the program) openable as "incbin::" + name.
void RegisterEmbedded(std::string_view name, std::span<const uint8_t> bytes);

class TReadStream {
public:
  explicit TReadStream(std::vector<char> owned);
  explicit TReadStream(std::span<const uint8_t> borrowed);

  bool Eof() const { return Pos >= Size; }
  // Bytes up to a line feed, a zero byte or the end of the data; the ending
  // byte is consumed, carriage returns are dropped.
  std::string ReadLine();
  // Everything from the current position to the end.
  std::string ReadAll();
  std::string_view Remaining() const { return {Data + Pos, Size - Pos}; }

private:
  std::vector<char> Owned;
  const char* Data;
  size_t Size;
  size_t Pos = 0;
};

// No stream (null) when the name cannot be opened.
std::unique_ptr<TReadStream> ReadStream(std::string_view name);
// The whole content behind a name, or nothing when it cannot be opened.
std::optional<std::vector<char>> LoadBytes(std::string_view name);
// A local file's bytes only, whatever the name looks like (for paths that come
// from outside and must never reach the network or the embedded files).
// Nothing for a file over `maxBytes`, checked on the open file before any
// memory is taken for it.
std::optional<std::vector<char>> LoadFileBytes(std::string_view path, size_t maxBytes = MaxFileBytes);
// A reusable byte buffer that grows without clearing what it gets.
class TByteBuffer {
public:
  char* Data() { return Bytes.get(); }
  size_t Size() const { return Used; }
  // Room for `size` bytes; the contents are unspecified afterwards.
  void Resize(size_t size) {
    if (size > Capacity) {
      Bytes = std::make_unique_for_overwrite<char[]>(size);
      Capacity = size;
    }
    Used = size;
  }
  void Clear() { Used = 0; }

private:
  std::unique_ptr<char[]> Bytes;
  size_t Used = 0, Capacity = 0;
};
// A local file's bytes into `buffer`, reusing its memory. False when the
// path names no readable file, or one over `maxBytes` (checked on the open
// file before any memory is taken for it).
bool LoadFileInto(std::string_view path, TByteBuffer& buffer, size_t maxBytes = MaxFileBytes);
// Writes each line's bytes followed by CR LF as the user's own file
// (WriteOwnFile), replacing what was there. False when the file cannot be
// created or written.
bool WriteLines(std::string_view path, std::span<const std::string> lines);

// One HTTP(S) answer. Status 0: none came, and Error says why.
struct THttpAnswer {
  long Status = 0;
  std::vector<char> Body;
  long RetryAfterSeconds = -1; // the Retry-After header in whole seconds from now, -1 without one
  std::string Error;
};

// A Retry-After header's value in whole seconds from `nowUnixSeconds`: a
// number of seconds (a fraction counts as a whole second more) or an HTTP
// date ("Wed, 21 Oct 2015 07:28:00 GMT"; one already past gives 0). -1 for
// anything else.
long ParseRetryAfter(std::string_view value, int64_t nowUnixSeconds);

// A client for requests one after another from one thread. It keeps its
// connections open between requests (HTTP/1.1 keep-alive), so a run of
// requests to the same host pays for one connect and one TLS handshake.
// What goes on the wire: the request line, Host and (for keep-alive)
// nothing else; no redirect is followed, so an answer can never send the
// client to another address or scheme.
class THttpClient {
public:
  explicit THttpClient(bool keepAlive = true);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // `hostAndPath` is "host[:port]/path?query"; a body over `maxBytes` is no
  // answer.
  THttpAnswer Get(std::string_view hostAndPath, bool tls, size_t maxBytes);

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// The body of a single HTTP(S) GET: HTTP/1.0, a Host header and no other,
// any status accepted, no redirect followed; nothing when no answer came or
// the body exceeds `maxBytes`.
std::optional<std::vector<char>> HttpGet(std::string_view hostAndPath, bool tls, size_t maxBytes);
// What HTTPS answers' certificates are checked against. On Windows, the
// system's certificate store. Elsewhere a bundle file, as each distribution
// keeps one: $SSL_CERT_FILE when it names a readable file, else the first
// readable of CaBundlePlaces(). Not found: no HTTPS answer can be trusted.
struct TCaCertificates {
  bool Found = false;
  std::string Where; // the bundle's path, or what stands for it
};
TCaCertificates FindCaCertificates();
// Debian, Ubuntu, Arch and SteamOS; Fedora and RHEL; openSUSE; Alpine and
// macOS.
inline constexpr std::string_view CaBundlePlaces[] = {
    "/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/ca-bundle.pem",
    "/etc/ssl/cert.pem"};
// The first of `paths` that is a regular file this process can read; "" when
// none is.
std::string FirstReadableFile(std::span<const std::string_view> paths);

// Seconds allowed to connect and for a whole transfer (10 and 30 at start).
void SetHttpTimeouts(long connectSeconds, long transferSeconds);
void GetHttpTimeouts(long* connectSeconds, long* transferSeconds);

} // namespace vorlamix

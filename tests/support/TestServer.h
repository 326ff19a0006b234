#pragma once
// A real HTTP server on 127.0.0.1 for tests and benchmarks: one connection at
// a time, the request read up to its blank line, the handler's bytes sent
// back as they are, then the connection closed.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorlamix::test {

class TTestServer {
public:
  // The raw response for a raw request; nothing means "never answer" (the
  // connection is held open until the server stops).
  using THandler = std::function<std::optional<std::string>(const std::string& request)>;

  explicit TTestServer(THandler handler);
  ~TTestServer();
  TTestServer(const TTestServer&) = delete;
  TTestServer& operator=(const TTestServer&) = delete;

  int Port() const { return PortNumber; }
  // "127.0.0.1:port"
  std::string HostPort() const;
  std::vector<std::string> Requests() const;

private:
  void Serve();

  THandler Handler;
  int Listener = -1;
  int PortNumber = 0;
  std::atomic<bool> Stopping{false};
  mutable std::mutex Lock;
  std::vector<std::string> Seen;
  std::thread Worker;
};

std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders = "");
// The path and query of a raw request's first line ("GET /x?y HTTP/1.0").
std::string RequestTarget(const std::string& request);

} // namespace vorlamix::test

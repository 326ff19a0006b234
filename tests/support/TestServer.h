#pragma once
// A real HTTP server on 127.0.0.1 for tests and benchmarks. Each connection
// has a thread of its own; a request is read up to its blank line and the
// handler's bytes are sent back as they are. An HTTP/1.1 request whose
// answer carries a Content-Length keeps its connection for the next request
// (keep-alive); any other is closed after its answer.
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
  // Takes over the connection itself (for answers cut off, trickled, reset);
  // the server closes it afterwards.
  using TSocketHandler = std::function<void(const std::string& request, int socket)>;

  explicit TTestServer(THandler handler);
  explicit TTestServer(TSocketHandler handler);
  ~TTestServer();
  TTestServer(const TTestServer&) = delete;
  TTestServer& operator=(const TTestServer&) = delete;

  int Port() const { return PortNumber; }
  // "127.0.0.1:port"
  std::string HostPort() const;
  std::vector<std::string> Requests() const;
  // Connections accepted so far.
  int Connections() const { return Accepted.load(); }
  bool Stopping() const { return Stop.load(); }

private:
  void Listen();
  void Serve();
  void ServeConnection(int client);

  THandler Handler;
  TSocketHandler SocketHandler;
  int Listener = -1;
  int PortNumber = 0;
  std::atomic<bool> Stop{false};
  std::atomic<int> Accepted{0};
  mutable std::mutex Lock;
  std::vector<std::string> Seen;
  std::vector<std::thread> ConnectionThreads;
  std::thread Worker;
};

std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders = "");
// The path and query of a raw request's first line ("GET /x?y HTTP/1.0").
std::string RequestTarget(const std::string& request);
// A loopback port that nothing listens on (bound, then closed again).
int ClosedPort();
// Sends all of `bytes`; false when the peer went away.
bool SendAll(int socket, std::string_view bytes);

} // namespace vorlamix::test

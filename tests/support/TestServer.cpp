/*
 * Serves scripted HTTP answers on a loopback port: one thread accepts, and each connection gets
 * its own thread that reads a request head, records it and passes it to the handler the
 * constructor stored. The threads share the stop flag and the request list, which the lock guards.
 * Waits for the network run in steps of at most 50 ms, so the destructor can set the flag and join
 * every thread.
 */
#include "tests/support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace vorlamix::test {
namespace {

int BindLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The port stays 0, so the system picks a free one; getsockname below reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind on 127.0.0.1 failed");
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// Only the response's head is searched, so a body that mentions these headers changes nothing. For
// "GET / HTTP/1.1" the line end is at 14 and the version is compared from 6.
bool KeepsAlive(const std::string& request, const std::string& response) {
  const size_t lineEnd = request.find("\r\n");
  const bool http11 = lineEnd != std::string::npos && request.compare(lineEnd - 8, 8, "HTTP/1.1") == 0;
  const size_t headEnd = response.find("\r\n\r\n");
  const std::string head = response.substr(0, headEnd);
  return http11 && head.find("Content-Length:") != std::string::npos && head.find("Connection: close") == std::string::npos;
}

} // namespace

TTestServer::TTestServer(THandler handler) : Handler(std::move(handler)) { Listen(); }
TTestServer::TTestServer(TSocketHandler handler) : SocketHandler(std::move(handler)) { Listen(); }

void TTestServer::Listen() {
  Listener = BindLoopback(&PortNumber);
  if (listen(Listener, 64) != 0) throw std::runtime_error("listen on 127.0.0.1 failed");
  // Started last, since the thread uses the listening socket at once.
  Worker = std::thread([this] { Serve(); });
}

TTestServer::~TTestServer() {
  Stop = true;
  // The worker alone adds connection threads, so once it has ended the list can be walked without
  // a lock.
  Worker.join();
  for (std::thread& t : ConnectionThreads) t.join();
  close(Listener);
}

std::string TTestServer::HostPort() const { return "127.0.0.1:" + std::to_string(PortNumber); }

std::vector<std::string> TTestServer::Requests() const {
  const std::lock_guard guard(Lock);
  return Seen;
}

void TTestServer::Serve() {
  while (!Stop) {
    pollfd waiting{Listener, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    const int client = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++Accepted;
    ConnectionThreads.emplace_back([this, client] { ServeConnection(client); });
  }
}

void TTestServer::ServeConnection(int client) {
  std::string pending;
  for (bool again = true; again && !Stop;) {
    again = false;
    char buffer[4096];
    size_t end = std::string::npos;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos && pending.size() < 65536 && !Stop) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
    }
    // No blank line came: the peer closed, 64 KiB went by or the server is stopping.
    if (end == std::string::npos) break;
    const std::string request = pending.substr(0, end + 4);
    // Bytes past the blank line stay and begin the next request.
    pending.erase(0, end + 4);
    {
      const std::lock_guard guard(Lock);
      Seen.push_back(request);
    }
    if (SocketHandler) {
      SocketHandler(request, client);
      break;
    }
    const std::optional<std::string> response = Handler(request);
    if (!response) {
      while (!Stop) usleep(20000);
      break;
    }
    again = SendAll(client, *response) && KeepsAlive(request, *response);
  }
  shutdown(client, SHUT_RDWR);
  close(client);
}

bool SendAll(int socket, std::string_view bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // May take only part of the bytes; MSG_NOSIGNAL turns a vanished peer into an error instead of
    // a SIGPIPE that would end the program.
    const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Each extra header must bring its own "\r\n", as the blank line's follows directly.
std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) + " Whatever\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         extraHeaders + "\r\n" + body;
}

// For "GET /x?y HTTP/1.0" the spaces are at 3 and 8, giving "/x?y"; with fewer than two spaces the
// result is empty.
std::string RequestTarget(const std::string& request) {
  const size_t a = request.find(' ');
  const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  return b == std::string::npos ? std::string() : request.substr(a + 1, b - a - 1);
}

int ClosedPort() {
  int port = 0;
  close(BindLoopback(&port));
  return port;
}

} // namespace vorlamix::test

#include "tests/support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace vorlamix::test {

TTestServer::TTestServer(THandler handler) : Handler(std::move(handler)) {
  Listener = socket(AF_INET, SOCK_STREAM, 0);
  if (Listener < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(Listener, 16) != 0)
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  socklen_t length = sizeof address;
  getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
  PortNumber = ntohs(address.sin_port);
  Worker = std::thread([this] { Serve(); });
}

TTestServer::~TTestServer() {
  Stopping = true;
  Worker.join();
  close(Listener);
}

std::string TTestServer::HostPort() const { return "127.0.0.1:" + std::to_string(PortNumber); }

std::vector<std::string> TTestServer::Requests() const {
  const std::lock_guard guard(Lock);
  return Seen;
}

void TTestServer::Serve() {
  while (!Stopping) {
    pollfd waiting{Listener, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    const int client = accept(Listener, nullptr, nullptr);
    if (client < 0) continue;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !Stopping) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      const std::lock_guard guard(Lock);
      Seen.push_back(request);
    }
    const std::optional<std::string> response = Handler(request);
    if (!response) {
      while (!Stopping) usleep(20000);
    } else {
      for (size_t sent = 0; sent < response->size();) {
        const ssize_t n = send(client, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
    }
    shutdown(client, SHUT_RDWR);
    close(client);
  }
}

std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders) {
  return "HTTP/1.0 " + std::to_string(status) + " Whatever\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         extraHeaders + "\r\n" + body;
}

std::string RequestTarget(const std::string& request) {
  const size_t a = request.find(' ');
  const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  return b == std::string::npos ? std::string() : request.substr(a + 1, b - a - 1);
}

} // namespace vorlamix::test

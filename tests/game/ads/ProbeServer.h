#pragma once
// The connectivity probe's far end for tests: a tiny HTTP server on
// 127.0.0.1 that answers every request with 200, and that can go down (the
// port refuses connections) and come back on the same port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class ProbeServer {
public:
    ProbeServer() { Up(); }
    ~ProbeServer() { Down(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/generate_204"; }

    void Up() {
        if (listener >= 0) return;
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        stopping = false;
        server = std::thread([this] { Serve(); });
    }

    void Down() {
        if (listener < 0) return;
        stopping = true;
        server.join();
        ::close(listener);
        listener = -1;
    }

private:
    void Serve() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            char buffer[2048];
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
    }

    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::thread server;
};

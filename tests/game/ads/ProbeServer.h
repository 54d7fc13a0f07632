#pragma once
// The connectivity probe's far end for tests: a tiny HTTP server on
// 127.0.0.1 that answers every request with 200, and that can go down (the
// port refuses connections) and come back on the same port.
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/LoopbackSocket.h"

class ProbeServer {
public:
    ProbeServer() { Up(); }
    ~ProbeServer() { Down(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/generate_204"; }

    void Up() {
        if (listener >= 0) return;
        listener = testing_support::ListenOnLoopback(port, 8);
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
            testing_support::ReadRequestHead(fd);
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

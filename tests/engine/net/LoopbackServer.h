/*
 * One thread accepts connections and gives each its own thread, which reads the request head,
 * picks a reply by path, sends it and closes the socket. The stopping flag, guarded by the mutex,
 * ends the accept loop and cuts the slow route short. Destruction sets the flag, wakes the
 * sleepers, joins the threads and closes the listener last.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the request tests. Routes:
//   /ok        200 "hello"
//   /missing   404 "not here"
//   /slow      answers only after 3 s (or when the server stops)
//   /big       200 with a 100 000-byte body and its Content-Length
//   /stream    200 with a 100 000-byte body and no length (ends at close)
//   /redirect  302 to /ok
//   /to-file   302 to a file:// address
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackSocket.h"

class LoopbackServer {
public:
    LoopbackServer() {
        listener = testing_support::ListenOnLoopback(port, 16);
        // Started last, when the listener and port are set, because the new thread uses the
        // listener at once.
        acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex);
            // Set under the lock so that a slow reply can't check the flag, miss the change and
            // then sleep through the wake-up.
            stopping = true;
        }
        wake.notify_all();
        // The acceptor is the only thread that adds to connections, so it must end before the loop
        // below walks that list.
        acceptor.join();
        for (auto& t : connections) t.join();
        ::close(listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // A port nothing listens on.
    static int ClosedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind lets the system choose a free one. getsockname then
        // tells which it was, and closing the socket leaves that port without a listener.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    void Accept() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
            }
            pollfd p{listener, POLLIN, 0};
            // The 20 ms limit brings the loop back to the stopping check even if nobody connects.
            // Timeouts and errors both just go round again.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener, nullptr, nullptr);
            if (fd >= 0) connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string request = testing_support::ReadRequestHead(fd);
        // Skips the four characters of "GET " and reads up to the next space: in "GET /ok
        // HTTP/1.1" that space is at index 7, so 3 characters remain, "/ok".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        Send(fd, Answer(path));
        ::close(fd);
    }

    std::string Answer(const std::string& path) {
        // Each header in extra must bring its own line ending, since the blank line that closes
        // the head follows directly.
        auto reply = [](const char* status, const std::string& body, std::string extra = {}) {
            return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n" + extra + "\r\n" + body;
        };
        if (path == "/ok") return reply("200 OK", "hello");
        if (path == "/missing") return reply("404 Not Found", "not here");
        if (path == "/big") return reply("200 OK", std::string(100000, 'x'));
        // Built by hand because reply would add a Content-Length; here only the closed connection
        // marks the end.
        if (path == "/stream") return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(100000, 'y');
        if (path == "/redirect") return reply("302 Found", "", "Location: /ok\r\n");
        if (path == "/to-file") return reply("302 Found", "", "Location: file:///etc/hostname\r\n");
        if (path == "/slow") {
            std::unique_lock lock(mutex);
            // The wait releases the mutex, so other slow replies and the destructor can go on
            // meanwhile.
            wake.wait_for(lock, std::chrono::seconds(3), [this] { return stopping; });
            return reply("200 OK", "late");
        }
        return reply("404 Not Found", "");
    }

    static void Send(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
            // hung up, say after its timeout, into an error return instead of a signal that would
            // end the test process.
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int listener = -1;
    uint16_t port = 0;
    std::thread acceptor;
    std::vector<std::thread> connections;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
};

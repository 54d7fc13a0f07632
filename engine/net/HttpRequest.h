#pragma once
// A web request that completes over frames and never blocks one.
//
//   auto req = engine::HttpRequest::Get("http://example.com/");
//   ... each frame: if (req->IsDone()) use req->Succeeded(), req->Error(), req->Body()
//
// Requests run on libcurl on a worker thread of their own; the result reaches
// the request on the main thread, in the frame's input step (through the
// main-thread dispatcher), so IsDone() turns true between two frames, never in
// the middle of game code. Once the game has quit no result is delivered.
//
// Only http:// and https:// addresses are fetched, redirects included (at most
// 5). A request fails, with a readable Error(), when it cannot connect, when
// it gets no complete answer within its time-out (10 s unless set), when the
// server answers with an HTTP status of 400 or above (the body is kept), or
// when the body is longer than its limit (64 KiB unless set; the body is then
// dropped).
#include <atomic>
#include <memory>
#include <string>

namespace engine {

class HttpRequest {
public:
    struct Options {
        double timeoutSeconds = 10;
        size_t maxBodyBytes = 64 * 1024;
    };

    static std::shared_ptr<HttpRequest> Get(std::string url, Options options);
    static std::shared_ptr<HttpRequest> Get(std::string url) { return Get(std::move(url), Options{}); }

    const std::string& Url() const { return url; }
    bool IsDone() const { return done; }
    // Done without an error.
    bool Succeeded() const { return done && error.empty(); }
    // Empty while running and after a success.
    const std::string& Error() const { return error; }
    // The HTTP status, 0 when no answer came.
    long StatusCode() const { return status; }
    const std::string& Body() const { return body; }
    // Stops it; it is done at once with the error "aborted".
    void Abort();

    // The worker's side; not for game code.
    struct Result {
        long status = 0;
        std::string error;
        std::string body;
    };
    void Complete(Result result);
    const Options& GetOptions() const { return options; }
    bool AbortRequested() const { return abortRequested.load(); }

    HttpRequest(std::string url, Options options);

private:
    std::string url;
    Options options;
    bool done = false;
    std::string error;
    long status = 0;
    std::string body;
    std::atomic<bool> abortRequested{false};
};

}  // namespace engine

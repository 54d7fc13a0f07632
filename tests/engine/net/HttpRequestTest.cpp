/*
 * Runs HTTP requests against a local server and checks status, body and error text for successes
 * and failures. A request works in the background, and its result waits in the main-thread
 * dispatcher until a frame delivers it, so the tests must keep running frames to see it finish.
 * The last test also checks that aborting takes effect at once and that nothing arrives after the
 * engine has shut down.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Runs frames (about 5 ms apart in real time) until every request is done, for at most 5 s.
void FramesUntilDone(TestEngine& test, const std::vector<std::shared_ptr<HttpRequest>>& requests) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto allDone = [&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    };
    // Running out of time isn't reported here; callers check IsDone on each request themselves.
    while (!allDone() && std::chrono::steady_clock::now() < until) {
        // The requests proceed in real time, so the loop sleeps between frames instead of spinning
        // through them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        test.Frames(1);
    }
}

}  // namespace

TEST(HttpRequest, AnswersFromALoopbackServer) {
    // Declared before the engine, so it is destroyed after it and is there for as long as requests
    // can run.
    LoopbackServer server;
    TestEngine test;
    test.Get().AddSystem<HttpSystem>();
    HttpRequest::Options quick;
    // Far below the 3 seconds the slow route takes, so this request has to time out.
    quick.timeoutSeconds = 0.3;
    struct Case {
        std::string url;
        HttpRequest::Options options;
        long status;
        std::string error;  // part of the error text; "" for a success
        std::string body;
    };
    // The status is kept even when the request fails, as with a body over the limit, and is 0 if
    // no complete answer came. /big announces its length, while /stream can only be caught as data
    // arrives; with the limit raised to 200000 its 100000 bytes come through. "onnect" matches the
    // word with or without a capital.
    const std::vector<Case> cases = {
        {server.Url("/ok"), {}, 200, "", "hello"},
        {server.Url("/redirect"), {}, 200, "", "hello"},
        {server.Url("/missing"), {}, 404, "HTTP error 404", "not here"},
        {server.Url("/slow"), quick, 0, "no complete answer within 0.3 s", ""},
        {server.Url("/big"), {}, 200, "longer than 65536 bytes", ""},
        {server.Url("/stream"), {}, 200, "longer than 65536 bytes", ""},
        {server.Url("/stream"), {10, 200000}, 200, "", std::string(100000, 'y')},
        {server.Url("/to-file"), {}, 302, "file", ""},
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/", {}, 0, "onnect", ""},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // All requests start before the first frame, so they are waited for together.
    for (const Case& c : cases) requests.push_back(HttpRequest::Get(c.url, c.options));
    for (auto& r : requests) EXPECT_FALSE(r->IsDone()) << "a request never completes inside Get: " << r->Url();
    FramesUntilDone(test, requests);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& r = *requests[i];
        ASSERT_TRUE(r.IsDone()) << c.url;
        EXPECT_EQ(r.StatusCode(), c.status) << c.url;
        EXPECT_EQ(r.Succeeded(), c.error.empty()) << c.url << ": " << r.Error();
        if (!c.error.empty()) {
            EXPECT_NE(r.Error().find(c.error), std::string::npos) << c.url << ": " << r.Error();
        }
        EXPECT_EQ(r.Body(), c.body) << c.url;
    }
}

TEST(HttpRequest, OnlyWebAddressesAreFetched) {
    // No HttpSystem is added: a refused address is finished inside Get, without a worker or a
    // frame.
    TestEngine test;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x/", "http://", "", "HTTP://a b/",
                            "dict://127.0.0.1:11211/"}) {
        auto r = HttpRequest::Get(url);
        EXPECT_TRUE(r->IsDone()) << url;
        EXPECT_EQ(r->Error(), "only http:// and https:// addresses can be fetched") << url;
    }
}

TEST(HttpRequest, ResultsArriveOnTheMainThreadAndNotAfterQuitting) {
    LoopbackServer server;
    // Held outside the engine's scope so that they can be examined after it is gone.
    std::shared_ptr<HttpRequest> late, aborted;
    {
        TestEngine test;
        test.Get().AddSystem<HttpSystem>();
        auto ok = HttpRequest::Get(server.Url("/ok"));
        aborted = HttpRequest::Get(server.Url("/slow"));
        late = HttpRequest::Get(server.Url("/slow"));
        // The answer waits in the dispatcher until a frame takes it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits without running frames, so the finished answer can only sit in the queue. /ok is
        // the one that arrives first, as the others take seconds.
        while (MainThreadDispatcher::PendingCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(ok->IsDone());
        test.Frames(1);
        EXPECT_TRUE(ok->Succeeded());
        // Abort completes the request on the spot, with no frame needed.
        aborted->Abort();
        EXPECT_TRUE(aborted->IsDone());
        EXPECT_EQ(aborted->Error(), "aborted");
        // One slow request is still open here, so shutting down has to end it and not wait for a
        // frame to collect it.
        test.Get().Shutdown();
        EXPECT_EQ(HttpClient::InFlight(), 0u) << "the worker stopped with the engine";
    }
    EXPECT_FALSE(late->IsDone()) << "nothing is delivered once the game has quit";
}

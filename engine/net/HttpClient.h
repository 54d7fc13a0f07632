#pragma once
// The worker thread that runs every HttpRequest on libcurl's multi interface.
// Started by the first request; stopped by Shutdown (the HttpSystem calls it
// when the engine quits), which drops what is still running.
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpClient {
public:
    static void Submit(std::shared_ptr<HttpRequest> request);
    // Wakes the worker (an abort asked for).
    static void Wake();
    static void Shutdown();
    // Requests still on the worker.
    static size_t InFlight();
};

// Stops the HTTP worker when the engine shuts down.
class HttpSystem final : public EngineSystem {
public:
    std::string Name() const override { return "http"; }
    void Shutdown() override { HttpClient::Shutdown(); }
};

}  // namespace engine

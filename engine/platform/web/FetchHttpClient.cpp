// HttpClient in the browser: each request goes through the page's fetch
// (Emscripten's Fetch API), whose answers arrive on the main thread between
// frames; they are handed on through the main-thread dispatcher all the same,
// so a request completes in a frame's input step as on the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/net/HttpClient.h"

namespace engine {
namespace {

struct Pending {
    std::shared_ptr<HttpRequest> request;
};
std::unordered_map<emscripten_fetch_t*, Pending>& InFlightTable() {
    static std::unordered_map<emscripten_fetch_t*, Pending> table;
    return table;
}
bool stopped = false;

std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

void Deliver(const std::shared_ptr<HttpRequest>& request, HttpRequest::Result result) {
    if (stopped) return;
    MainThreadDispatcher::Post([request, r = std::move(result)]() mutable { request->Complete(std::move(r)); });
}

HttpRequest::Result ResultOf(emscripten_fetch_t* f, const HttpRequest& request, bool succeeded) {
    HttpRequest::Result r;
    const auto& o = request.GetOptions();
    r.status = f->status;
    if (f->status == 0) {
        // fetch tells a time-out from other failures only by its status text.
        r.error = std::strstr(f->statusText, "imeout") ? "no complete answer within " + Seconds(o.timeoutSeconds) + " s"
                                                        : "the address could not be reached";
        return r;
    }
    if (f->numBytes > o.maxBodyBytes) {
        r.error = "the response is longer than " + std::to_string(o.maxBodyBytes) + " bytes";
        return r;
    }
    r.body.assign(f->data, static_cast<size_t>(f->numBytes));
    if (r.status >= 400 || !succeeded) r.error = "HTTP error " + std::to_string(r.status);
    return r;
}

void Finished(emscripten_fetch_t* f, bool succeeded) {
    auto& table = InFlightTable();
    auto it = table.find(f);
    if (it != table.end()) {
        std::shared_ptr<HttpRequest> request = std::move(it->second.request);
        table.erase(it);
        if (!request->AbortRequested()) Deliver(request, ResultOf(f, *request, succeeded));
    }
    emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) { Finished(f, true); }
void OnError(emscripten_fetch_t* f) { Finished(f, false); }

}  // namespace

void HttpClient::Submit(std::shared_ptr<HttpRequest> request) {
    stopped = false;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(request->GetOptions().timeoutSeconds * 1000);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    emscripten_fetch_t* f = emscripten_fetch(&attr, request->Url().c_str());
    if (!f) {
        Deliver(request, {0, "the request could not be set up", {}});
        return;
    }
    InFlightTable()[f] = Pending{std::move(request)};
}

// An aborted request was completed by Abort itself; its answer is dropped when it comes.
void HttpClient::Wake() {}

void HttpClient::Shutdown() {
    stopped = true;
    InFlightTable().clear();
}

size_t HttpClient::InFlight() { return InFlightTable().size(); }

}  // namespace engine

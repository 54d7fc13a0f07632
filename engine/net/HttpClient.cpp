/*
 * Runs HTTP requests on one background thread with libcurl's multi interface. HttpClient creates
 * the worker on the first request and passes requests to it through a locked queue; the worker's
 * loop starts them, drops aborted ones, drives the transfers and collects finished ones. Results
 * go back through MainThreadDispatcher, so Complete is not called from the worker. The curl
 * handles belong to the loop's thread, and other threads only touch the queue, the counters and
 * curl's wakeup call.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"

namespace engine {
namespace {

// One request on the worker. Only the worker touches it.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::string body;
    bool overflow = false;
    // Curl writes into this buffer and keeps its address, so a Transfer must not move in memory;
    // the active list therefore holds them by unique_ptr.
    char errorText[CURL_ERROR_SIZE] = {};
};

// Curl calls this for each piece of the body. The limit is inclusive: with a maximum of 100 and 90
// bytes held, 10 more are kept, while 11 more stop the transfer. The overflow flag tells Finish
// why it stopped.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->request->GetOptions().maxBodyBytes) {
        t->overflow = true;
        return 0;  // makes curl stop the transfer
    }
    t->body.append(data, n);
    return n;
}

// Trims the six decimals of to_string: 2.5 goes from "2.500000" to "2.5", and 30 from "30.000000"
// through "30." to "30".
std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Overflow is tested first because curl reports it as a mere write error. The status stays 0 if no
// response arrived. From 400 up, the error text is set but the body is kept, so callers can read
// the server's explanation.
HttpRequest::Result Finish(Transfer& t, CURLcode code) {
    HttpRequest::Result r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const auto& o = t.request->GetOptions();
    if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the response is longer than " + std::to_string(o.maxBodyBytes) + " bytes";
        return r;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = "no complete answer within " + Seconds(o.timeoutSeconds) + " s";
        return r;
    }
    if (code != CURLE_OK) {
        // Curl does not fill the buffer for every failure, so its general text for the code stands
        // in.
        r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        return r;
    }
    r.body = std::move(t.body);
    if (r.status >= 400) r.error = "HTTP error " + std::to_string(r.status);
    return r;
}

CURL* MakeEasy(Transfer& t) {
    const auto& o = t.request->GetOptions();
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    auto ms = static_cast<long>(o.timeoutSeconds * 1000);
    curl_easy_setopt(e, CURLOPT_URL, t.request->Url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is held to the same two protocols as the first address, so a server cannot send
    // the request on to another scheme.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // Keeps curl from using signals for timeouts, which do not work well in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // This stops early when the server announces its length; OnBody covers responses that do not.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Gruth/1.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    // Lets Collect get from a finished curl handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    return e;
}

void Deliver(const std::shared_ptr<HttpRequest>& request, HttpRequest::Result result) {
    // The closure holds a shared pointer, so the request stays alive until its result is handed
    // over.
    MainThreadDispatcher::Post([request, r = std::move(result)]() mutable { request->Complete(std::move(r)); });
}

class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, because Loop uses the multi handle straight away.
        thread = std::thread([this] { Loop(); });
    }
    // The thread must be joined before the multi handle is cleaned up, since Loop detaches its
    // transfers on the way out. Requests still queued or running are released without a result.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }
    void Submit(std::shared_ptr<HttpRequest> r) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(r));
            // Counted on submission, so InFlight includes requests the loop has not picked up yet.
            ++inFlight;
        }
        curl_multi_wakeup(multi);
    }
    void Wake() { curl_multi_wakeup(multi); }
    size_t InFlight() {
        std::lock_guard lock(mutex);
        return inFlight;
    }

private:
    void Loop() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Swapping the queue out keeps the lock short; the curl work below runs without
                // it.
                fresh.swap(incoming);
            }
            for (auto& r : fresh) Start(active, std::move(r));
            DropAborted(active);
            int running = 0;
            curl_multi_perform(multi, &running);
            Collect(active);
            // Sleeps until there is socket activity or a wakeup, for at most 200 ms. A wakeup sent
            // before the poll begins is not lost: it makes the poll return at once.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        for (auto& t : active) Remove(*t);
    }

    void Start(std::vector<std::unique_ptr<Transfer>>& active, std::shared_ptr<HttpRequest> r) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(r);
        t->easy = MakeEasy(*t);
        if (!t->easy) {
            Deliver(t->request, {0, "the request could not be set up", {}});
            // This request never reaches Remove, so its count is taken back here.
            Done();
            return;
        }
        curl_multi_add_handle(multi, t->easy);
        active.push_back(std::move(t));
    }

    void Remove(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        Done();
    }

    // Aborted requests get no result from the worker. Running this before curl_multi_perform means
    // one aborted while queued sends nothing.
    void DropAborted(std::vector<std::unique_ptr<Transfer>>& active) {
        std::erase_if(active, [this](const std::unique_ptr<Transfer>& t) {
            if (!t->request->AbortRequested()) return false;
            Remove(*t);
            return true;
        });
    }

    void Collect(std::vector<std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The result must be taken before Remove, which frees the handle that Finish reads and
            // invalidates the message.
            Deliver(t->request, Finish(*t, msg->data.result));
            Remove(*t);
            std::erase_if(active, [t](const std::unique_ptr<Transfer>& a) { return a.get() == t; });
        }
    }

    void Done() {
        std::lock_guard lock(mutex);
        --inFlight;
    }

    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpRequest>> incoming;
    size_t inFlight = 0;
    bool stopping = false;
};

// Guards the creation, use and destruction of the worker, so it cannot vanish in the middle of a
// call.
std::mutex workerMutex;
std::unique_ptr<Worker>& TheWorker() {
    static std::unique_ptr<Worker> worker;
    return worker;
}

}  // namespace

void HttpClient::Submit(std::shared_ptr<HttpRequest> request) {
    std::lock_guard lock(workerMutex);
    // A request made after Shutdown starts a new worker.
    if (!TheWorker()) TheWorker() = std::make_unique<Worker>();
    TheWorker()->Submit(std::move(request));
}

void HttpClient::Wake() {
    std::lock_guard lock(workerMutex);
    if (TheWorker()) TheWorker()->Wake();
}

void HttpClient::Shutdown() {
    std::lock_guard lock(workerMutex);
    // Blocks until the worker thread has ended, and other HttpClient calls wait meanwhile.
    TheWorker().reset();
}

size_t HttpClient::InFlight() {
    std::lock_guard lock(workerMutex);
    return TheWorker() ? TheWorker()->InFlight() : 0;
}

}  // namespace engine

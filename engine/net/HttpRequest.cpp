/*
 * Starts a web request and records its single outcome. Get checks the address, then either
 * finishes the request on the spot with an error or hands it to HttpClient. Every ending goes
 * through Complete, which keeps the first result it receives and drops later ones.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/net/HttpClient.h"

namespace engine {
namespace {
bool IsWebAddress(const std::string& url) {
    // Eight characters hold the longer prefix; the size checks below refuse an address that is
    // nothing but a prefix.
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    bool http = head.rfind("http://", 0) == 0 && url.size() > 7;
    bool https = head.rfind("https://", 0) == 0 && url.size() > 8;
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return (http || https) && clean;
}
}  // namespace

HttpRequest::HttpRequest(std::string url_, Options options_) : url(std::move(url_)), options(options_) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, Options options) {
    // Negating the comparison also catches NaN, which would slip past a test for <= 0.
    if (!(options.timeoutSeconds > 0)) options.timeoutSeconds = 10;
    auto request = std::make_shared<HttpRequest>(std::move(url), options);
    if (!IsWebAddress(request->url)) {
        request->Complete({0, "only http:// and https:// addresses can be fetched", {}});
        return request;
    }
    HttpClient::Submit(request);
    return request;
}

void HttpRequest::Complete(Result result) {
    if (done) return;
    done = true;
    status = result.status;
    error = std::move(result.error);
    body = std::move(result.body);
}

void HttpRequest::Abort() {
    if (done) return;
    abortRequested = true;
    Complete({0, "aborted", {}});
    HttpClient::Wake();
}

}  // namespace engine

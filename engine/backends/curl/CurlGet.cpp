/*
 * Runs one blocking HTTP GET on a fresh libcurl handle and turns the outcome into an HttpResponse.
 * While curl_easy_perform holds the calling thread, libcurl calls onBody to append to the
 * response's data and onProgress to ask whether to give up. succeed is set only after a complete
 * transfer with a 2xx status; other outcomes leave the reason in errorBuffer.
 */
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/HttpClient.h"

namespace engine {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 60;
constexpr long kMaxRedirects = 5;
// Answers come from outside; a body larger than this is refused rather than held in memory.
constexpr size_t kMaxBodyBytes = 32u << 20;
constexpr const char* kAllowedProtocols = "http,https";

// Borrowed pointers into performGet's frame, handed to both callbacks as their user pointer.
struct Transfer {
    std::vector<uint8_t>* body;
    const std::function<bool()>* cancelled;
};

// Returning fewer bytes than were offered makes libcurl abort the transfer with a write error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->body->size() + bytes > kMaxBodyBytes)
        return 0;
    transfer->body->insert(transfer->body->end(), data, data + bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return (*transfer->cancelled)() ? 1 : 0;
}

bool isSuccessStatus(long code) {
    return code >= 200 && code < 300;
}

}  // namespace

HttpResponse performGet(const std::string& url, const std::function<bool()>& cancelled,
                        std::chrono::milliseconds longest) {
    HttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.errorBuffer = "cannot start a transfer";
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer{&response.data, &cancelled};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Redirects are limited too, since following one could otherwise lead to another scheme such
    // as ftp.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    const auto timeout =
        std::min<std::chrono::milliseconds>(longest, std::chrono::seconds(kTransferTimeoutSeconds));
    // Zero means no limit to libcurl, so 1 ms is the least sent; 90 s is capped to 60000, 1.5 s
    // stays 1500.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, timeout.count())));
    // Refuses early when the server declares the size; onBody catches bodies of undeclared length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this onProgress would not run and cancelling
    // would have no effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    CURLcode result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.responseCode);
    if (result != CURLE_OK) {
        response.errorBuffer = errorText[0] ? errorText : curl_easy_strerror(result);
        return response;
    }
    // libcurl counts a 404 as a completed transfer, so the status is checked here; the body
    // received stays in data.
    if (!isSuccessStatus(response.responseCode)) {
        response.errorBuffer = "HTTP status " + std::to_string(response.responseCode);
        return response;
    }
    response.succeed = true;
    return response;
}

}  // namespace engine

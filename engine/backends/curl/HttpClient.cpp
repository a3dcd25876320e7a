#include "engine/HttpClient.h"

#include <curl/curl.h>

#include "engine/Director.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kHttp;

namespace engine {

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // Not thread-safe in libcurl, so done once here on the main thread before the worker starts.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    transfersDone_.notify_all();
    if (worker_.joinable())
        worker_.join();
    curl_global_cleanup();
}

void HttpClient::get(const std::string& url, const std::string& tag, Callback done) {
    ++pending_;
    trace(kHttp.ev, {{kHttp.op, kHttp.request}, {kHttp.url, url}, {kHttp.tag, tag}});
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{url, tag, std::move(done)});
        ++unfinished_;
    }
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response = performGet(job.url, [this] { return stopping_.load(); });
        response.url = job.url;
        response.tag = job.tag;
        if (stopping_)
            return;
        Director::getInstance()->postToMainThread(
            [this, response = std::move(response), done = std::move(job.done)]() mutable {
                deliver(std::move(response), done);
            });
        {
            std::lock_guard lock(mutex_);
            --unfinished_;
        }
        transfersDone_.notify_all();
    }
}

void HttpClient::waitForTransfers() {
    std::unique_lock lock(mutex_);
    transfersDone_.wait(lock, [this] { return stopping_ || unfinished_ == 0; });
}

void HttpClient::deliver(HttpResponse response, const Callback& done) {
    --pending_;
    std::vector<TraceField> fields{{kHttp.op, kHttp.done},
                                   {kHttp.url, response.url},
                                   {kHttp.tag, response.tag},
                                   {kHttp.status, response.responseCode},
                                   {kHttp.bytes, static_cast<unsigned long>(response.data.size())}};
    if (!response.succeed)
        fields.emplace_back(kHttp.error, response.errorBuffer);
    Trace::instance().event(kHttp.ev, fields);
    if (done)
        done(response);
}

}  // namespace engine

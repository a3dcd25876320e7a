/*
 * Runs downloads on worker threads and hands the answers to the main thread in the order they were
 * requested. get() numbers and queues a job, a worker runs it through performGet and parks the
 * result in finished_, and postInOrder() passes on those whose turn has come. mutex_ guards the
 * queue, the parked results and the sequence counters.
 */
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
    // Not thread-safe in libcurl, so done once here on the main thread before the workers start.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (size_t i = 0; i < kParallelTransfers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

// Queued jobs are dropped without their callbacks, and running transfers stop through the
// cancelled check. The joins come before curl_global_cleanup because no thread may still be using
// libcurl then.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    transfersDone_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
    curl_global_cleanup();
}

void HttpClient::get(const std::string& url, const std::string& tag, Callback done, Deadline deadline) {
    ++pending_;
    trace(kHttp.ev, {{kHttp.op, kHttp.request}, {kHttp.url, url}, {kHttp.tag, tag}});
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{nextSequence_++, url, tag, std::move(done), deadline});
        ++unfinished_;
    }
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            // Held only while taking a job, so that transfers run side by side.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response;
        // Time spent in the queue counts against the deadline. An expired job still yields a
        // response, since a missing number would hold back all later ones. Rounding up turns 0.4
        // ms left into 1 ms, not 0.
        const auto left = job.deadline - std::chrono::steady_clock::now();
        if (left <= Deadline::duration::zero())
            response.errorBuffer = "not sent: the time for these downloads was over";
        else
            response = performGet(
                job.url, [this] { return stopping_.load(); },
                std::chrono::ceil<std::chrono::milliseconds>(left));
        response.url = job.url;
        response.tag = job.tag;
        if (stopping_)
            return;
        {
            std::lock_guard lock(mutex_);
            finished_.emplace(job.sequence, Finished{std::move(response), std::move(job.done)});
            postInOrder();
        }
        transfersDone_.notify_all();
    }
}

// Call with mutex_ held. With nextToPost_ at 4, results 5 and 6 stay parked; when 4 arrives, all
// three are posted and nextToPost_ becomes 7.
void HttpClient::postInOrder() {
    for (auto next = finished_.find(nextToPost_); next != finished_.end();
         next = finished_.find(nextToPost_)) {
        Director::getInstance()->postToMainThread([this, finished = std::move(next->second)]() mutable {
            deliver(std::move(finished.response), finished.done);
        });
        finished_.erase(next);
        ++nextToPost_;
        --unfinished_;
    }
}

// Waits until the answers are posted, not until their callbacks have run; stopping also ends the
// wait.
void HttpClient::waitForTransfers() {
    std::unique_lock lock(mutex_);
    transfersDone_.wait(lock, [this] { return stopping_ || unfinished_ == 0; });
}

// pending_ drops before the callback, which therefore no longer sees its own request counted.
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

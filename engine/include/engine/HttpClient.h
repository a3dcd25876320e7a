#pragma once
// HTTP GET on worker threads. Each request carries a tag; its completion is handed to the main
// thread and runs at the start of a frame. Only http and https addresses are fetched.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpResponse {
    std::string url;
    std::string tag;
    // True for a finished transfer with a 2xx status.
    bool succeed = false;
    // The HTTP status, 0 when no answer came.
    long responseCode = 0;
    std::vector<uint8_t> data;
    // Why the request failed; empty when it succeeded.
    std::string errorBuffer;
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Deadline = std::chrono::steady_clock::time_point;

    // Transfers run at the same time, at most; more requests wait their turn.
    static constexpr size_t kParallelTransfers = 4;

    static HttpClient& getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET; `done` runs on the main thread once the transfer ends, whatever its outcome.
    // Completions run in the order the requests were made, so a run in virtual time sees the same
    // order whichever transfer ends first. A transfer still going at `deadline` is given up (a
    // request waiting its turn then is not sent). Main thread only.
    void get(const std::string& url, const std::string& tag, Callback done,
             Deadline deadline = Deadline::max());

    // Requests sent whose completion has not run yet. Main thread only.
    size_t pendingCount() const { return pending_; }

    // Blocks until every request sent so far has finished its transfer and has its completion queued
    // for the next frame, so a run in virtual time sees each answer at the frame after its request.
    // Each transfer is bounded by its own timeouts, and so is the wait. Main thread only.
    void waitForTransfers();

  private:
    struct Job {
        uint64_t sequence = 0;
        std::string url;
        std::string tag;
        Callback done;
        Deadline deadline;
    };
    struct Finished {
        HttpResponse response;
        Callback done;
    };

    HttpClient();
    void workerLoop();
    // Hands the finished transfers that are next in request order to the main thread. Under mutex_.
    void postInOrder();
    void deliver(HttpResponse response, const Callback& done);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable transfersDone_;
    std::deque<Job> jobs_;
    // Transfers ended but not yet handed over, by request number; the next to hand over.
    std::map<uint64_t, Finished> finished_;
    uint64_t nextSequence_ = 0;
    uint64_t nextToPost_ = 0;
    // Jobs queued or being transferred whose completion is not yet queued for the main thread.
    size_t unfinished_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
    size_t pending_ = 0;
};

// The transfer itself (libcurl): one handle per call, http and https only. Blocks the calling
// thread for at most `longest` (and the transfer's own timeouts); gives up early when `cancelled`
// answers true.
HttpResponse performGet(const std::string& url, const std::function<bool()>& cancelled,
                        std::chrono::milliseconds longest = std::chrono::milliseconds::max());

}  // namespace engine

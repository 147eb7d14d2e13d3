#pragma once
// An HttpClient whose GETs run one at a time, in request order, on a worker
// thread of its own; each completion is posted to the main thread through
// the Director, so callbacks run during a later mainLoopStep, never on the
// worker. A backend (libcurl on the desktop, the host's Java HTTP stack in
// the library) only fetches, within the same limits everywhere.
//
// Only http:// and https:// URLs are fetched: they can come from downloaded
// documents, and file:// or other schemes must never reach local resources.
#include "engine/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBodyBytes = 4u << 20;
};

class WorkerHttpClient : public HttpClient {
  public:
    using Limits = HttpLimits;
    // Requests not yet answered never call back.
    ~WorkerHttpClient() override;
    void get(const std::string& url, Callback done) override;

    static bool isWebAddress(const std::string& url);

  protected:
    explicit WorkerHttpClient(const Limits& limits);
    // Every backend's destructor calls it first: the worker may be inside
    // fetch, which uses the backend's members.
    void stop();
    // On the worker thread. A failed fetch leaves data empty and says why.
    virtual HttpResponse fetch(const std::string& url) = 0;
    // Set once the client is being destroyed: a fetch may give up early.
    const std::atomic<bool>& stopping() const { return stopping_; }
    const Limits& limits() const { return limits_; }

  private:
    struct Request {
        std::string url;
        Callback done;
    };
    void workerLoop();

    Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

} // namespace eng

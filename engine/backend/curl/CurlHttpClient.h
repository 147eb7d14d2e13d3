#pragma once
// HttpClient on libcurl. One worker thread performs the GETs in request
// order; each completion is posted to the main thread through the Director,
// so callbacks run during a later mainLoopStep, never on the worker.
//
// Only http:// and https:// are fetched (also after redirects): the URLs can
// come from downloaded documents, and file:// or other schemes must never
// reach local resources. A body larger than the limit fails the request.
#include "engine/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class CurlHttpClient : public HttpClient {
  public:
    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        size_t maxBodyBytes = 4u << 20;
    };

    CurlHttpClient();
    explicit CurlHttpClient(const Limits& limits);
    // Stops the worker; a transfer in progress is aborted and requests not
    // yet answered never call back.
    ~CurlHttpClient() override;

    void get(const std::string& url, Callback done) override;

  private:
    struct Request {
        std::string url;
        Callback done;
    };
    void workerLoop();
    HttpResponse perform(const std::string& url);

    Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

} // namespace eng

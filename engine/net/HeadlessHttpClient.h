#pragma once
// The HTTP client of tests and headless runs: sends nothing, records each
// requested URL, and lets a test answer request i. The answer is posted to
// the main thread and reaches the caller's callback during the next
// Director step, whichever thread completed it.
#include "engine/net/HttpClient.h"

#include <mutex>
#include <string>
#include <vector>

namespace eng {

class HeadlessHttpClient : public HttpClient {
  public:
    void get(const std::string& url, Callback done) override;

    // URLs in request order (thread safe copy).
    std::vector<std::string> getRequestedUrls() const;
    size_t getRequestCount() const;
    // Answers request i once; false when there is no such pending request.
    bool complete(size_t index, const HttpResponse& response);
    // Answers request i with a successful 200 carrying `body`.
    bool completeWithBody(size_t index, const std::string& body);
    // Forgets all requests; their callbacks never run.
    void clear();

  private:
    struct Request {
        std::string url;
        Callback done;
        bool pending = true;
    };
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

} // namespace eng

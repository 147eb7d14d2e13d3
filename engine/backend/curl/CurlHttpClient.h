#pragma once
// HttpClient on libcurl (the desktop's): fetches on the worker thread of
// WorkerHttpClient, redirects included only to http:// and https://. A body
// larger than the limit fails the request.
#include "engine/net/WorkerHttpClient.h"

namespace eng {

class CurlHttpClient : public WorkerHttpClient {
  public:
    CurlHttpClient();
    explicit CurlHttpClient(const Limits& limits);
    // A transfer in progress is aborted.
    ~CurlHttpClient() override;

  private:
    HttpResponse fetch(const std::string& url) override;
};

} // namespace eng

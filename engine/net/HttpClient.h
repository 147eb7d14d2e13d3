#pragma once
// Asynchronous HTTP GET. The completion always runs on the main thread
// (posted through the Director's task queue). The active client is
// installed with setInstance; the default is the headless recorder.
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct HttpResponse {
    bool succeed = false;
    long responseCode = 0;
    std::vector<char> data;
    std::string error;
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    static HttpClient* getInstance();
    static void setInstance(HttpClient* client);
    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, Callback done) = 0;
};

} // namespace eng

/*
 * Runs queued GETs through the backend's fetch() on one thread: get() appends and wakes,
 * workerLoop() takes the front entry, works with the lock released and posts the response. A URL
 * that fails the prefix test gets a failed response without reaching fetch().
 */
#include "engine/net/WorkerHttpClient.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

WorkerHttpClient::WorkerHttpClient(const Limits& limits) : limits_(limits)
{
    // The worker calls fetch only for a request, which get() queues after
    // the backend is constructed.
    worker_ = std::thread(&WorkerHttpClient::workerLoop, this);
}

WorkerHttpClient::~WorkerHttpClient()
{
    // Does nothing more when the backend's destructor has already called stop(), because a joined
    // thread is no longer joinable.
    stop();
}

bool WorkerHttpClient::isWebAddress(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
    // prefix test.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void WorkerHttpClient::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerHttpClient::get(const std::string& url, Callback done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({url, std::move(done)});
    }
    wake_.notify_one();
}

void WorkerHttpClient::workerLoop()
{
    for (;;) {
        Request req;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            req = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response;
        if (isWebAddress(req.url)) {
            response = fetch(req.url);
        } else {
            response.error = "not an http(s) address";
        }
        if (!response.succeed) {
            // Drops a partial body, so a failed response reaches the callback with empty data.
            response.data.clear();
            // Offline is normal for a player: shown at info, not by default.
            logAt(LogLevel::Info, "http: GET %s failed: %s", req.url.c_str(), response.error.c_str());
        }
        // A stop() that came during the fetch discards the response here instead of posting it.
        if (stopping_) return;
        if (req.done)
            Director::getInstance()->postToMainThread(
                [done = std::move(req.done), r = std::move(response)] { done(r); });
    }
}

} // namespace eng

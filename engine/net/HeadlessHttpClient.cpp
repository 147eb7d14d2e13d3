/*
 * Stores requests in arrival order in a vector guarded by one mutex, and a test later answers them
 * by index. An answered entry stays in place, so indices remain valid until clear() empties the
 * list.
 */
#include "engine/net/HeadlessHttpClient.h"

#include "engine/scene/Director.h"

namespace eng {

void HeadlessHttpClient::get(const std::string& url, Callback done)
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({url, std::move(done), true});
}

std::vector<std::string> HeadlessHttpClient::getRequestedUrls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const Request& r : requests_)
        out.push_back(r.url);
    return out;
}

size_t HeadlessHttpClient::getRequestCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool HeadlessHttpClient::complete(size_t index, const HttpResponse& response)
{
    Callback done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= requests_.size() || !requests_[index].pending) return false;
        // Clearing the flag under the lock makes a second complete() for the same index return
        // false. The callback is moved out here but posted after the lock is released, so the
        // Director is never called with the mutex held.
        requests_[index].pending = false;
        done = std::move(requests_[index].done);
    }
    if (done) Director::getInstance()->postToMainThread([done = std::move(done), response] { done(response); });
    return true;
}

bool HeadlessHttpClient::completeWithBody(size_t index, const std::string& body)
{
    HttpResponse r;
    r.succeed = true;
    r.responseCode = 200;
    r.data.assign(body.begin(), body.end());
    return complete(index, r);
}

void HeadlessHttpClient::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

} // namespace eng

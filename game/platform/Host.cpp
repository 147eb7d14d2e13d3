/*
 * Passes the game's ad and rating requests to the installed host and carries video outcomes back.
 * Each wrapper records its call under g_mutex, then forwards it with the lock released; with no
 * host, hasRewardAd answers false and the others stop at the record. An outcome goes to the
 * handler when one is set, otherwise into the two pending atomics.
 */
#include "game/platform/Host.h"

#include <deque>
#include <mutex>

namespace {
Host* g_host = nullptr;
std::mutex g_mutex; // guards the call list and the handler
std::deque<HostBridge::Call> g_calls;
HostBridge::RewardHandler g_handler;

void record(const char* method, std::string arg = {})
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A long session asks for videos thousands of times: only the latest
    // calls are kept, so the record never grows with play time.
    if (g_calls.size() == HostBridge::kMaxRecordedCalls) g_calls.pop_front();
    g_calls.push_back({method, std::move(arg)});
}
} // namespace

Host* getHost()
{
    return g_host;
}
void setHost(Host* host)
{
    g_host = host;
}

namespace HostBridge {

std::atomic<int> pendingRewardResult{-1};
std::atomic<int> pendingRewardId{-1};

bool hasRewardAd()
{
    record("hasRewardAd");
    return g_host && g_host->hasRewardAd();
}

void showRewardAd(int id)
{
    record("showRewardAd", std::to_string(id));
    if (g_host) g_host->showRewardAd(id);
}

void rate()
{
    record("rate");
    if (g_host) g_host->rate();
}

void showAdExitDialog()
{
    record("showAdExitDialog");
    if (g_host) g_host->showAdExitDialog();
}

bool requestRewardVideo(int id)
{
    if (!hasRewardAd()) return false;
    showRewardAd(id);
    return true;
}

void onRewardResult(bool ok, int id)
{
    // Copied under the lock but called after its release: a handler that calls setRewardHandler or
    // a wrapper would otherwise lock g_mutex twice on one thread.
    RewardHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler) {
        handler(ok, id);
        return;
    }
    // Relaxed is enough because the release store of the id publishes it: whoever loads that id
    // with acquire sees this result or a newer one.
    pendingRewardResult.store(ok ? 1 : 0, std::memory_order_relaxed);
    pendingRewardId.store(id, std::memory_order_release);
}

void setRewardHandler(RewardHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

std::vector<Call> calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return {g_calls.begin(), g_calls.end()};
}

void clearCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
}

} // namespace HostBridge

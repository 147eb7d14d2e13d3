/*
 * Checks the bridge between game and host from both sides: calls the game makes are recorded and
 * reach the installed host, and reward outcomes come back either through pending atomics or
 * through a handler. The call record, handler and pending values are static, so the tests clear or
 * reset what they rely on.
 */
#include "desktop/DesktopHost.h"
#include "game/platform/Host.h"

#include <gtest/gtest.h>
#include <thread>

TEST(HostBridge, RecordsCallsInOrderAndForwardsToTheHost)
{
    HostBridge::clearCalls();
    DesktopHost host(false);
    setHost(&host);
    EXPECT_TRUE(HostBridge::hasRewardAd());
    host.setVideoReady(false);
    EXPECT_FALSE(HostBridge::hasRewardAd());
    HostBridge::showRewardAd(4);
    HostBridge::showAdExitDialog();
    setHost(nullptr);
    EXPECT_FALSE(HostBridge::hasRewardAd()); // no host: no video

    auto calls = HostBridge::calls();
    // Three hasRewardAd calls and two show calls: the last query is recorded even though no host
    // is set.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].method, "hasRewardAd");
    EXPECT_EQ(calls[2].method, "showRewardAd");
    EXPECT_EQ(calls[2].arg, "4");
    EXPECT_EQ(calls[3].method, "showAdExitDialog");
    HostBridge::clearCalls();
}

TEST(HostBridge, TheCallRecordKeepsOnlyTheLatestCalls)
{
    HostBridge::clearCalls();
    for (size_t i = 0; i < HostBridge::kMaxRecordedCalls + 5; ++i)
        HostBridge::showRewardAd(static_cast<int>(i));
    auto calls = HostBridge::calls();
    ASSERT_EQ(calls.size(), HostBridge::kMaxRecordedCalls);
    // Arguments count from 0 and five calls exceed the limit, so 0 to 4 are dropped and 5 is the
    // oldest left.
    EXPECT_EQ(calls.front().arg, "5");
    EXPECT_EQ(calls.back().arg, std::to_string(HostBridge::kMaxRecordedCalls + 4));
    HostBridge::clearCalls();
}

TEST(HostBridge, RewardOutcomeCrossesThreads)
{
    DesktopHost host(false);
    HostBridge::pendingRewardId.store(-1);
    host.deliverReward(true, 9, true);
    // With no handler set, the outcome waits in the two atomics. The id is read first, with
    // acquire, and the relaxed read of the result depends on that order.
    EXPECT_EQ(HostBridge::pendingRewardId.load(std::memory_order_acquire), 9);
    EXPECT_EQ(HostBridge::pendingRewardResult.load(std::memory_order_relaxed), 1);

    std::thread::id caller = std::this_thread::get_id(), seen;
    int got = 0;
    bool ok = true;
    HostBridge::setRewardHandler([&](bool r, int id) {
        seen = std::this_thread::get_id();
        ok = r;
        got = id;
    });
    host.deliverReward(false, 3, true);
    // The handler captures this test's locals by reference, so it is removed before they go out of
    // scope.
    HostBridge::setRewardHandler({});
    EXPECT_EQ(got, 3);
    EXPECT_FALSE(ok);
    EXPECT_NE(seen, caller);
    EXPECT_EQ(HostBridge::pendingRewardId.load(), 9); // the handler took it instead
}

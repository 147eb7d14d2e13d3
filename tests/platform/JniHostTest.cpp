/*
 * Sends HostBridge calls through a JniHost into Java classes running in the test JVM, then checks
 * both directions: the calls Java recorded, and the reward outcomes that return into HostBridge's
 * pending slots. The host, the slots, the reward callback and the Java settings outlive a single
 * test, so the fixture sets them before each one and puts them back after. TestJvm::takeCalls
 * empties the Java record, so each expectation covers only the calls since the previous take.
 */
#include "game/platform/jni/JniHost.h"

#include "engine/base/Log.h"
#include "game/platform/jni/JniCaller.h"
#include "game/platform/jni/VarnSDK.h"
#include "tests/platform/TestJvm.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
        // checks env() again before it calls into Java.
        ASSERT_NE(TestJvm::env(), nullptr) << TestJvm::error();
        TestJvm::configureHost(true, -1, false);
        // Drops calls an earlier test left in the Java record, which lives as long as the JVM.
        TestJvm::takeCalls();
        setHost(&host_);
        HostBridge::pendingRewardId.store(-1);
        HostBridge::pendingRewardResult.store(-1);
        oldSink_ = eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override
    {
        eng::setLogSink(oldSink_);
        setHost(nullptr);
        // The callback installed by a test captures that test's locals by reference, so it must
        // not outlive the test.
        VarnSDK::rewardAdCallback_ = {};
        if (TestJvm::env()) TestJvm::configureHost(true, -1, false);
    }

    JniHost host_;
    std::vector<std::string> log_;
    eng::LogSink oldSink_;
};

TEST_F(JniHostTest, EachCallReachesItsJavaMethodWithItsArgument)
{
    EXPECT_TRUE(HostBridge::hasRewardAd());
    TestJvm::configureHost(false, -1, false);
    EXPECT_FALSE(HostBridge::hasRewardAd());
    HostBridge::showRewardAd(RewardId::WinCoinX2);
    HostBridge::rate();
    HostBridge::showAdExitDialog(); // dotted class name
    EXPECT_EQ(TestJvm::takeCalls(), "hasRewardAd\nhasRewardAd\nshowRewardAd:8\nrate\nshowAdExitDialog");
    EXPECT_TRUE(log_.empty());
}

TEST_F(JniHostTest, RewardOutcomeComesBackFromAJavaThreadIntoHostBridge)
{
    std::thread::id callbackThread;
    VarnSDK::rewardAdCallback_ = [&](bool ok, int id) {
        callbackThread = std::this_thread::get_id();
        HostBridge::onRewardResult(ok, id);
    };
    struct Case {
        bool ready;
        int outcome; // what the Java host reports
        int id;
        const char* javaCalls;
        int pendingId;
        int pendingResult;
    };
    const Case cases[] = {
        {true, 1, RewardId::WinCoinX2, "hasRewardAd\nshowRewardAd:8", 8, 1},
        {true, 0, RewardId::BoxPower, "hasRewardAd\nshowRewardAd:2", 2, 0},
        {false, 1, RewardId::StoreLife, "hasRewardAd", -1, -1}, // not ready: not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HostBridge::pendingRewardId.store(-1);
        HostBridge::pendingRewardResult.store(-1);
        // A default id belongs to no thread, so the EXPECT_NE below would hold even without a
        // callback; the pendingId check is what proves that it ran.
        callbackThread = {};
        TestJvm::configureHost(c.ready, c.outcome, false);
        EXPECT_EQ(HostBridge::requestRewardVideo(c.id), c.ready);
        EXPECT_EQ(TestJvm::takeCalls(), c.javaCalls);
        // The acquire load comes first because it orders the reads after it; a result read before
        // it would fall outside that order.
        EXPECT_EQ(HostBridge::pendingRewardId.load(std::memory_order_acquire), c.pendingId);
        EXPECT_EQ(HostBridge::pendingRewardResult.load(std::memory_order_relaxed), c.pendingResult);
        if (c.ready) {
            EXPECT_NE(callbackThread, std::this_thread::get_id());
        }
    }
}

TEST_F(JniHostTest, OutcomeBeforeTheSlotIsInstalledIsDropped)
{
    jvalue args[2];
    // The union members must follow the signature: z for Z, then i for I.
    args[0].z = JNI_TRUE;
    args[1].i = RewardId::WinCoinX2;
    ASSERT_TRUE(JniCaller::callStaticVoid("com/android/client/Tolvo", "deliverReward", "(ZI)V", {args[0], args[1]}));
    EXPECT_EQ(HostBridge::pendingRewardId.load(), -1);
}

TEST_F(JniHostTest, MissingClassMethodOrJvmAnswersSafelyAndOnlyTheExitDialogLogs)
{
    struct Case {
        const char* bridgeClass;
        const char* exitClass;
        bool noJvm;
    };
    const Case cases[] = {
        {"com/android/client/NoSuchTolvo", "com.qz.adscpi.NoSuchCpi", false}, // class missing
        {"java/lang/Object", "java.lang.Object", false},                      // methods missing
        {JniHost::kBridgeClass, JniHost::kExitDialogClass, true},             // library not loaded by Java
    };
    JavaVM* vm = JniCaller::javaVM();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bridgeClass);
        log_.clear();
        JniHost host(c.bridgeClass, c.exitClass);
        setHost(&host);
        if (c.noJvm) JniCaller::setJavaVM(nullptr);
        EXPECT_FALSE(HostBridge::hasRewardAd());
        EXPECT_FALSE(HostBridge::requestRewardVideo(RewardId::AquariaCoin));
        // Called on the host directly, because requestRewardVideo stops at the failed readiness
        // check and would not reach it.
        host.showRewardAd(RewardId::AquariaCoin);
        HostBridge::rate();
        EXPECT_TRUE(log_.empty());
        HostBridge::showAdExitDialog();
        // Put back before the ASSERT below, which leaves the test on failure and would otherwise
        // leave later tests without a JVM.
        JniCaller::setJavaVM(vm);
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0], "jni:\xB4\xCB\xBA\xAF\xCA\xFD\xB2\xBB\xB4\xE6\xD4\xDA"
                           "showAdExitDialog()");
        // A failed class or method lookup raises a Java exception, and one left pending would
        // spoil the next JNI call.
        EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
        EXPECT_EQ(TestJvm::takeCalls(), "");
    }
}

TEST_F(JniHostTest, ExceptionThrownByJavaIsClearedAndLogged)
{
    TestJvm::configureHost(true, -1, true);
    // The video is configured as ready, so false here comes from the exception and not from Java's
    // answer.
    EXPECT_FALSE(HostBridge::hasRewardAd());
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "jni: com/android/client/Tolvo.hasRewardAd threw an exception");
    HostBridge::rate(); // the next call works
    EXPECT_EQ(TestJvm::takeCalls(), "hasRewardAd\nrate");
}

TEST_F(JniHostTest, CallFromAThreadTheJvmDoesNotKnowAttachesIt)
{
    // Starts as JNI_OK so that the JNI_EDETACHED check can pass only if GetEnv ran on the new
    // thread, before hasRewardAd attached it.
    jint before = JNI_OK;
    bool ready = false;
    std::thread t([&] {
        void* env = nullptr;
        before = JniCaller::javaVM()->GetEnv(&env, JNI_VERSION_1_6);
        ready = host_.hasRewardAd();
        host_.showRewardAd(RewardId::Ship);
    });
    t.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_TRUE(ready);
    EXPECT_EQ(TestJvm::takeCalls(), "hasRewardAd\nshowRewardAd:13");
}

} // namespace

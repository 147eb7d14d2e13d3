/*
 * Checks that the native exports called from Java hand their arguments to the C++ callback slots,
 * and that they do nothing when the slots are empty. A test fills or clears the slots, then has
 * the test JVM run static Java methods that call the natives, and compares the text the recorders
 * wrote. The slots are global, so they are cleared after each test.
 */
#include "game/platform/jni/QZAdSDK.h"
#include "game/platform/jni/VarnSDK.h"
#include "tests/platform/TestJvm.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string b(bool v)
{
    return v ? "1" : "0";
}

// Both namespaces have slots of the same names, so those of QZAdSDK are written out in full.
void clearSlots()
{
    using namespace VarnSDK;
    paymentCallback_ = {};
    rewardAdCallback_ = {};
    snsCallback_ = {};
    leaderBoardCallback_ = {};
    serverCallback_ = {};
    cacheCallback_ = {};
    adshowdCallback_ = {};
    adclickedCallback_ = {};
    adclosedCallback_ = {};
    adloadCallback_ = {};
    paymentErrorCallback_ = {};
    receiveBillPricesCallback_ = {};
    QZAdSDK::paymentCallback_ = {};
    QZAdSDK::rewardAdCallback_ = {};
}

class JniExportsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(TestJvm::env(), nullptr) << TestJvm::error(); }
    // The recorders hold a reference to received_, so they must be gone before the fixture is
    // destroyed.
    void TearDown() override { clearSlots(); }

    // Fills every slot with a recorder of its arguments (the Java caller
    // joins its thread, so no lock is needed).
    void recordAllSlots()
    {
        using namespace VarnSDK;
        auto& r = received_;
        paymentCallback_ = [&r](int x, int y) { r.push_back("pr " + std::to_string(x) + " " + std::to_string(y)); };
        snsCallback_ = [&r](int x, bool y, int z) {
            r.push_back("sns " + std::to_string(x) + " " + b(y) + " " + std::to_string(z));
        };
        // The texts are appended without a null check, so this relies on the export passing empty
        // text for a null String.
        leaderBoardCallback_ = [&r](bool x, bool y, const char* s1, const char* s2) {
            r.push_back("lb " + b(x) + " " + b(y) + " " + s1 + "|" + s2);
        };
        serverCallback_ = [&r](int x, bool y, const char* s) {
            r.push_back("sr " + std::to_string(x) + " " + b(y) + " " + s);
        };
        cacheCallback_ = [&r](int x, bool y, const char* s) {
            r.push_back("url " + std::to_string(x) + " " + b(y) + " " + s);
        };
        adshowdCallback_ = [&r](int x, const char* s) { r.push_back("aws " + std::to_string(x) + " " + s); };
        adclickedCallback_ = [&r](int x, const char* s) { r.push_back("awc " + std::to_string(x) + " " + s); };
        adclosedCallback_ = [&r](int x, const char* s) { r.push_back("awd " + std::to_string(x) + " " + s); };
        // The std::string is needed because two C strings cannot be joined with +. This slot takes
        // its text first and its flag second.
        adloadCallback_ = [&r](const char* s, bool y) { r.push_back(std::string("lar ") + s + " " + b(y)); };
        paymentErrorCallback_ = [&r](const char* s) { r.push_back(std::string("pe ") + s); };
        receiveBillPricesCallback_ = [&r](const char* s) { r.push_back(std::string("ps ") + s); };
        QZAdSDK::rewardAdCallback_ = [&r](bool ok, int id) {
            r.push_back("qz rr " + b(ok) + " " + std::to_string(id));
        };
        QZAdSDK::paymentCallback_ = [&r](int x, int y) {
            r.push_back("qz pr " + std::to_string(x) + " " + std::to_string(y));
        };
    }

    std::vector<std::string> received_;
};

TEST_F(JniExportsTest, EachExportPassesItsArgumentsToItsSlot)
{
    recordAllSlots();
    TestJvm::callStatic("com/android/client/Tolvo", "callOtherNatives");
    TestJvm::callStatic("com/qz/ad/QZAd", "callNatives");
    // In the order the Java methods make the calls. The fish is four bytes here; JNI's own
    // modified UTF-8 would give six, as two encoded surrogates.
    const std::vector<std::string> expected = {
        "pr 2 1", // swapped on purpose
        "sns 3 1 4",
        "lb 1 0 top|",                  // a null String arrives as empty text
        "sr 5 1 fish \xF0\x9F\x90\x9F", // a character outside the basic plane, as real UTF-8
        "url 6 0 cache",
        "aws 7 shown",
        "awc 8 clicked",
        "awd 9 closed",
        "lar unit 1",
        "pe declined",
        "ps {\"price\":1}",
        "qz rr 1 3",
        "qz pr 2 1",
    };
    EXPECT_EQ(received_, expected);
    // A Java exception left pending would not show in the recorded text.
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
}

TEST_F(JniExportsTest, EmptySlotsMakeEveryExportANoOp)
{
    clearSlots();
    TestJvm::callStatic("com/android/client/Tolvo", "callOtherNatives");
    TestJvm::callStatic("com/qz/ad/QZAd", "callNatives");
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
}

} // namespace

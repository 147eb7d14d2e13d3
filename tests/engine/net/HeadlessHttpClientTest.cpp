/*
 * Checks how HeadlessHttpClient hands answers back. The test queues requests, supplies the answers
 * itself by request index, and steps the director's main loop to let the callbacks run. An answer
 * may be given on another thread, but its callback waits for the next step on the main one.
 */
#include "engine/net/HeadlessHttpClient.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {
struct HeadlessHttpClientTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(Scene::create());
    }
    void TearDown() override { Director::getInstance()->reset(); }
};
} // namespace

TEST_F(HeadlessHttpClientTest, CompletionFromAnotherThreadRunsOnTheNextMainStep)
{
    HeadlessHttpClient http;
    std::vector<std::string> bodies;
    std::thread::id ranOn;
    http.get("https://example.test/a", [&](const HttpResponse& r) {
        // The thread id is recorded inside the callback, so it shows where the callback ran, not
        // where the answer was given.
        ranOn = std::this_thread::get_id();
        bodies.emplace_back(r.data.begin(), r.data.end());
    });
    http.get("https://example.test/b", [&](const HttpResponse& r) { bodies.push_back(r.error); });
    EXPECT_EQ(http.getRequestedUrls(), (std::vector<std::string>{"https://example.test/a", "https://example.test/b"}));

    std::thread worker([&] { EXPECT_TRUE(http.completeWithBody(0, "hello")); });
    // Joining first proves the answer is already in, so the empty list below shows deferral and
    // not a slow worker.
    worker.join();
    EXPECT_TRUE(bodies.empty()); // not before the step
    Director::getInstance()->mainLoopStep();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], "hello");
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A request is answered once; an unknown index is refused.
    EXPECT_FALSE(http.completeWithBody(0, "again"));
    EXPECT_FALSE(http.completeWithBody(7, "none"));
    HttpResponse failed;
    failed.error = "timeout";
    EXPECT_TRUE(http.complete(1, failed));
    Director::getInstance()->mainLoopStep();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1], "timeout");
}

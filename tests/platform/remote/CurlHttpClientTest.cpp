/*
 * Runs CurlHttpClient against an HTTP server inside the test process. The tests start requests,
 * step the main loop until the completions arrive, and check the thread they run on, what a failed
 * response holds, and what happens to requests still open when the client is destroyed. The
 * Director is one shared object, so the fixture gives it a fresh scene before each test and resets
 * it afterwards.
 */
#include "engine/backend/curl/CurlHttpClient.h"

#include "LoopbackHttpServer.h"
#include "PumpMainLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

using eng::CurlHttpClient;
using eng::Director;
using eng::HttpResponse;

namespace {

struct CurlHttpClientTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(eng::Scene::create());
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // GETs `url` and waits for the completion on this (the main) thread.
    HttpResponse fetch(CurlHttpClient& http, const std::string& url)
    {
        // Tells "no answer yet" apart from an answer that is itself empty; if the wait gives up,
        // the caller gets a default response and the expectations below fail.
        std::optional<HttpResponse> got;
        std::thread::id ranOn;
        http.get(url, [&](const HttpResponse& r) {
            ranOn = std::this_thread::get_id();
            got = r;
        });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        return got.value_or(HttpResponse{});
    }
};

} // namespace

TEST_F(CurlHttpClientTest, AnswersEachRequestOnTheMainThread)
{
    LoopbackHttpServer server;
    server.route("/a.json", "[1,2,3]");
    std::string chunked(3000, 'x');
    server.route("/stream", {200, chunked, false});
    CurlHttpClient http;

    HttpResponse ok = fetch(http, server.base() + "/a.json");
    EXPECT_TRUE(ok.succeed);
    EXPECT_EQ(ok.responseCode, 200);
    EXPECT_EQ(std::string(ok.data.begin(), ok.data.end()), "[1,2,3]");

    HttpResponse streamed = fetch(http, server.base() + "/stream");
    EXPECT_TRUE(streamed.succeed);
    EXPECT_EQ(streamed.data.size(), chunked.size());

    // Nothing runs until the main loop steps.
    bool called = false;
    http.get(server.base() + "/a.json", [&](const HttpResponse&) { called = true; });
    // The earlier fetch was hit 1, so hit 2 means that this request has reached the server.
    while (server.hits("/a.json") < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves time for the reply to arrive while the main loop stands still, so a completion run
    // from another thread would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
    EXPECT_TRUE(pumpUntil([&] { return called; }));
}

TEST_F(CurlHttpClientTest, FailuresReportNoSuccessAndNoBody)
{
    LoopbackHttpServer server;
    std::string big(5000, 'b');
    server.route("/big", big);
    server.route("/big-stream", {200, big, false});
    server.route("/slow", {200, "late", true, 3000});
    server.route("/error", {500, "oops"});
    CurlHttpClient::Limits limits;
    // Both limits sit below what the routes send: 300 ms against the 3000 of /slow, and 4096 bytes
    // against bodies of 5000.
    limits.totalTimeoutMs = 300;
    limits.maxBodyBytes = 4096;
    CurlHttpClient http(limits);

    struct Case {
        std::string url;
        // 0 is expected where no HTTP reply arrives, as with the closed port, the file address and
        // the timeout; -1 skips the status check for the oversized bodies.
        long code;
        const char* errorPart;
    } cases[] = {
        {server.base() + "/missing", 404, "HTTP 404"},
        {server.base() + "/error", 500, "HTTP 500"},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x", 0, ""},
        {server.base() + "/big", -1, "larger than 4096"},
        {server.base() + "/big-stream", -1, "larger than 4096"},
        {"file:///etc/hostname", 0, ""},
        {server.base() + "/slow", 0, ""}, // last: the one-connection server stalls on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpResponse r = fetch(http, c.url);
        EXPECT_FALSE(r.succeed);
        EXPECT_TRUE(r.data.empty());
        if (c.code >= 0) {
            EXPECT_EQ(r.responseCode, c.code);
        }
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsPendingRequests)
{
    LoopbackHttpServer server;
    server.route("/slow", {200, "late", true, 5000});
    // Declared outside the block so that it outlives the client and a late callback could still be
    // seen.
    bool called = false;
    auto started = std::chrono::steady_clock::now();
    {
        CurlHttpClient http;
        http.get(server.base() + "/slow", [&](const HttpResponse&) { called = true; });
        http.get(server.base() + "/slow", [&](const HttpResponse&) { called = true; });
        // Makes sure a transfer is under way when the client is destroyed, rather than two
        // requests that never left.
        while (server.hits("/slow") < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The bound is below the route's 5000 ms delay, so a destructor that waited for the reply
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // Gives a completion already handed to the main loop the chance to run and be noticed.
    pumpFor(50);
    EXPECT_FALSE(called);
}

/*
 * Takes HttpGetAdsData through its whole course: loadNativeCofigData reads the cached document and
 * pictures, GetHttpConfig asks for the live document, and the stepped main loop brings in the
 * reply and the pictures it names. The fixture supplies a loopback server, a temporary cache
 * folder and a log sink, and builds documents from record() and document(). The tests compare
 * server hits, log lines, file contents and texture sizes to tell what was fetched, kept or
 * refused. Hits and log lines add up during a test, so tests that loop over cases compare counts
 * taken before and after.
 */
#include "game/platform/HttpGetAdsData.h"

#include "LoopbackHttpServer.h"
#include "PumpMainLoop.h"
#include "engine/backend/curl/CurlHttpClient.h"
#include "engine/backend/headless/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/base/RestrictWarning.h"
#include "engine/file/FileUtils.h"
#include "engine/net/HeadlessHttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::Director;

namespace {

const char* kConfigPath = "/config/config_2010.json";
const char* kJsonError = "get json data err!";

std::string readFile(const fs::path& p)
{
    // Binary mode keeps the comparison exact; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller goes on. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
}

struct HttpGetAdsDataTest : ::testing::Test {
    fs::path dir;
    std::string oldWritable;
    LoopbackHttpServer server;
    std::unique_ptr<eng::CurlHttpClient> http = std::make_unique<eng::CurlHttpClient>();
    std::mutex logMutex; // the HTTP worker logs too
    std::vector<std::string> logLines;

    void SetUp() override
    {
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates the tests within one process.
        dir =
            fs::temp_directory_path() / ("hookly-remote-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        oldWritable = eng::FileUtils::getInstance()->getWritablePath();
        // The cache lives apart from the save (a desktop's cache folder):
        // the cached copies below are found only through the cache path.
        eng::FileUtils::getInstance()->setWritablePath((dir / "save").string() + "/");
        eng::FileUtils::getInstance()->setCachePath(dir.string() + "/");
        // Read from the environment by the code under test, so it must be set before a test calls
        // GetHttpConfig. The offline test pins the resulting address as server.base() +
        // kConfigPath.
        setenv("HOOKLY_CONFIG_URL", (server.base() + "/").c_str(), 1);
        eng::HttpClient::setInstance(http.get());
        eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
        // A static flag, so a success in an earlier test would otherwise still show here.
        HttpGetAdsData::isCpiNetworkConnected = false;
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(eng::Scene::create());
    }
    void TearDown() override
    {
        // The shared pointer is cleared before the client is freed. The client then goes before
        // the sink, because its worker logs through the sink into logMutex and logLines, and those
        // members are destroyed before http would be.
        eng::HttpClient::setInstance(nullptr);
        http.reset();
        Director::getInstance()->reset();
        eng::setLogSink({});
        unsetenv("HOOKLY_CONFIG_URL");
        eng::FileUtils::getInstance()->setWritablePath(oldWritable);
        eng::FileUtils::getInstance()->setCachePath("");
        // With an error code, remove_all reports a failed delete instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    int logged(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(logMutex);
        int n = 0;
        // Each line adds 0 or 1, so a line that holds the text twice still counts once.
        for (const std::string& l : logLines)
            n += l.find(part) != std::string::npos;
        return n;
    }

    // PNG bytes of a w × h image.
    std::string png(int w, int h)
    {
        fs::path p = dir / "made.png";
        // Four bytes a pixel, all 200: an 8 × 4 image takes 128 bytes. The cast comes first so
        // that the product is computed as size_t.
        EXPECT_TRUE(eng::writePng(p.string(), w, h, std::vector<unsigned char>(size_t(w) * h * 4, 200)));
        std::string bytes = readFile(p);
        fs::remove(p);
        return bytes;
    }

    std::string record(int id, const std::string& full, const std::string& icon, const char* extra = "")
    {
        // GCC 12 -O3 sees an overlap that cannot be (engine/base/RestrictWarning.h).
        HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
        return "[" + std::to_string(id) + ",1,\"market://" + std::to_string(id) + "\",\"" + full + "\",\"" + icon +
               "\",\"native\"" + extra + "]";
        HOOKLY_RESTRICT_FALSE_POSITIVE_END
    }

    // The root holds a text, the version with five switches, the promoted ids, the second ids, and
    // then the records from entry 4 on. The promoted text is pasted as it stands, so it must be
    // five numbers separated by commas for the document to be accepted.
    std::string document(int version, const std::string& promoted, const std::vector<std::string>& records)
    {
        std::string s = "[\"hookly\",[" + std::to_string(version) + ",10,20,30,40,50],[" + promoted + "],[1,0,2,0,-3]";
        for (const std::string& r : records)
            s += "," + r;
        return s + "]";
    }
};

} // namespace

TEST_F(HttpGetAdsDataTest, GoodDownloadIsParsedAndItsPicturesLoaded)
{
    const std::string b = server.base();
    // The ids 0 and -1 are dropped and the rest keep their order, which gives 5, 7, 9. Texture
    // slots follow that shorter list, so id 7 is slot 1.
    std::string doc = document(3, "5, 0, 7, -1, 9",
                               {record(5, b + "/full5.png", b + "/icon5.png"),
                                record(7, b + "/full7.png", b + "/icon7.png", ",\"com.example.seven\""),
                                record(9, b + "/huge.png", "file:///etc/hostname")});
    server.route(kConfigPath, doc);
    server.route("/full5.png", png(8, 4));
    server.route("/icon5.png", png(2, 2));
    server.route("/full7.png", png(3, 3));
    server.route("/icon7.png", "<html>not an image</html>");
    // One pixel high, so the data is small and it is the width that gets the picture refused.
    server.route("/huge.png", png(4096, 1));

    HttpGetAdsData ads;
    ads.loadNativeCofigData();
    ads.GetHttpConfig();
    // Six hits are the document and five pictures; the sixth picture address, the icon of record
    // 9, is a file and never reaches the server.
    ASSERT_TRUE(pumpUntil([&] { return server.totalHits() == 6 && ads.getPictureTexture(1); }));
    // A hit is counted on the server before the client has handled the reply, so the last pictures
    // need more steps. An unwanted extra request would also have time to appear.
    pumpFor(100);

    EXPECT_TRUE(HttpGetAdsData::isCpiNetworkConnected);
    // There was no cached file when loading began, and the download does not change this value
    // afterwards.
    EXPECT_EQ(ads.getCachedVersion(), -1);
    EXPECT_EQ(ads.getCurrentVersion(), 3);
    EXPECT_EQ(ads.getRemoteSwitches(), (std::array<int, 5>{10, 20, 30, 40, 50}));
    EXPECT_EQ(ads.getPromotedAppIds(), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(ads.getSecondIds(), (std::vector<int>{1, 2}));
    ASSERT_EQ(ads.getAppRecords().size(), 3u);
    EXPECT_EQ(ads.getAppRecords()[0].marketUrl, "market://5");
    EXPECT_EQ(ads.getAppRecords()[0].packageName, "");
    EXPECT_EQ(ads.getAppRecords()[1].packageName, "com.example.seven");

    ASSERT_EQ(ads.getTextureSlotCount(), 3u);
    ASSERT_TRUE(ads.getPictureTexture(0) && ads.getIconTexture(0));
    EXPECT_EQ(ads.getPictureTexture(0)->getPixelsWide(), 8);
    EXPECT_EQ(ads.getIconTexture(0)->getPixelsWide(), 2);
    EXPECT_EQ(ads.getPictureTexture(1)->getPixelsWide(), 3);
    EXPECT_EQ(ads.getIconTexture(1), nullptr);    // the body is not an image
    EXPECT_EQ(ads.getPictureTexture(2), nullptr); // declared size too large to decode
    EXPECT_EQ(ads.getIconTexture(2), nullptr);    // not a web address: never fetched

    // The document that parsed is the cached copy now; pictures stay in memory.
    EXPECT_EQ(readFile(dir / "config_2010.json"), doc);
    EXPECT_FALSE(fs::exists(dir / "config_2010.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "icon_0.png"));
    EXPECT_EQ(logged(kJsonError), 0);
}

TEST_F(HttpGetAdsDataTest, CachedCopyAndPicturesLoadAtStartAndOnlyStalePicturesAreFetched)
{
    const std::string b = server.base();
    // The two documents differ only in their version, so any difference in fetching comes from
    // that number.
    auto docFor = [&](int version) {
        return document(version, "5, 0, 7, 0, 0",
                        {record(5, b + "/full5.png", b + "/icon5.png"), record(7, b + "/full7.png", b + "/icon7.png")});
    };
    // The sizes show where a texture came from: 4 is downloaded, 6 is the cached icon and 7 the
    // cached full picture.
    for (auto p : {"/full5.png", "/icon5.png", "/full7.png", "/icon7.png"})
        server.route(p, png(4, 4));

    // With live version 2, equal to the cached one, the saved pictures of id 5 are kept and not
    // fetched. With version 3 they are stale and fetched once. Id 7 has no saved pictures, so it
    // is fetched in both cases.
    struct Case {
        int liveVersion;
        int fetchesOf5;
    } cases[] = {{2, 0}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.liveVersion);
        // Written again in each pass, because the pass before may have stored a newer document.
        writeFile(dir / "config_2010.json", docFor(2));
        writeFile(dir / "icon_0.png", png(6, 6));
        writeFile(dir / "ad_full_0.png", png(7, 7));
        server.route(kConfigPath, docFor(c.liveVersion));
        int before5 = server.hits("/full5.png");
        int before7 = server.hits("/full7.png");

        HttpGetAdsData ads;
        ads.loadNativeCofigData();
        EXPECT_EQ(ads.getCachedVersion(), 2);
        EXPECT_EQ(ads.getPromotedAppIds(), (std::vector<int>{5, 7}));
        // Loading from the cache makes five slots even though only two ids are kept; after the
        // download there is one slot for each kept id, so the count falls to 2.
        EXPECT_EQ(ads.getTextureSlotCount(), 5u);
        ASSERT_TRUE(ads.getIconTexture(0) && ads.getPictureTexture(0));
        EXPECT_EQ(ads.getPictureTexture(0)->getPixelsWide(), 7);
        EXPECT_EQ(ads.getPictureTexture(1), nullptr);

        ads.GetHttpConfig();
        // Slot 1 is the one to wait for, since in both cases its picture can come only from the
        // server.
        ASSERT_TRUE(pumpUntil([&] { return ads.getPictureTexture(1) != nullptr; }));
        pumpFor(100);
        EXPECT_EQ(ads.getCurrentVersion(), c.liveVersion);
        EXPECT_EQ(ads.getTextureSlotCount(), 2u);
        EXPECT_EQ(server.hits("/full7.png") - before7, 1);
        EXPECT_EQ(server.hits("/full5.png") - before5, c.fetchesOf5);
        EXPECT_EQ(ads.getPictureTexture(0)->getPixelsWide(), c.fetchesOf5 ? 4 : 7);
    }
}

TEST_F(HttpGetAdsDataTest, BadDocumentsChangeNothing)
{
    const std::string cached = document(1, "5, 0, 0, 0, 0", {record(5, "http://x/f.png", "http://x/i.png")});
    // At 20000 bytes it stays under the 65536 byte limit, so the parser has to refuse the nesting
    // itself.
    std::string deep(20000, '[');
    std::string manyRecords;
    // One record more than the 64 allowed. Each starts with a comma because the text is appended
    // after the root's fourth entry.
    for (int i = 0; i < 65; ++i) {
        // GCC 12 -O3 sees an overlap that cannot be (engine/base/RestrictWarning.h).
        HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
        manyRecords += "," + record(100 + i, "", "");
        HOOKLY_RESTRICT_FALSE_POSITIVE_END
    }
    // The layout is valid and only the 70000 character address pushes it over the size limit, so
    // no other check can be what refuses it.
    std::string tooBig = document(9, "5,0,0,0,0", {record(5, std::string(70000, 'a'), "")});

    // Each refusal names what is wrong.
    struct Case {
        const char* name;
        LoopbackHttpServer::Route reply;
        // False for the 404 reply, which fails as a request and never reaches the parser: it logs
        // an "http: GET" line instead of the JSON error.
        bool jsonError;
        std::string reason = "";
    } cases[] = {
        {"not JSON", {200, "[0,[1,2"}, true, "not JSON: "},
        {"root is an object", {200, "{\"a\":1}"}, true, "not an array of at least 4 entries"},
        {"root too short", {200, "[0,[1,2,3,4,5,6],[1,2,3,4,5]]"}, true, "not an array of at least 4 entries"},
        {"short version row",
         {200, "[0,[1,2,3],[1,2,3,4,5],[1,2,3,4,5]]"},
         true,
         "entry 1 is not a version and five integer switches"},
        {"fractional version",
         {200, "[0,[1.5,2,3,4,5,6],[1,2,3,4,5],[1,2,3,4,5]]"},
         true,
         "entry 1 is not a version and five integer switches"},
        {"text among the ids",
         {200, "[0,[1,2,3,4,5,6],[1,\"2\",3,4,5],[1,2,3,4,5]]"},
         true,
         "entry 2 is not five integer ids"},
        {"short record",
         {200, "[0,[1,2,3,4,5,6],[1,2,3,4,5],[1,2,3,4,5],[5,1,\"m\",\"f\",\"i\"]]"},
         true,
         "entry 4 is not an app record"},
        {"package name not text",
         {200, "[0,[1,2,3,4,5,6],[1,2,3,4,5],[1,2,3,4,5],[5,1,\"m\",\"f\",\"i\",\"n\",7]]"},
         true,
         "entry 4 is not an app record"},
        {"too many records",
         {200, "[0,[1,2,3,4,5,6],[1,2,3,4,5],[1,2,3,4,5]" + manyRecords + "]"},
         true,
         "more than 64 app records"},
        {"deep nesting", {200, deep}, true, "not JSON: "},
        {"oversized document", {200, tooBig}, true, "larger than 65536 bytes"},
        {"missing document", {404, "nope"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "config_2010.json", cached);
        server.route(kConfigPath, c.reply);
        int hitsBefore = server.totalHits();
        int errorsBefore = logged(kJsonError);
        int httpBefore = logged("http: GET");
        // Several cases share the reason "not JSON: ", so an earlier case may already have logged
        // it and only the increase counts.
        int reasonBefore = logged("get json data err! (download: " + c.reason);

        HttpGetAdsData ads;
        ads.loadNativeCofigData();
        ads.GetHttpConfig();
        // Waits for the log line that this kind of failure writes, since a refused document
        // changes no other state to wait for.
        ASSERT_TRUE(pumpUntil(
            [&] { return c.jsonError ? logged(kJsonError) > errorsBefore : logged("http: GET") > httpBefore; }));
        pumpFor(50);

        EXPECT_FALSE(HttpGetAdsData::isCpiNetworkConnected);
        // Version 1, id 5 and its single record all come from the cached copy, so they show that
        // the refused document replaced nothing.
        EXPECT_EQ(ads.getCurrentVersion(), 1);
        EXPECT_EQ(ads.getPromotedAppIds(), (std::vector<int>{5}));
        EXPECT_EQ(ads.getAppRecords().size(), 1u);
        EXPECT_EQ(ads.getTextureSlotCount(), 5u);
        EXPECT_EQ(server.totalHits() - hitsBefore, 1); // no picture requests
        EXPECT_EQ(readFile(dir / "config_2010.json"), cached);
        EXPECT_EQ(logged(kJsonError) - errorsBefore, c.jsonError ? 1 : 0);
        if (c.jsonError) {
            EXPECT_EQ(logged("get json data err! (download: " + c.reason) - reasonBefore, 1);
        }
    }

    // A damaged cached copy is refused the same way.
    writeFile(dir / "config_2010.json", "[0,[1,2,3,4,5,6],");
    HttpGetAdsData ads;
    int errorsBefore = logged(kJsonError);
    ads.loadNativeCofigData();
    // Checked with no stepping of the main loop: the cached copy is read and refused within the
    // call.
    EXPECT_EQ(logged(kJsonError) - errorsBefore, 1);
    // An absolute count is enough here, because the cached copies in the loop above were all good
    // and logged no such line.
    EXPECT_EQ(logged("get json data err! (cached copy: not JSON: "), 1);
    EXPECT_EQ(ads.getCachedVersion(), -1);
    EXPECT_EQ(ads.getTextureSlotCount(), 0u);
}

TEST_F(HttpGetAdsDataTest, OfflineCreationSendsOneRequestAndNothingElse)
{
    // Records the requested addresses and answers only when completeWithBody is called, so until
    // then the game sees a request that gets no reply.
    eng::HeadlessHttpClient recorder;
    eng::HttpClient::setInstance(&recorder);
    // Held by pointer so that it can be destroyed while its request is still open.
    auto ads = std::make_unique<HttpGetAdsData>();
    ads->loadNativeCofigData();
    ads->GetHttpConfig();
    pumpFor(30);
    EXPECT_EQ(recorder.getRequestedUrls(), (std::vector<std::string>{server.base() + kConfigPath}));
    EXPECT_EQ(ads->getCachedVersion(), -1);
    EXPECT_EQ(ads->getTextureSlotCount(), 0u);
    EXPECT_FALSE(fs::exists(dir / "config_2010.json"));

    // A reply for a client that is gone is dropped.
    ads.reset();
    // Index 0 is the single request recorded above. The document is a good one, so the flag can
    // stay false only because the reply was dropped.
    recorder.completeWithBody(0, document(4, "5,0,0,0,0", {}));
    pumpFor(30);
    EXPECT_FALSE(HttpGetAdsData::isCpiNetworkConnected);
}

// A downloaded picture must be a PNG: a JPEG (the format whose decoder a
// crafted 1 KB file broke) or a page is refused with one line each, before
// any decoder sees it.
TEST_F(HttpGetAdsDataTest, PicturesThatAreNotPngAreRefusedWithALogLine)
{
    const std::string b = server.base();
    server.route(kConfigPath, document(3, "5, 0, 0, 0, 0", {record(5, b + "/full5.jpg", b + "/icon5.png")}));
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01,
                                  0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x1F, 0x00};
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end.
    server.route("/full5.jpg", std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg));
    server.route("/icon5.png", "<html>not an image</html>");

    HttpGetAdsData ads;
    ads.GetHttpConfig();
    // The document and two pictures make three hits.
    ASSERT_TRUE(pumpUntil([&] { return server.totalHits() == 3; }));
    pumpFor(100);
    EXPECT_EQ(ads.getPictureTexture(0), nullptr);
    EXPECT_EQ(ads.getIconTexture(0), nullptr);
    // Exactly one line for each picture, naming its kind and app id; a repeated attempt would
    // raise the count.
    EXPECT_EQ(logged("picture: refused 'promoted picture 5' (not a PNG)"), 1);
    EXPECT_EQ(logged("picture: refused 'promoted icon 5' (not a PNG)"), 1);
}

// Only what a promotion screen can show is kept: icons up to 512 pixels a
// side, full pictures up to the tallest design screen in either orientation.
TEST_F(HttpGetAdsDataTest, PicturesLargerThanAScreenShowsAreRefused)
{
    const std::string b = server.base();
    // Id 5 sits exactly on both limits and must load. The full picture of id 6 has no side longer
    // than 1520, but it is too large in both directions at once, so checking the longest side
    // alone would let it through.
    server.route(kConfigPath, document(3, "5, 6, 0, 0, 0",
                                       {record(5, b + "/full720x1520.png", b + "/icon512.png"),
                                        record(6, b + "/full1520x1520.png", b + "/icon513.png")}));
    server.route("/full720x1520.png", png(720, 1520));
    server.route("/icon512.png", png(512, 512));
    server.route("/full1520x1520.png", png(1520, 1520));
    // At 513 × 4 it has far fewer pixels than the accepted 512 × 512, so the icon limit has to be
    // applied to each side and not to the area.
    server.route("/icon513.png", png(513, 4));

    HttpGetAdsData ads;
    ads.GetHttpConfig();
    // Five hits are the document and four pictures. Waiting for both textures of slot 0 as well
    // covers the time the large one takes to decode.
    ASSERT_TRUE(
        pumpUntil([&] { return server.totalHits() == 5 && ads.getPictureTexture(0) && ads.getIconTexture(0); }));
    // The pictures of id 6 leave no texture to wait for, so this gives their replies time to be
    // handled and their refusals time to be logged.
    pumpFor(200);
    EXPECT_EQ(ads.getPictureTexture(0)->getPixelsHigh(), 1520);
    EXPECT_EQ(ads.getIconTexture(0)->getPixelsWide(), 512);
    EXPECT_EQ(ads.getPictureTexture(1), nullptr);
    EXPECT_EQ(ads.getIconTexture(1), nullptr);
    EXPECT_EQ(logged("picture: refused 'promoted picture 6' (decoded size larger than the cap)"), 1);
    EXPECT_EQ(logged("picture: refused 'promoted icon 6'"), 1);
}

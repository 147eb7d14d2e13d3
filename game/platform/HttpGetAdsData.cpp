/*
 * Turns a configuration document, first from disk and then from the network, into switches, ids,
 * app records and texture slots. Both sources go through parseConfig, whose mode decides whether
 * the cached version and ids are noted or picture downloads start. A downloaded picture passes
 * from requestPicture through storePicture to placePicture, which finds its slot by app id. The
 * cached copy has to be loaded before the reply is handled, since GetHttpImgAll compares the two
 * to decide what to fetch.
 */
#include "game/platform/HttpGetAdsData.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/net/PictureWorker.h"
#include "engine/render/DownloadedPicture.h"
#include "game/platform/RemoteConfigSettings.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace RemoteConfigSettings;

bool HttpGetAdsData::isCpiNetworkConnected = false;

namespace {

// Pictures come from the network: PNG only, capped before decoding at what
// a screen can show of their kind.
eng::PictureLimits limitsFor(bool icon)
{
    return icon ? eng::PictureLimits{kMaxImageBytes, kMaxIconSide, kMaxIconPixelBytes}
                : eng::PictureLimits{kMaxImageBytes, kMaxFullPictureSide, kMaxFullPicturePixelBytes};
}

bool isWebAddress(const std::string& url)
{
    // rfind with position 0 can match only at the start, so this is a prefix test that doesn't
    // scan the whole text. It is case-sensitive, and an empty address fails it.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

HttpGetAdsData* HttpGetAdsData::getInstance()
{
    static HttpGetAdsData* instance = [] {
        auto* d = new HttpGetAdsData();
        d->loadNativeCofigData();
        d->GetHttpConfig();
        return d;
    }();
    return instance;
}

// self_ is the only lasting owner of the shared pointer, so the weak copies held by callbacks
// expire when the client is destroyed.
HttpGetAdsData::HttpGetAdsData() : self_(std::make_shared<HttpGetAdsData*>(this)) {}

HttpGetAdsData::~HttpGetAdsData() = default;

std::string HttpGetAdsData::cacheFilePath()
{
    return eng::FileUtils::getInstance()->getCachePath() + "config_" + std::to_string(kAppNumber) + ".json";
}

std::string HttpGetAdsData::configUrl()
{
    char path[64];
    // With a 32-bit int the longest result is 15 + 11 + 5 characters and the terminator, 32 bytes,
    // so 64 never truncates.
    std::snprintf(path, sizeof path, "/config/config_%d.json", kAppNumber);
    return configServer() + path;
}

eng::Texture* HttpGetAdsData::getIconTexture(size_t i) const
{
    return i < icons_.size() ? icons_[i].get() : nullptr;
}

eng::Texture* HttpGetAdsData::getPictureTexture(size_t i) const
{
    return i < pictures_.size() ? pictures_[i].get() : nullptr;
}

void HttpGetAdsData::loadNativeCofigData()
{
    std::string path = cacheFilePath();
    std::error_code ec;
    // No cached file is the normal state of a first start, so it is passed over without a log
    // line. The error_code overloads report failure through ec instead of throwing.
    if (!fs::is_regular_file(path, ec)) return;
    auto size = fs::file_size(path, ec);
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (ec || size > kMaxDocumentBytes) {
        eng::logAt(eng::LogLevel::Info, "get json data err! (cached copy: %s)",
                   ec ? ec.message().c_str() : ("larger than " + std::to_string(kMaxDocumentBytes) + " bytes").c_str());
        return;
    }
    bool ok = false;
    std::vector<unsigned char> bytes = eng::FileUtils::getInstance()->getDataFromFile(path, &ok);
    // Preset for the case where the read fails: parseConfig is then skipped and can't fill in a
    // reason.
    std::string why = "cannot be read";
    if (!ok || !parseConfig(reinterpret_cast<const char*>(bytes.data()), bytes.size(), Mode::Cached, why))
        eng::logAt(eng::LogLevel::Info, "get json data err! (cached copy: %s)", why.c_str());
    else
        eng::logAt(eng::LogLevel::Info, "config: the cached copy (version %d) is in use", cachedVersion_);
}

void HttpGetAdsData::GetHttpConfig()
{
    if (configServer().empty()) {
        eng::logAt(eng::LogLevel::Info, "config: no configuration server is set; nothing is fetched");
        return;
    }
    std::weak_ptr<HttpGetAdsData*> weak = self_;
    eng::HttpClient::getInstance()->get(configUrl(), [weak](const eng::HttpResponse& r) {
        if (auto self = weak.lock()) (*self)->onHttpRequestRptConfig(r);
    });
}

bool HttpGetAdsData::parseConfig(const char* data, size_t len, Mode mode, std::string& why)
{
    // Parsed into a local first, so a refused document returns before any member is touched.
    RemoteConfigDocument doc;
    if (!RemoteConfigDocument::parse(data, len, doc, &why)) return false;

    currentVersion_ = doc.version;
    switches_ = doc.switches;
    // Set for the cached document alone: after a live one is applied they still describe the
    // cached copy, which GetHttpImgAll needs for its comparison. The ids are copied here because
    // the next step moves them out of doc.
    if (mode == Mode::Cached) {
        cachedVersion_ = doc.version;
        cachedAppIds_ = doc.promotedIds;
    }
    promotedIds_ = std::move(doc.promotedIds);
    // A cached document gets five slots however many ids it has, a live one exactly one per id:
    // with three ids that is 5, then 3. Textures in the slots that remain survive the resize.
    size_t slots = mode == Mode::Live ? promotedIds_.size() : 5;
    icons_.resize(slots);
    pictures_.resize(slots);
    secondIds_ = std::move(doc.secondIds);
    apps_ = std::move(doc.apps);
    // Files on disk fill the empty slots before GetHttpImgAll runs, because it skips a slot that
    // already has a current picture.
    loadCachedPictures();
    if (mode == Mode::Live) GetHttpImgAll();
    return true;
}

void HttpGetAdsData::loadCachedPictures()
{
    auto* files = eng::FileUtils::getInstance();
    const std::string dir = files->getCachePath();
    auto load = [&](Slots& slots, size_t i, const char* prefix) {
        // A filled slot is left alone, so the second pass, after the live document, doesn't decode
        // the same files again.
        if (i >= slots.size() || slots[i]) return;
        std::string path = dir + prefix + std::to_string(i) + ".png";
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return;
        if (auto size = fs::file_size(path, ec); ec || size > kMaxImageBytes) {
            eng::log("picture: refused '%s' (file larger than the cap)", path.c_str());
            return;
        }
        std::vector<unsigned char> bytes = files->getDataFromFile(path);
        slots[i] = eng::DownloadedPicture::decode(bytes.data(), bytes.size(), path, limitsFor(&slots == &icons_));
    };
    for (size_t i = 0; i < promotedIds_.size(); ++i) {
        load(icons_, i, "icon_");
        load(pictures_, i, "ad_full_");
    }
}

void HttpGetAdsData::onHttpRequestRptConfig(const eng::HttpResponse& response)
{
    if (!response.succeed) return;
    std::string why;
    // The cache is written only after the parse succeeds, so a bad download leaves the previous
    // copy for the next start.
    if (!parseConfig(response.data.data(), response.data.size(), Mode::Live, why)) {
        eng::logAt(eng::LogLevel::Info, "get json data err! (download: %s)", why.c_str());
        return;
    }
    isCpiNetworkConnected = true;
    writeCache(response.data);
}

void HttpGetAdsData::writeCache(const std::vector<char>& document)
{
    // Written beside and renamed: a reader never sees half a document.
    const std::string path = cacheFilePath();
    // The temporary file sits in the same directory as the target, which keeps the rename within
    // one file system.
    const std::string tmp = path + ".tmp";
    bool ok = false;
    if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
        ok = std::fwrite(document.data(), 1, document.size(), f) == document.size();
        // fclose comes first in the condition so that it runs even after a short write. Its own
        // result counts too, since buffered bytes may fail only when they are flushed.
        ok = std::fclose(f) == 0 && ok;
    }
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        eng::logAt(eng::LogLevel::Info, "config: the cached copy '%s' could not be written", path.c_str());
    }
}

const AppDataInfo* HttpGetAdsData::findApp(int appId) const
{
    for (const AppDataInfo& app : apps_)
        if (app.appID == appId) return &app;
    return nullptr;
}

void HttpGetAdsData::GetHttpImgAll()
{
    for (size_t i = 0; i < promotedIds_.size(); ++i) {
        int id = promotedIds_[i];
        // A new version makes every slot stale. With equal versions, cached ids {101, 102} and
        // live ids {101, 105} make only slot 1 stale. The index test comes before the lookup, as
        // the cached list may be shorter or empty.
        bool stale = cachedVersion_ != currentVersion_ || i >= cachedAppIds_.size() || cachedAppIds_[i] != id;
        // Only the full picture is tested: when it is missing, the icon is requested again along
        // with it.
        if (pictures_[i] && !stale) continue;
        const AppDataInfo* app = findApp(id);
        if (!app) continue; // no record: no address to fetch
        requestPicture(app->iconUrl, id, true);
        requestPicture(app->picFullUrl, id, false);
    }
}

void HttpGetAdsData::requestPicture(const std::string& url, int appId, bool icon)
{
    if (!isWebAddress(url)) return;
    std::weak_ptr<HttpGetAdsData*> weak = self_;
    // The id and kind are captured by value because the reply comes after this call has returned.
    // The lock fails once the client is gone, and the reply is dropped.
    eng::HttpClient::getInstance()->get(url, [weak, appId, icon](const eng::HttpResponse& r) {
        auto self = weak.lock();
        if (!self) return;
        if (icon)
            (*self)->onHttpRequestRptImgIcon(appId, r);
        else
            (*self)->onHttpRequestRptImgFull(appId, r);
    });
}

void HttpGetAdsData::onHttpRequestRptImgIcon(int appId, const eng::HttpResponse& response)
{
    storePicture(appId, response, true);
}

void HttpGetAdsData::onHttpRequestRptImgFull(int appId, const eng::HttpResponse& response)
{
    storePicture(appId, response, false);
}

void HttpGetAdsData::storePicture(int appId, const eng::HttpResponse& response, bool icon)
{
    if (!response.succeed || response.data.empty()) return;
    std::string name = std::string("promoted ") + (icon ? "icon " : "picture ") + std::to_string(appId);
    std::weak_ptr<HttpGetAdsData*> weak = self_;
    // The client may be destroyed while the picture is being decoded, so the weak pointer is
    // checked again here. A null texture is dropped, and the slot keeps what it had.
    eng::PictureWorker::shared().decode(response.data, name, limitsFor(icon), [weak, appId, icon](auto tex) {
        auto self = weak.lock();
        if (self && tex) (*self)->placePicture(appId, std::move(tex), icon);
    });
}

void HttpGetAdsData::placePicture(int appId, eng::RefPtr<eng::Texture> tex, bool icon)
{
    Slots& slots = icon ? icons_ : pictures_;
    size_t pos = 0;
    for (size_t i = 0; i < promotedIds_.size(); ++i)
        if (promotedIds_[i] == appId) {
            pos = i;
            break;
        }
    if (pos < slots.size()) slots[pos] = std::move(tex);
}

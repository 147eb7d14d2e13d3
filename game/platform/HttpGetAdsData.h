#pragma once
// The remote configuration client: at launch it loads the cached copy of the
// configuration document from the writable directory, requests the current
// one from the configuration server, and downloads the promoted apps' icons
// and full-screen pictures into textures. A downloaded document that parses
// becomes the cached copy (replaced whole), so a start without the network
// uses the last one; pictures are never written to disk. Every failure
// leaves the state as it was; the game never waits for any of this.
//
// All callbacks run on the main thread (through the engine's HTTP client and
// picture worker), so nothing here locks.
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "game/platform/RemoteConfigDocument.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class HttpGetAdsData {
  public:
    // The process-wide client; the first call loads the cache and sends the
    // configuration request. It lives until the process ends.
    static HttpGetAdsData* getInstance();
    // True once a downloaded document has been parsed.
    static bool isCpiNetworkConnected;

    // An idle client (tests make their own; the game uses getInstance).
    HttpGetAdsData();
    // Replies that arrive later are dropped.
    ~HttpGetAdsData();
    HttpGetAdsData(const HttpGetAdsData&) = delete;
    HttpGetAdsData& operator=(const HttpGetAdsData&) = delete;

    // Parses the cached document when there is one, and loads cached pictures.
    void loadNativeCofigData();
    // Sends the one configuration request (none when no server is set).
    void GetHttpConfig();

    // "config_2010.json" in the writable directory.
    static std::string cacheFilePath();
    // The configuration server's address plus "/config/config_2010.json".
    static std::string configUrl();

    int getCachedVersion() const { return cachedVersion_; } // -1: no cached document
    int getCurrentVersion() const { return currentVersion_; }
    const std::array<int, 5>& getRemoteSwitches() const { return switches_; }
    const std::vector<int>& getPromotedAppIds() const { return promotedIds_; }
    const std::vector<int>& getSecondIds() const { return secondIds_; }
    const std::vector<AppDataInfo>& getAppRecords() const { return apps_; }
    // Slot i of the promoted apps; null while not loaded.
    eng::Texture* getIconTexture(size_t i) const;
    eng::Texture* getPictureTexture(size_t i) const;
    size_t getTextureSlotCount() const { return icons_.size(); }

  private:
    enum class Mode { Cached, Live };
    using Slots = std::vector<eng::RefPtr<eng::Texture>>;

    // Applies the document in `data`; false (state unchanged, `why` says
    // what is wrong) when it is bad.
    bool parseConfig(const char* data, size_t len, Mode mode, std::string& why);
    void loadCachedPictures();
    void onHttpRequestRptConfig(const eng::HttpResponse& response);
    // Replaces the cached copy with a document that parsed.
    static void writeCache(const std::vector<char>& document);
    void GetHttpImgAll();
    void onHttpRequestRptImgIcon(int appId, const eng::HttpResponse& response);
    void onHttpRequestRptImgFull(int appId, const eng::HttpResponse& response);
    // Decoded on the picture worker; placed on the main thread.
    void storePicture(int appId, const eng::HttpResponse& response, bool icon);
    void placePicture(int appId, eng::RefPtr<eng::Texture> tex, bool icon);
    void requestPicture(const std::string& url, int appId, bool icon);
    const AppDataInfo* findApp(int appId) const;

    int cachedVersion_ = -1;
    std::vector<int> cachedAppIds_;
    int currentVersion_ = 0;
    std::array<int, 5> switches_{};
    std::vector<int> promotedIds_;
    std::vector<int> secondIds_;
    std::vector<AppDataInfo> apps_;
    Slots icons_;
    Slots pictures_;
    // Replies hold a weak copy, so a destroyed client is never called back.
    std::shared_ptr<HttpGetAdsData*> self_;
};

#pragma once
// Runs the screens headless on the real content: a fresh game state with
// an empty writable folder, a scene of its own, a scripted host, the audio
// recorder, frames through the Director and taps through its input queue.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "tests/game/screens/HeadlessContent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// A host whose video readiness the test sets.
class ScriptedHost : public Host {
  public:
    bool ready = true;
    bool hasRewardAd() override { return ready; }
    void showRewardAd(int) override {}
    void rate() override {}
    void showAdExitDialog() override {}
};

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        writable = useBuiltContent("screens");
        eng::LayoutLoader::clearCache();
        uiData::resetToLoadValues();
        uiData::getInstance(); // no save yet: the fresh-start values
        eng::AudioEngine::setInstance(&audio);
        setHost(&host);
        HostBridge::clearCalls();
        LayerFishHome::RewardVideID.store(-1);
        LayerFishHome::RewardResult.store(false);
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene.get());
        step(1);
    }

    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        scene = nullptr;
        MusicHelper::purgeShared();
        eng::AudioEngine::setInstance(nullptr);
        setHost(nullptr);
        HostBridge::setRewardHandler({});
        HostBridge::clearCalls();
        LayerFishHome::RewardVideID.store(-1);
        eng::setLogSink({});
        eng::LayoutLoader::clearCache();
        uiData::resetToLoadValues();
        dropWritable(writable);
    }

    // Runs the home pager in place of the test scene (tutorial finished).
    LayerFishHome* startHome()
    {
        uiData::fishTeachIndex = 7;
        eng::Director::getInstance()->reset();
        scene = LayerFishHome::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        step(1);
        return LayerFishHome::fishHomeInstance;
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    // Touch down and up on the centre of n, one frame each.
    static void tap(eng::Node* n)
    {
        const eng::Size& s = n->getContentSize();
        eng::Vec2 p = n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        auto* d = eng::Director::getInstance();
        d->queueInput(eng::Director::InputType::TouchDown, 1, p);
        step(1);
        d->queueInput(eng::Director::InputType::TouchUp, 1, p);
        step(1);
    }

    // Number of whole-save rewrites since the last clearLog.
    int saves() const
    {
        int n = 0;
        for (auto& l : logLines)
            if (l.find("file isOK") != std::string::npos) ++n;
        return n;
    }
    void clearLog()
    {
        logLines.clear();
        audioMark = audio.getCalls().size();
        HostBridge::clearCalls();
    }

    // The reward ids the game asked the host to show, in order.
    static std::vector<std::string> shownVideos()
    {
        std::vector<std::string> ids;
        for (auto& c : HostBridge::calls())
            if (c.method == "showRewardAd") ids.push_back(c.arg);
        return ids;
    }

    // Effects whose path ends in `file`, played since the last clearLog.
    int effectsPlayed(const std::string& file) const
    {
        int n = 0;
        const auto& calls = audio.getCalls();
        for (size_t i = audioMark; i < calls.size(); ++i) {
            std::string_view p = calls[i].path;
            if (calls[i].name == "playEffect" && p.size() >= file.size() &&
                p.compare(p.size() - file.size(), file.size(), file) == 0)
                ++n;
        }
        return n;
    }

    // The advert-not-ready notice among the children of `screen`, or null.
    static ObjEffectExp* noVideoNotice(eng::Node* screen)
    {
        for (auto& c : screen->getChildren())
            if (auto* e = dynamic_cast<ObjEffectExp*>(c.get()); e && e->getType() == ObjEffectExp::kNoVideo) return e;
        return nullptr;
    }

    std::filesystem::path writable;
    eng::HeadlessAudioEngine audio;
    ScriptedHost host;
    eng::RefPtr<eng::Scene> scene;
    std::vector<std::string> logLines;
    size_t audioMark = 0;
};

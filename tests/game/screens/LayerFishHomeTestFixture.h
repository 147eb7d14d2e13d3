#pragma once
// Runs the real home pager headless on the real content: a fresh game
// state, the home scene, frames through the Director and touches through
// its input queue. The tutorial is finished unless a test says otherwise.
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/ui/Tools.h"
#include "tests/game/screens/HeadlessContent.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

class HomeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        writable = useBuiltContent("home");
        uiData::resetToLoadValues();
        uiData::getInstance();
        uiData::fishTeachIndex = 7;
        Tools::setRandomSource({});
        std::srand(7);
        LayerFishHome::RewardVideID = -1;
        LayerFishHome::RewardResult = false;
        HostBridge::clearCalls();
        logLines.clear();
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    // Creates the home scene and runs its first frame.
    void startHome()
    {
        scene = LayerFishHome::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        home = LayerFishHome::fishHomeInstance;
        ASSERT_NE(home, nullptr);
        step(1);
    }

    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        scene = nullptr;
        setHost(nullptr);
        HostBridge::setRewardHandler({});
        eng::setLogSink({});
        uiData::resetToLoadValues();
        dropWritable(writable);
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    static eng::Vec2 centreOf(eng::Node* n)
    {
        const eng::Size& s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }

    static void tapAt(eng::Vec2 p)
    {
        auto* d = eng::Director::getInstance();
        d->queueInput(eng::Director::InputType::TouchDown, 1, p);
        step(1);
        d->queueInput(eng::Director::InputType::TouchUp, 1, p);
        step(1);
    }
    static void tap(eng::Node* n) { tapAt(centreOf(n)); }

    // A horizontal swipe of `dx` design points in `moves` steps.
    static void swipe(eng::Vec2 from, float dx, int moves = 8)
    {
        auto* d = eng::Director::getInstance();
        d->queueInput(eng::Director::InputType::TouchDown, 1, from);
        step(1);
        for (int i = 1; i <= moves; ++i) {
            d->queueInput(eng::Director::InputType::TouchMove, 1, from + eng::Vec2(dx * i / moves, 0));
            step(1);
        }
        d->queueInput(eng::Director::InputType::TouchUp, 1, from + eng::Vec2(dx, 0));
        step(30);
    }

    // The home's children of a screen type, in order.
    std::vector<eng::Node*> childrenOfType(const std::string& type) const
    {
        std::vector<eng::Node*> out;
        for (auto& c : home->getChildren())
            if (type == c->getTypeName()) out.push_back(c.get());
        return out;
    }

    std::filesystem::path savePath() const { return writable / "hookly_rms_db"; }

    std::filesystem::path writable;
    eng::RefPtr<eng::Scene> scene;
    LayerFishHome* home = nullptr;
    std::vector<std::string> logLines;
};

#pragma once
// Runs the real fishing page headless on the real content: a fresh game
// state, a scene of its own, frames through the Director and touches
// through its input queue.
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/ObjFish.h"
#include "game/state/uiData.h"
#include "game/ui/Tools.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class FishingPageTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        auto* fu = eng::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(HOOKLY_BIN_DIR); // the folder holding "res"
        fu->setSearchPaths({"res"});
        writable = std::filesystem::temp_directory_path() / ("hookly_fishing_" + std::to_string(::getpid()));
        std::filesystem::create_directories(writable);
        fu->setWritablePath(writable.string() + "/");
        uiData::resetToLoadValues();
        uiData::getInstance();
        Tools::setRandomSource({});
        std::srand(7);
        logLines.clear();
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = LayerFishing::createStandaloneScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        page = LayerFishing::instance();
        ASSERT_NE(page, nullptr);
        step(1);
    }

    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        scene = nullptr;
        eng::setLogSink({});
        Tools::setRandomSource({});
        uiData::resetToLoadValues();
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    // Steps until the round reaches `state`; the number of frames it took.
    int stepUntilState(int state, int limit = 2000)
    {
        int n = 0;
        while (page->getRoundState() != state && n < limit) {
            step(1);
            ++n;
        }
        return n;
    }

    static eng::Vec2 centreOf(eng::Node* n)
    {
        const eng::Size& s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }

    static void tap(eng::Node* n)
    {
        eng::Vec2 p = centreOf(n);
        auto* d = eng::Director::getInstance();
        d->queueInput(eng::Director::InputType::TouchDown, 1, p);
        step(1);
        d->queueInput(eng::Director::InputType::TouchUp, 1, p);
        step(1);
    }

    // Taps play and steps to the start of the rise.
    void startRise()
    {
        tap(page->getButton(4));
        ASSERT_LT(stepUntilState(LayerFishing::kRising), 2000);
    }

    // Puts `obj` where the hook tip will be in the middle of its hit box on
    // the next frame (after that frame's scroll and swim).
    void placeAtHook(ObjFish* obj)
    {
        eng::Vec2 hook = page->getHook()->getPosition();
        float cy = page->getSeaContainer()->getPositionY();
        if (page->getRoundState() == LayerFishing::kRising) cy -= 10.0f;
        eng::Node* box = obj->getHitBox();
        float bx = box->getPositionX();
        float by = box->getPositionY();
        eng::Size s = box->getContentSize();
        if (obj->getDirection() == 1) bx = -(bx + s.width);
        float swim = ObjFish::isSwimmer(obj->getFishID()) ? (obj->getDirection() == 0 ? -1.2f : 1.2f) : 0.0f;
        obj->setFishXY(hook.x - bx - s.width / 2 - swim, hook.y - cy - by - s.height / 2);
    }

    // Moves every sea object far above the surface, out of the hook's way.
    void parkSea()
    {
        for (auto& o : page->getSeaObjects())
            o->setFishXY(360, 100000);
    }

    // Sea objects of kind `id`, in list order.
    std::vector<ObjFish*> objectsOfKind(int id) const
    {
        std::vector<ObjFish*> out;
        for (auto& o : page->getSeaObjects())
            if (o->getFishID() == id) out.push_back(o.get());
        return out;
    }

    bool logged(const std::string& line) const
    {
        for (auto& l : logLines)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    // A random source that returns the given raw values, then `rest`.
    static void scriptRandom(std::vector<int> values, int rest)
    {
        auto queue = std::make_shared<std::vector<int>>(std::move(values));
        auto pos = std::make_shared<size_t>(0);
        Tools::setRandomSource([queue, pos, rest] { return *pos < queue->size() ? (*queue)[(*pos)++] : rest; });
    }

    std::filesystem::path writable;
    eng::RefPtr<eng::Scene> scene;
    LayerFishing* page = nullptr;
    std::vector<std::string> logLines;
};

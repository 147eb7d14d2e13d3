/*
 * Brings the game up, keeps its clock running and saves when it goes to the background. Launch
 * measures the screen, picks a design size from its proportions, then loads settings and runs the
 * first scene. The clock thread is detached and shares uiDataTime with the main thread, while two
 * atomic flags decide whether it starts. The background and foreground hooks share the
 * uiData::timeBackGround counter.
 */
#include "game/app/GameApp.h"

#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "game/app/GameSettings.h"
#include "game/app/LayerLogo.h"
#include "game/platform/HttpGetAdsData.h"
#include "game/state/WallClock.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"
#include "game/state/uiRms.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
constexpr float kDesignHeightTall = 1520;
constexpr int kTallRatio = 177;
constexpr int kForegroundResetSecs = 45;

std::atomic<bool> g_useRealClock{true};
std::atomic<bool> g_clockStarted{false};
} // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

eng::GLContextAttrs GameApp::initGLContextAttrs()
{
    eng::GLContextAttrs a;
    a.redBits = a.greenBits = a.blueBits = a.alphaBits = 8;
    a.depthBits = 24;
    // Clipping panels mask their children through the stencil buffer, so it must be requested
    // here.
    a.stencilBits = 8;
    a.multisampling = false;
    return a;
}

GameApp::ScreenClass GameApp::classifyScreen(int w, int h)
{
    ScreenClass c;
    if (w == 0) return c;
    // Integer division truncates: 1080 × 1920 gives 177 and is not tall, 1080 × 2340 gives 216 and
    // is. The 64-bit product avoids overflow, and a zero width has already returned.
    int ratio = static_cast<int>(static_cast<long long>(h) * 100 / w);
    if (ratio <= kTallRatio) return c;
    c.tall = true;
    float s = static_cast<float>(static_cast<double>(w) / kDesignWidth);
    // The height left over once 1280 design units are scaled to the width. For 1080 × 2340, s =
    // 1.5 and (2340 - 1920) / 1.5 = 280.
    float off = (static_cast<float>(h) - s * kDesignHeight) / s;
    c.offY = off > 0 ? static_cast<int>(off) : 0;
    return c;
}

std::vector<std::string> GameApp::startupResources()
{
    return {eng::LayoutLoader::documentPathFor(LayerLogo::kLayoutFile), uiData::kFishDataFile};
}

void GameApp::setUseRealClockThread(bool on)
{
    g_useRealClock = on;
}

void GameApp::tickClockOnce()
{
    uiDataTime::clockSecond();
}

// Ticks run on this thread, not the main one. The sleep starts after the previous tick's work, so
// the period is slightly over a second.
void GameApp::TimeThread()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000000));
        uiDataTime::clockSecond();
    }
}

bool GameApp::applicationDidFinishLaunching()
{
    // The size must be read before a design resolution is set below, or classifyScreen would not
    // get pixels.
    eng::Director* director = eng::Director::getInstance();
    // No design size is set yet, so the visible size is the frame in pixels.
    eng::Size px = director->getVisibleSize();
    uiData::mobile_Screen_Width = static_cast<int>(px.width);
    uiData::mobile_Screen_Height = static_cast<int>(px.height);
    uiData::mobile_NeedUpUI = false;
    uiData::mobileOffY = 0;
    uiData::mobileOffX = 0;
    if (!director->getView()) {
        auto created = eng::View::create(eng::Size(kDesignWidth, kDesignHeight));
        director->setView(created.get());
    }
    eng::View* view = director->getView();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);

    ScreenClass screen = classifyScreen(uiData::mobile_Screen_Width, uiData::mobile_Screen_Height);
    if (screen.tall) {
        uiData::mobile_NeedUpUI = true;
        view->setDesignResolutionSize(kDesignWidth, kDesignHeightTall, eng::ResolutionPolicy::FixedWidth);
        uiData::mobileOffY = screen.offY;
    } else {
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);
    }
    // Layouts dock their top bars and backgrounds to the height shown.
    eng::LayoutLoader::setExtraScreenHeight(static_cast<float>(uiData::mobileOffY));

    // The exchange runs only when the real clock is wanted, so a launch with it off does not use
    // up the single start. A later launch in the same process finds the flag set and adds no
    // second thread.
    if (g_useRealClock && !g_clockStarted.exchange(true)) std::thread(&GameApp::TimeThread).detach();

    std::srand(static_cast<unsigned>(WallClock::now()));
    eng::FileUtils::getInstance()->addSearchPath("res");
    // Comes after the search path is added, because the settings file is looked up through
    // FileUtils.
    GameSettings::load();
    HttpGetAdsData::getInstance();
    director->runWithScene(LayerLogo::createScene().get());
    return true;
}

void GameApp::applicationDidEnterBackground()
{
    // Never write the load values over a save that was not read yet.
    uiData::getInstance();
    uiData::timeBackGround.store(0, std::memory_order_relaxed);
    uiData::IsEnterBackground = true;
    uiData::SaveTimer();
    uiRms::writeRMS();
    eng::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground()
{
    // A count of 45 is kept; 46 goes back to 0.
    if (uiData::timeBackGround.load(std::memory_order_relaxed) > kForegroundResetSecs)
        uiData::timeBackGround.store(0, std::memory_order_relaxed);
    eng::Director::getInstance()->startAnimation();
}

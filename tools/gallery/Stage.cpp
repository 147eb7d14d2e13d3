/*
 * Runs the real game without a window, under a fixed clock, a fixed random seed and a save folder
 * of its own. The constructor only sets up files; launch or startHome must come before stepping,
 * tapping or rendering. Input is queued on the Director and takes effect as frames are stepped,
 * and render draws the current scene into a software renderer. The Director, the host, the clock
 * and uiData are global, so stages must be used one after another; the destructor puts these back.
 */
#include "tools/gallery/Stage.h"

#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "game/app/GameApp.h"
#include "game/app/LayerLogo.h"
#include "game/fishing/LayerFishing.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishMap.h"
#include "game/state/WallClock.h"
#include "game/state/uiData.h"
#include "game/ui/Tools.h"
#include "tools/gallery/Gallery.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace gallery {

namespace {
using eng::Director;

// No video is ever ready, and nothing leaves the program.
struct QuietHost : Host {
    bool hasRewardAd() override { return false; }
    void showRewardAd(int) override {}
    void rate() override {}
    void showAdExitDialog() override {}
};
QuietHost g_host;

// 1 January 2026, 09:00 UTC: the same day and lives in every picture.
constexpr time_t kFixedTime = 1767258000;

// A node can be visible itself yet hidden by an ancestor, so the whole chain up to the root is
// checked.
bool shown(eng::Node* n)
{
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Searches depth first and leaves out `from` itself. A hidden node of the right name is passed
// over, so a visible one later in the tree can still be found.
eng::Node* findShown(eng::Node* from, const std::string& name)
{
    if (!from) return nullptr;
    for (auto& c : from->getChildren()) {
        if (c->getName() == name && shown(c.get())) return c.get();
        if (eng::Node* found = findShown(c.get(), name)) return found;
    }
    return nullptr;
}
} // namespace

Stage::Stage(const ScreenClass& screen, const std::string& res) : width_(screen.width), height_(screen.height)
{
    static int serial = 0;
    // The process id separates programs running at once, and the serial separates stages within
    // one program.
    saves_ = std::filesystem::temp_directory_path() /
             ("hookly_gallery_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(saves_);
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(res);
    files->setSearchPaths({res});
    files->setWritablePath(saves_.string() + "/");
}

Stage::~Stage()
{
    Director::getInstance()->reset();
    setHost(nullptr);
    WallClock::set({});
    uiData::resetToLoadValues();
    // With an error code, a failed removal does not throw, which would end the program inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(saves_, ec);
}

// The view, clock, host and cleared state must be in place before applicationDidFinishLaunching,
// since the game starts from them. No renderer is attached, so stepping draws no pixels.
void Stage::launch()
{
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(nullptr);
    d->startAnimation();
    auto view = eng::View::create(eng::Size(static_cast<float>(width_), static_cast<float>(height_)));
    d->setView(view.get());
    uiData::resetToLoadValues();
    WallClock::set([] { return kFixedTime; });
    Tools::setRandomSource({});
    LayerLogo::setHomeSceneFactory({});
    LayerFishMap::TeachPageIndex = -1;
    setHost(&g_host);
    GameApp::setUseRealClockThread(false);
    app_ = std::make_unique<GameApp>();
    app_->applicationDidFinishLaunching();
    std::srand(7); // launch seeds from the clock; every picture draws the same sea
}

void Stage::startHome(const std::function<void()>& tweak)
{
    launch();
    // These defaults follow launch, which resets uiData, and precede the tweak, so a shot can
    // override them. All are set before the first step, while the home screen does not exist yet.
    uiData::privacyShowCount = 1;
    uiData::fishTeachIndex = 100;
    if (tweak) tweak();
    stepUntil([this] { return home() != nullptr; }, LayerLogo::kSplashFrames + 10);
    step(30);
}

void Stage::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        Director::getInstance()->mainLoopStep();
}

// Tests before stepping, so a condition that already holds costs no frames. With a limit of 2 it
// tests three times, the last after the second step.
bool Stage::stepUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        step(1);
    }
    return done();
}

// Press and release go into separate frames, so the game sees the touch held before it ends.
void Stage::tapAt(eng::Vec2 p)
{
    Director* d = Director::getInstance();
    d->queueInput(Director::InputType::TouchDown, 1, p);
    step(1);
    d->queueInput(Director::InputType::TouchUp, 1, p);
    step(1);
}

void Stage::tap(eng::Node* node)
{
    if (!node) return;
    const eng::Size& s = node->getContentSize();
    // The middle of the content box, converted through the parents, so the node's position and
    // scale are taken into account.
    tapAt(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
}

void Stage::showPage(int index)
{
    if (LayerFishHome* h = home()) h->pageView->setCurrentPageIndex(index);
    step(40);
}

void Stage::openOnHome(eng::Node* popup, int z)
{
    if (LayerFishHome* h = home(); h && popup) h->addChild(popup, z);
    step(40);
}

LayerFishHome* Stage::home() const
{
    return LayerFishHome::fishHomeInstance;
}

// Null until the splash has given way to the home screen.
LayerFishing* Stage::fishing() const
{
    LayerFishHome* h = home();
    return h ? h->fishingPage : nullptr;
}

eng::Node* Stage::find(const std::string& name) const
{
    return findShown(Director::getInstance()->getRunningScene(), name);
}

float Stage::scaleX() const
{
    return Director::getInstance()->getView()->getScaleX();
}

float Stage::scaleY() const
{
    return Director::getInstance()->getView()->getScaleY();
}

void Stage::draw(eng::Renderer& r) const
{
    Director* d = Director::getInstance();
    d->setRenderer(&r);
    d->drawScene();
    // Detached again because render's renderer is a local that is gone once it returns.
    d->setRenderer(nullptr);
}

void Stage::render(int& width, int& height, std::vector<unsigned char>& rgba) const
{
    eng::SoftwareRenderer r(width_, height_, scaleX(), scaleY());
    draw(r);
    width = r.width();
    height = r.height();
    rgba = r.pixels();
}

} // namespace gallery

/*
 * Counts updates on the splash and then moves on to the home scene. createScene wraps create,
 * which runs init; init schedules update, and update's count leads through the privacy check to
 * gotoSceneHome. The next scene comes from one process-wide factory, or from LayerFishHome while
 * that factory is empty.
 */
#include "game/app/LayerLogo.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerPrivacy.h"
#include "game/state/LifeRules.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

static constexpr const char* kHomeMusic = "soundfish/bggame.mp3";

static LayerLogo::SceneFactory& homeFactory()
{
    static LayerLogo::SceneFactory f;
    return f;
}

void LayerLogo::setHomeSceneFactory(SceneFactory factory)
{
    // Passing an empty factory brings the default home back, since createHomeScene tests it before
    // calling.
    homeFactory() = std::move(factory);
}

eng::RefPtr<eng::Scene> LayerLogo::createHomeScene()
{
    if (homeFactory()) return homeFactory()();
    return LayerFishHome::createScene();
}

eng::RefPtr<LayerLogo> LayerLogo::create()
{
    eng::RefPtr<LayerLogo> layer(new LayerLogo());
    if (!layer->init()) return nullptr;
    return layer;
}

eng::RefPtr<eng::Scene> LayerLogo::createScene()
{
    auto scene = eng::Scene::create();
    if (auto layer = create()) scene->addChild(layer.get());
    return scene;
}

bool LayerLogo::init()
{
    if (!LayerBase::init()) return false;
    // Called for its effect alone, ahead of the uiData statics read below.
    uiData::getInstance();
    if (uiData::teachIndex > 0) uiData::fishTeachIndex = 100;
    MusicHelper* music = MusicHelper::shared();
    music->m_bPlayMusic = uiData::isMusicRms;
    music->m_bPlayEffect = uiData::isSoundRms;

    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kLayoutFile);
    if (root) {
        rootNode = root.get();
        uiTools::playTimeLineAni(rootNode, kLayoutFile, true);
        addChild(rootNode);
        if (uiData::mobile_NeedUpUI) rootNode->setPositionY(rootNode->getPositionY() + uiData::mobileOffY / 2);
    }
    scheduleUpdate();
    return true;
}

void LayerLogo::update(float)
{
    int frame = frameCounter_;
    if (frameCounter_ <= kSplashFrames) ++frameCounter_; // nothing happens later; stop counting
    if (frame == 0 && uiData::lastAllDays != 0) LifeRules::startupRefill();
    // Met once: the 180th update raises the counter to 180 and the next one to 181, where it
    // stays. A counter that stopped at 180 would load the effects and ask for the popup again on
    // every frame.
    if (frameCounter_ == kSplashFrames) {
        MusicHelper::shared()->loadCOMMONEffect();
        LayerPrivacy::CheckAndShowPrivacy(this, [this] { gotoSceneHome(); });
    }
}

void LayerLogo::gotoSceneHome()
{
    uiData::privacyShowCount = 1;
    eng::RefPtr<eng::Scene> home = createHomeScene();
    if (home) eng::Director::getInstance()->replaceScene(home.get());
    MusicHelper::shared()->playMusic(kHomeMusic, true);
}

#include "game/screens/LayerSet.h"

#include "engine/base/Application.h"
#include "engine/layout/LayoutLoader.h"
#include "game/app/GameSettings.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kSetLayout = "Scene_Set.csb";
// The pages of the web buttons, in button order (settings of the app).
static const std::string& webPage(int id)
{
    return id == 0 ? GameSettings::privacyPolicyUrl() : GameSettings::termsOfUseUrl();
}

eng::RefPtr<LayerSet> LayerSet::create()
{
    eng::RefPtr<LayerSet> layer(new LayerSet());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerSet::~LayerSet() = default;

bool LayerSet::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kSetLayout, false, false);
    if (!root) return false;
    addChild(rootNode);

    using Handler = void (LayerSet::*)(eng::Ref*, eng::Widget::TouchEventType);
    struct Bind {
        const char* name;
        eng::Button** slot;
        Handler handler;
    };
    const Bind binds[] = {{"Button_Close", &closeButton_, &LayerSet::menuCloseCallback},
                          {"Button_Sound", &soundButton_, &LayerSet::menuSoundCallback},
                          {"Button_Music", &musicButton_, &LayerSet::menuMusicCallback}};
    for (const Bind& b : binds) {
        *b.slot = dynamic_cast<eng::Button*>(rootNode->getChildByName(b.name));
        if (!*b.slot) continue;
        Handler h = b.handler;
        (*b.slot)->addTouchEventListener(
            [this, h](eng::Ref* sender, eng::Widget::TouchEventType type) { (this->*h)(sender, type); });
    }
    // Writing the switches back keeps the saved copies in step with them.
    MusicHelper* music = MusicHelper::shared();
    music->setm_bPlayMusic(music->getm_bPlayMusic());
    music->setm_bPlayEffect(music->getm_bPlayEffect());
    showSwitches();
    if (closeButton_) closeButton_->setVisible(asPopup_);

    bindButtons(kWebButtonCount, buttonList, &buttonPosList, {.search = ButtonSearch::InButtonNode});
    return true;
}

void LayerSet::showSwitches()
{
    MusicHelper* music = MusicHelper::shared();
    if (musicButton_)
        musicButton_->loadTextureNormal(music->getm_bPlayMusic() ? "res/uiset/bt_music_on.png"
                                                                 : "res/uiset/bt_music_off.png");
    if (soundButton_)
        soundButton_->loadTextureNormal(music->getm_bPlayEffect() ? "res/uiset/bt_sound_on.png"
                                                                  : "res/uiset/bt_sound_off.png");
}

void LayerSet::menuSoundCallback(eng::Ref*, eng::Widget::TouchEventType type)
{
    MusicHelper* music = MusicHelper::shared();
    if (type == eng::Widget::TouchEventType::BEGAN) {
        music->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    music->setm_bPlayEffect(!music->getm_bPlayEffect());
    showSwitches();
    uiRms::writeRMS();
}

void LayerSet::menuMusicCallback(eng::Ref*, eng::Widget::TouchEventType type)
{
    MusicHelper* music = MusicHelper::shared();
    if (type == eng::Widget::TouchEventType::BEGAN) {
        music->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    music->setm_bPlayMusic(!music->getm_bPlayMusic());
    showSwitches();
    if (music->getm_bPlayMusic())
        music->resumeMusic();
    else
        music->pauseMusic();
    uiRms::writeRMS();
}

void LayerSet::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    // The browser reports nothing back; a page it cannot open changes nothing.
    if (auto* app = eng::Application::getInstance()) app->openURL(webPage(id));
}

void LayerSet::showAsPopup()
{
    asPopup_ = true;
    if (closeButton_) closeButton_->setVisible(true);
}

void LayerSet::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    // The page lives as long as the pager; only the popup closes.
    if (asPopup_) closeOnRelease(sender, type);
}

// As a page of the pager touches pass on, so it can be swiped. The popup
// claims the touches on its own page only: the player may leave that page
// by the bottom bar while it is open.
bool LayerSet::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    return asPopup_ && isTouchOnLayer(touch);
}
void LayerSet::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerSet::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerSet::onTouchCancelled(eng::Touch*, eng::Event*) {}

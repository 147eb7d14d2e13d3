#include "game/screens/LayerPrivacy.h"

#include <cstdio>

#include "engine/base/Application.h"
#include "engine/layout/LayoutLoader.h"
#include "game/app/GameSettings.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

static constexpr const char* kPrivacyLayout = "Scene_ui_privacy.csb";

// A page the system cannot open changes nothing here.
static void openPage(const char* url)
{
    if (auto* app = eng::Application::getInstance()) app->openURL(url);
}

bool LayerPrivacy::CheckAndShowPrivacy(eng::Node* parent, std::function<void()> onDone)
{
    if (uiData::privacyShowCount > 0) {
        if (onDone) onDone();
        return false;
    }
    auto popup = create();
    if (!popup || !parent) return false;
    parent->addChild(popup.get(), kZOrder);
    popup->onConsentDone = std::move(onDone);
    return true;
}

eng::RefPtr<LayerPrivacy> LayerPrivacy::create()
{
    eng::RefPtr<LayerPrivacy> layer(new LayerPrivacy());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerPrivacy::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kPrivacyLayout);
    if (!root) return false;
    rootNode = root.get();
    // The dimmed background stays out of the open effect's scaling.
    if (eng::RefPtr<eng::Node> bg = root->getChildByName("Panel_bg")) {
        bg->removeFromParentAndCleanup(false);
        addChild(bg.get());
    }
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    if (uiData::mobile_NeedRightUI || uiData::mobile_NeedUpUI)
        rootNode->setPosition(rootNode->getPosition() +
                              eng::Vec2(static_cast<float>(uiData::mobileOffX / 2), static_cast<float>(uiData::mobileOffY / 2)));

    char name[32];
    for (int i = 0; i < kButtonCount; ++i) {
        std::snprintf(name, sizeof name, "Button_Node_%d", i);
        eng::Node* holder = rootNode->getChildByName(name);
        std::snprintf(name, sizeof name, "Button_%d", i);
        eng::Node* found = holder ? uiTools::seekNodeByName(holder, name) : rootNode->getChildByName(name);
        auto* button = dynamic_cast<eng::Button*>(found);
        // A missing button keeps its slot, so the ids of the others stay put.
        buttonList.emplace_back(button);
        if (!button) continue;
        button->setPressedActionEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
    }
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    return true;
}

bool LayerPrivacy::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
void LayerPrivacy::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerPrivacy::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerPrivacy::onTouchCancelled(eng::Touch*, eng::Event*) {}
void LayerPrivacy::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType) {}
void LayerPrivacy::update(float) {}

void LayerPrivacy::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = -1;
    for (size_t i = 0; i < buttonList.size(); ++i)
        if (buttonList[i] && buttonList[i].get() == sender) id = static_cast<int>(i);
    if (id < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        uiTools::uiButtonPressedEffect(buttonList[static_cast<size_t>(id)].get(), {}, 0.3f, 0.9f, 0.9f);
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    switch (id) {
    case 0: gotoSceneHome(); break;
    case 1: openPage(GameSettings::kPrivacyPolicyUrl); break;
    case 2: openPage(GameSettings::kTermsOfUseUrl); break;
    default: break;
    }
}

void LayerPrivacy::gotoSceneHome()
{
    uiData::privacyShowCount = 1;
    // Hold the popup while the callback may replace the scene around it.
    eng::RefPtr<LayerPrivacy> self(this);
    if (onConsentDone) {
        auto done = std::move(onConsentDone);
        onConsentDone = nullptr;
        done();
    }
    removeFromParentAndCleanup(true);
}

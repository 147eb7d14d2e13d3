/*
 * Holds the player at a consent step and then runs whatever the caller wanted next.
 * CheckAndShowPrivacy either runs that callback at once or stores it in the popup, and a release
 * of button 0 leads to gotoSceneHome, which records consent, runs the callback and removes the
 * popup. privacyShowCount is the shared gate: above 0, later checks skip the popup.
 */
#include "game/screens/LayerPrivacy.h"

#include "engine/base/Application.h"
#include "engine/layout/LayoutLoader.h"
#include "game/app/GameSettings.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kPrivacyLayout = "Scene_ui_privacy.csb";

// A page the system cannot open changes nothing here.
static void openPage(const std::string& url)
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
    // onDone is not run on this path, so a false result alone does not tell the caller whether it
    // ran.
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
    eng::RefPtr<eng::Node> root = loadRootLayout(kPrivacyLayout, false, false);
    if (!root) return false;
    placePopupRoot();
    if (uiData::mobile_NeedRightUI || uiData::mobile_NeedUpUI)
        rootNode->setPosition(rootNode->getPosition() + eng::Vec2(static_cast<float>(uiData::mobileOffX / 2),
                                                                  static_cast<float>(uiData::mobileOffY / 2)));

    bindButtons(kButtonCount, buttonList, nullptr, {.search = ButtonSearch::InButtonNode});
    playOpenEffect(false);
    return true;
}

void LayerPrivacy::update(float) {}

void LayerPrivacy::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    switch (id) {
    case 0:
        gotoSceneHome();
        break;
    case 1:
        openPage(GameSettings::privacyPolicyUrl());
        break;
    case 2:
        openPage(GameSettings::termsOfUseUrl());
        break;
    default:
        break;
    }
}

void LayerPrivacy::gotoSceneHome()
{
    // Set before the callback, so a privacy check made from within it already passes.
    uiData::privacyShowCount = 1;
    // Hold the popup while the callback may replace the scene around it.
    eng::RefPtr<LayerPrivacy> self(this);
    if (onConsentDone) {
        // Moved out and cleared before the call, so a second entry while it runs finds nothing to
        // run, and the callable outlives any change to the member.
        auto done = std::move(onConsentDone);
        onConsentDone = nullptr;
        done();
    }
    removeFromParentAndCleanup(true);
}

#pragma once
// Base of every screen. init() attaches a single-touch listener at this
// layer's scene-graph priority that claims and swallows every touch, so
// nothing drawn below a screen reacts. Derived screens load their layout
// into rootNode, collect "Button_%d" into their buttonList and override the
// two button callbacks (sender is the widget, type its touch phase).
//
// Screen convention: popups put their root at (360, 640) with anchor
// (0.5, 0.5), open with uiOpenEffect(root, {}, 0.4, 0.3, 0.3), press with
// uiButtonPressedEffect(button, {}, 0.3, 0.9, 0.9) + "soundfish/btbutton.mp3",
// and close with uiExitEffect(root, uiExitActionEnd, 0.4, 0.1, 0.1). The
// protected helpers below are those steps, so each screen states only what
// it does differently.
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

class LayerBase : public eng::Layer {
  public:
    const char* getTypeName() const override { return "LayerBase"; }

    // Layer initialisation plus the swallowing touch listener.
    bool init() override;
    // Claims every touch that reaches this layer.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type);
    virtual void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type);

    // Removes the layer from its parent with cleanup (end of the exit effect).
    void uiExitActionEnd(eng::Node* node);

    using ButtonList = std::vector<eng::RefPtr<eng::Button>>;

    // Where bindButtons finds "Button_%d".
    enum class ButtonSearch {
        Child,        // a direct child of the search root
        Deep,         // anywhere below the search root
        InButtonNode, // inside "Button_Node_%d" when present, else a direct child
    };
    struct ButtonBinding {
        ButtonSearch search = ButtonSearch::Child;
        eng::Node* in = nullptr;               // search root; null: rootNode
        bool scaleOnPress = true;              // the button's own pressed scaling
        const char* reportMissingIn = nullptr; // layout file: logs "<file>: no Button_<i>" per missing one
    };

    // Whether `touch` lands on this layer's own rectangle as it is shown (a
    // popup on a page of the pager is off screen while another page shows).
    bool isTouchOnLayer(eng::Touch* touch) const;

    // Index of sender in buttons, or -1.
    static int buttonIndex(const ButtonList& buttons, eng::Ref* sender);
    // Press effect (0.3 s from 0.9) and the click sound.
    static void playPressEffect(eng::Node* button);
    // The advert-not-ready notice, centred on `screen` at z 999.
    static void showNoVideoNotice(eng::Node* screen);

    eng::Node* rootNode = nullptr;
    eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener;

  protected:
    // Loads `file` as rootNode, its timeline looping when `timeline`. The
    // result keeps the root alive until it is added; null when the file
    // cannot be loaded ("<type>: <file> isNULL" logged when logMissing).
    eng::RefPtr<eng::Node> loadRootLayout(const std::string& file, bool timeline = true, bool logMissing = true);
    // Popup placement: "Panel_bg" moves onto this layer, so the open effect
    // does not scale the dimmed background, then the root is added and
    // centred at (360, 640) with anchor (0.5, 0.5).
    void placePopupRoot();
    // Tall screens keep the popup level with the raised interface.
    void raiseRootOnTallScreen();
    // Open effect on the root; "soundfish/open_layer.mp3" too when withSound.
    void playOpenEffect(bool withSound);
    // Exit effect on the root, then removal.
    void playExitEffect();
    // Close-button convention: press effect and click sound on press, exit
    // effect on release.
    void closeOnRelease(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Binds "Button_0" … "Button_<count-1>" to menuItemsCallback. A missing
    // one keeps its slot (null, position (0, 0)) so the ids of the others
    // stay put; positions may be null.
    void bindButtons(int count, ButtonList& buttons, std::vector<eng::Vec2>* positions, const ButtonBinding& how);
    // The same with the default binding: direct children, scaled on press.
    void bindButtons(int count, ButtonList& buttons, std::vector<eng::Vec2>* positions);
    // Button-callback convention: the press effect on BEGAN; the index of a
    // listed sender on ENDED; -1 otherwise.
    static int releasedButton(const ButtonList& buttons, eng::Ref* sender, eng::Widget::TouchEventType type);
};

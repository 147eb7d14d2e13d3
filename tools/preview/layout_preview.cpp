// layout_preview: loads a layout by its resource name, optionally plays one
// of its clips, steps the frame loop and writes what the screen shows as a
// PNG. Popups are shown the way the game opens them (root centred, dimmed
// background kept outside the root); small objects are placed at the centre
// of the screen so they can be seen.
//
//   layout_preview --res DIR [--frames N] [--clip NAME] [--once] [--popup]
//                  [--at X Y] [--scale S] LAYOUT.csb OUT.png
#include "engine/backend/headless/PngWriter.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr float kDesignW = 720, kDesignH = 1280;

struct Options {
    std::string res, layout, out, clip;
    int frames = 1;
    bool loop = true;
    bool popup = false;
    bool hasAt = false;
    float atX = 360, atY = 640;
    float scale = 1;
};

int usage()
{
    std::fprintf(stderr, "usage: layout_preview --res DIR [--frames N] [--clip NAME] [--once] [--popup]\n"
                         "                      [--at X Y] [--scale S] LAYOUT.csb OUT.png\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char*& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--res") {
            if (!next(v)) return false;
            o.res = v;
        } else if (a == "--frames") {
            if (!next(v)) return false;
            o.frames = std::max(1, std::atoi(v));
        } else if (a == "--clip") {
            if (!next(v)) return false;
            o.clip = v;
        } else if (a == "--once") {
            o.loop = false;
        } else if (a == "--popup") {
            o.popup = true;
        } else if (a == "--scale") {
            if (!next(v)) return false;
            o.scale = static_cast<float>(std::atof(v));
        } else if (a == "--at") {
            const char* y = nullptr;
            if (!next(v) || !next(y)) return false;
            o.hasAt = true;
            o.atX = static_cast<float>(std::atof(v));
            o.atY = static_cast<float>(std::atof(y));
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else if (o.layout.empty()) {
            o.layout = a;
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            return false;
        }
    }
    return !o.res.empty() && !o.layout.empty() && !o.out.empty() && o.scale > 0;
}

// A screen-sized root keeps its authored coordinates; anything smaller is an
// object built around its own origin and goes to the chosen spot.
void place(eng::Scene* scene, eng::Node* root, const Options& o)
{
    if (o.popup) {
        // The dimmed background stays on the layer, outside the root.
        if (eng::RefPtr<eng::Node> bg = root->getChildByName("Panel_bg")) {
            bg->removeFromParentAndCleanup(false);
            scene->addChild(bg.get());
        }
        root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        root->setPosition(360, 640);
    } else if (o.hasAt || root->getContentSize().width <= 0) {
        root->setPosition(o.atX, o.atY);
    }
    scene->addChild(root);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) return usage();

    auto* files = eng::FileUtils::getInstance();
    // Absolute, so a relative --res is not resolved against itself.
    const std::string res = std::filesystem::absolute(o.res).string();
    files->setDefaultResourceRootPath(res);
    files->addSearchPath(res);

    const int w = static_cast<int>(kDesignW * o.scale), h = static_cast<int>(kDesignH * o.scale);
    auto view = eng::View::create(eng::Size(static_cast<float>(w), static_cast<float>(h)));
    view->setDesignResolutionSize(kDesignW, kDesignH, eng::ResolutionPolicy::ExactFit);
    eng::Director* d = eng::Director::getInstance();
    d->setView(view.get());
    eng::SoftwareRenderer renderer(w, h, view->getScaleX(), view->getScaleY());
    d->setRenderer(&renderer);

    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(o.layout);
    if (!root) {
        std::fprintf(stderr, "layout_preview: cannot load '%s'\n", o.layout.c_str());
        return 1;
    }
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    place(scene.get(), root.get(), o);
    if (!o.clip.empty() || o.frames > 1) {
        if (eng::RefPtr<eng::ActionTimeline> tl = eng::LayoutLoader::createTimeline(o.layout)) {
            root->runAction(tl.get());
            if (!o.clip.empty())
                tl->play(o.clip, o.loop);
            else
                tl->gotoFrameAndPlay(0, o.loop);
        }
    }
    d->runWithScene(scene.get());
    for (int i = 0; i < o.frames; ++i)
        d->mainLoopStep();
    d->drawScene();
    bool ok = eng::writePng(o.out, renderer.width(), renderer.height(), renderer.pixels());
    d->reset();
    d->setRenderer(nullptr);
    return ok ? 0 : 1;
}

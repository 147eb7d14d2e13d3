#pragma once
// The application object: the three callbacks a backend calls (launch,
// background, foreground) and opening a web address. One instance exists;
// it registers itself on construction.
#include <functional>
#include <string>

namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    bool multisampling = false;
};

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual GLContextAttrs initGLContextAttrs() { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Opens a web address in the system browser through the installed opener
    // (the headless default only records it). Returns whether it was handed on.
    bool openURL(const std::string& url);
    using UrlOpener = std::function<bool(const std::string&)>;
    static void setUrlOpener(UrlOpener opener);
};

} // namespace eng

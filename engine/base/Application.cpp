/*
 * Keeps the process-wide pointer to the application object and passes web addresses to a
 * replaceable opener function, which is stored apart from the object so it can be installed before
 * one exists.
 */
#include "engine/base/Application.h"

#include "engine/base/Log.h"

namespace eng {
namespace {
Application* g_app = nullptr;
Application::UrlOpener& opener()
{
    static Application::UrlOpener o;
    return o;
}
} // namespace

Application::Application()
{
    g_app = this;
}

Application::~Application()
{
    // A later instance may have taken the slot; only the registered one clears it.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance()
{
    return g_app;
}

bool Application::openURL(const std::string& url)
{
    if (url.empty()) {
        log("openURL: no address to open (its setting is not set)");
        return false;
    }
    if (opener()) return opener()(url);
    logAt(LogLevel::Info, "openURL: %s", url.c_str());
    return true;
}

void Application::setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

} // namespace eng

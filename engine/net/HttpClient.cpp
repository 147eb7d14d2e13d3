/*
 * Hands out the installed client, or a recorder created on first need; passing null to setInstance
 * brings the recorder back.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/HeadlessHttpClient.h"

namespace eng {

namespace {
HttpClient* g_installed = nullptr;

HeadlessHttpClient& headless()
{
    static HeadlessHttpClient recorder;
    return recorder;
}
} // namespace

HttpClient* HttpClient::getInstance()
{
    return g_installed ? g_installed : &headless();
}

void HttpClient::setInstance(HttpClient* client)
{
    g_installed = client;
}

} // namespace eng

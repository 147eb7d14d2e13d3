/*
 * Performs one HTTP request per fetch() call with a fresh libcurl easy handle and turns the
 * outcome into an HttpResponse. A Transfer on fetch()'s stack ties the callbacks to it: onData
 * appends to the response body up to the limit, and onProgress aborts once the stop flag is set.
 * Both run inside curl_easy_perform, which returns only when the transfer has ended, so the
 * pointers in Transfer stay valid.
 */
#include "engine/backend/curl/CurlHttpClient.h"

#include "engine/base/Log.h"

#include <curl/curl.h>
#include <mutex>

namespace eng {

namespace {

struct Transfer {
    std::vector<char>* body;
    size_t limit;
    bool tooLarge = false;
    const std::atomic<bool>* stopping;
};

size_t onData(char* ptr, size_t size, size_t n, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // A body of exactly limit bytes still passes. The flag records the reason, because libcurl
    // itself reports only a write error.
    if (t->body->size() + len > t->limit) {
        t->tooLarge = true;
        return 0; // aborts with CURLE_WRITE_ERROR
    }
    t->body->insert(t->body->end(), ptr, ptr + len);
    return len;
}

// A nonzero result makes libcurl abort the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Limits{}) {}

CurlHttpClient::CurlHttpClient(const Limits& limits) : WorkerHttpClient(limits)
{
    initCurlOnce();
}

// stop() has to run here rather than wait for the base destructor: by then this class's fetch() is
// gone, and the worker thread may still be calling it.
CurlHttpClient::~CurlHttpClient()
{
    stop();
}

HttpResponse CurlHttpClient::fetch(const std::string& url)
{
    HttpResponse out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "curl_easy_init failed";
        return out;
    }
    Transfer t{&out.data, limits().maxBodyBytes, false, &stopping()};
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // timeouts without SIGALRM: we are not the main thread
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits().connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits().totalTimeoutMs);
    // Refuses early when the server announces a larger body.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits().maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl calls the progress function only with this set to 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.responseCode);
    curl_easy_cleanup(curl);

    if (rc == CURLE_OK) {
        // A completed transfer can still be an HTTP failure: a 404 ends with CURLE_OK and gets the
        // error "HTTP 404".
        out.succeed = out.responseCode >= 200 && out.responseCode < 300;
        if (!out.succeed) out.error = "HTTP " + std::to_string(out.responseCode);
    } else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        out.error = "body larger than " + std::to_string(limits().maxBodyBytes) + " bytes";
    } else {
        out.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    }
    return out;
}

} // namespace eng

/*
 * Builds an EGL display, config, pbuffer surface and OpenGL ES 2 context, in that order, and lets
 * go of the context before the surface. open() runs the whole chain; a step that fails goes
 * through fail(), which records the EGL error and closes what was built. destroyContext() and
 * createContext() replace only the context and reuse the display, config and surface. Drawing and
 * readPixels() act on the context that is current on the calling thread.
 */
#include "engine/backend/gles/EglOffscreen.h"

#include "engine/base/RestrictWarning.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

EGLDisplay openDisplay()
{
    // Surfaceless first: it needs neither X nor a GPU device node.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // ext is null where EGL cannot list extensions without a display; the default display is tried
    // then.
    if (ext && std::strstr(ext, "EGL_MESA_platform_surfaceless") && getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

} // namespace

EglOffscreen::~EglOffscreen()
{
    close();
}

// eglGetError must be read before close(), whose own EGL calls would replace the error code.
bool EglOffscreen::fail(const char* what)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
    error_ = buf;
    close();
    return false;
}

bool EglOffscreen::open(int w, int h, int stencilBits)
{
    close();
    w_ = w;
    h_ = h;
    display_ = openDisplay();
    if (!display_) return fail("eglInitialize");
    // The bound API decides what kind of context eglCreateContext makes on this thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("eglBindAPI");
    const EGLint want[] = {EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_ES2_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_ALPHA_SIZE,
                           8,
                           EGL_DEPTH_SIZE,
                           24,
                           EGL_STENCIL_SIZE,
                           stencilBits,
                           EGL_SAMPLE_BUFFERS,
                           0,
                           EGL_NONE};
    EGLConfig configs[32];
    EGLint n = 0;
    if (!eglChooseConfig(display_, want, configs, 32, &n) || n == 0) return fail("eglChooseConfig");
    // eglChooseConfig sorts deeper colour first: take the exact 8888 one.
    config_ = configs[0];
    for (EGLint i = 0; i < n; ++i) {
        EGLint r = 0, a = 0, st = 0;
        eglGetConfigAttrib(display_, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display_, configs[i], EGL_ALPHA_SIZE, &a);
        eglGetConfigAttrib(display_, configs[i], EGL_STENCIL_SIZE, &st);
        // The sizes asked for are minimums, so a stencil size of 0 also matches configs that have
        // a stencil; those are passed over here when none was wanted. If no config fits exactly,
        // configs[0] stays chosen.
        if (r == 8 && a == 8 && (stencilBits > 0 || st == 0)) {
            config_ = configs[i];
            break;
        }
    }
    const EGLint size[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, size);
    if (surface_ == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface");
    return createContext();
}

bool EglOffscreen::createContext()
{
    if (!display_) return false;
    // An existing context is kept and only made current again.
    if (context_) return makeCurrent();
    const EGLint attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, attrs);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        return fail("eglCreateContext");
    }
    return makeCurrent();
}

bool EglOffscreen::makeCurrent()
{
    if (!context_ || !eglMakeCurrent(display_, surface_, surface_, context_)) return fail("eglMakeCurrent");
    glViewport(0, 0, w_, h_);
    return true;
}

void EglOffscreen::destroyContext()
{
    if (!context_) return;
    // A context that is still current would only be marked for deletion, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    context_ = nullptr;
}

std::vector<unsigned char> EglOffscreen::readPixels() const
{
    std::vector<unsigned char> px(static_cast<size_t>(w_) * h_ * 4);
    if (!context_) return {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's row 0 is the bottom one.
    const size_t row = static_cast<size_t>(w_) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends: with h_ = 5, rows 0 and 4, then 1 and 3, and the middle row
    // stays.
    for (int y = 0; y < h_ / 2; ++y) {
        unsigned char* a = &px[static_cast<size_t>(y) * row];
        unsigned char* b = &px[static_cast<size_t>(h_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

void EglOffscreen::swapBuffers()
{
    if (context_) eglSwapBuffers(display_, surface_);
}

// An exact match for open()'s default request reads "8 8 8 8 24 8". Empty when no display is open.
std::string EglOffscreen::configBits() const
{
    if (!display_ || !config_) return "";
    const EGLint which[] = {EGL_RED_SIZE,   EGL_GREEN_SIZE, EGL_BLUE_SIZE,
                            EGL_ALPHA_SIZE, EGL_DEPTH_SIZE, EGL_STENCIL_SIZE};
    std::string out;
    for (EGLint a : which) {
        EGLint v = 0;
        eglGetConfigAttrib(display_, config_, a, &v);
        // GCC 12 -O3 sees an overlap that cannot be (engine/base/RestrictWarning.h).
        HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
        out += (out.empty() ? "" : " ") + std::to_string(v);
        HOOKLY_RESTRICT_FALSE_POSITIVE_END
    }
    return out;
}

// Can run on a half-built object, since each step checks its own handle; the destructor, open()
// and fail() rely on that.
void EglOffscreen::close()
{
    destroyContext();
    if (surface_) eglDestroySurface(display_, surface_);
    surface_ = nullptr;
    // No eglTerminate: the display is one per process, and another context
    // (a second offscreen surface, a window) may still be using it.
    if (display_) eglReleaseThread();
    display_ = nullptr;
}

} // namespace eng

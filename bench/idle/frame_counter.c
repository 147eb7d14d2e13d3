// Preloaded into the desktop program by measure.sh: counts draw calls per
// presented frame and reads the presenting thread's CPU clock and the whole
// process's (a software GL driver rasterises on threads of its own) over a
// fixed window of wall time, then prints one line at exit. Wraps the calls of
// both window renderers: SDL_Renderer (SDL_RenderGeometry, SDL_RenderPresent)
// and GLES2 (glDrawElements, SDL_GL_SwapWindow).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long draws, frames, frames0, frames1, draws0, draws1;
static double first = -1, cpu0, cpu1, proc0, proc1, wall0, wall1, from = 7, to = 22;

static double now(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Once a frame, on the thread that presents (the game's).
static void frame(void)
{
    ++frames;
    double wall = now(CLOCK_MONOTONIC);
    if (first < 0) {
        first = wall;
        if (getenv("IDLE_FROM")) from = atof(getenv("IDLE_FROM"));
        if (getenv("IDLE_TO")) to = atof(getenv("IDLE_TO"));
    }
    if (!frames0 && wall - first >= from) {
        frames0 = frames;
        draws0 = draws;
        cpu0 = now(CLOCK_THREAD_CPUTIME_ID);
        proc0 = now(CLOCK_PROCESS_CPUTIME_ID);
        wall0 = wall;
    }
    if (!frames1 && wall - first >= to) {
        frames1 = frames;
        draws1 = draws;
        cpu1 = now(CLOCK_THREAD_CPUTIME_ID);
        proc1 = now(CLOCK_PROCESS_CPUTIME_ID);
        wall1 = wall;
    }
}

int SDL_RenderGeometry(void* r, void* t, const void* v, int n, const int* i, int ni)
{
    static int (*real)(void*, void*, const void*, int, const int*, int);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderGeometry");
    ++draws;
    return real(r, t, v, n, i, ni);
}

void glDrawElements(unsigned mode, int count, unsigned type, const void* indices)
{
    static void (*real)(unsigned, int, unsigned, const void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "glDrawElements");
    ++draws;
    real(mode, count, type, indices);
}

void SDL_RenderPresent(void* r)
{
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    frame();
    real(r);
}

void SDL_GL_SwapWindow(void* w)
{
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    frame();
    real(w);
}

__attribute__((destructor)) static void report(void)
{
    if (!frames0 || frames1 <= frames0) {
        fprintf(stderr, "idle: the program ran less than %.0f s of frames\n", to);
        return;
    }
    const double n = (double)(frames1 - frames0), wall = wall1 - wall0;
    fprintf(stderr,
            "idle: fps %.1f, draw calls a frame %.2f, thread %.1f %% of a core, %.3f ms a frame, process %.1f %% of a "
            "core\n",
            n / wall, (double)(draws1 - draws0) / n, 100 * (cpu1 - cpu0) / wall, 1000 * (cpu1 - cpu0) / n,
            100 * (proc1 - proc0) / wall);
}

// Rounds drawn every frame through the GLES2 renderer (the Android host's
// and the desktop window's) allocate nothing from the cast to the result:
// the images are uploaded when the round starts and the quad and command
// buffers keep their room. The driver's own allocations (Mesa compiles a
// program for each new drawing state) are left to a warm-up pass. This file replaces the program's operator new
// to count heap allocations.
#ifdef HOOKLY_HAVE_GAME
#include "bench/AllocCounter.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "tests/game/fishing/DrawnRoundFixture.h"

#include <memory>

TEST_F(DrawnRoundTest, RoundsDrawnThroughGlesAllocateNothingFromTheCastToTheResult)
{
    // A quarter of the design size: the same quads for a sixteenth of the pixels.
    eng::EglOffscreen egl;
    ASSERT_TRUE(egl.open(180, 320)) << "no offscreen GLES: " << egl.error();
    auto renderer = std::make_unique<eng::GlesRenderer>();
    ASSERT_TRUE(renderer->isReady());
    renderer->setFrame(180, 320, 0.25f, 0.25f);
    expectDrawnRoundsAllocateNothing(*renderer, true);
    // Before the warm-up's rounds drew anything, everything was uploaded.
    EXPECT_TRUE(notUploadedAtRoundStart.empty()) << notUploadedAtRoundStart.front();
    expectDrawnRoundsAllocateNothing(*renderer);
    eng::TextureCache::getInstance()->removeAll(); // while the renderer holding their uploads lives
}
#endif

#include "engine/scene/FrameStepper.h"

#include <cstdint>
#include <gtest/gtest.h>

using eng::FrameStepper;

namespace {
// Steps a host at `hz` gets over `seconds`, its frame times as a display's
// vsync gives them (nanoseconds, rounded as a real clock would).
int stepsOver(double hz, double seconds, int64_t start = 123456789)
{
    FrameStepper s;
    int steps = 0;
    const int frames = static_cast<int>(hz * seconds + 0.5);
    for (int i = 0; i <= frames; ++i)
        steps += s.stepsAt(start + static_cast<int64_t>(i * 1e9 / hz));
    return steps;
}
} // namespace

TEST(FrameStepper, RunsSixtyStepsPerSecondAtAnyDisplayRate)
{
    for (double hz : {30.0, 60.0, 90.0, 120.0, 144.0, 59.94}) {
        // 1 for the first frame, then 60 a second, give or take the step in progress.
        EXPECT_NEAR(stepsOver(hz, 3.0), 181, 1) << hz << " Hz";
        EXPECT_NEAR(stepsOver(hz, 600.0), 36001, 1) << hz << " Hz, ten minutes";
    }
    FrameStepper t;
    t.stepsAt(0);
    for (int i = 1; i <= 300; ++i)
        ASSERT_EQ(t.stepsAt(i * 1000000000LL / 30), 2) << "30 Hz: two steps every frame, frame " << i;
}

TEST(FrameStepper, CapsTheCatchUpAfterAStall)
{
    FrameStepper s;
    EXPECT_EQ(s.stepsAt(0), 1);
    EXPECT_EQ(s.stepsAt(2000000000), FrameStepper::kMaxCatchUp);
    EXPECT_LE(s.stepsAt(2000000000 + 16666667), 1) << "the stall is not paid back later";
    EXPECT_EQ(s.stepsAt(1000), 1) << "a clock that goes back starts over";
    s.restart();
    EXPECT_EQ(s.stepsAt(999000000000), 1) << "after a restart the time away is not played";

    FrameStepper wall;
    EXPECT_EQ(wall.advance(2.0), FrameStepper::kMaxCatchUp);
    EXPECT_LE(wall.advance(0.0), 1);
    EXPECT_EQ(wall.advance(-5.0), 0);
    EXPECT_GT(FrameStepper().untilNext(), 0.0);
    EXPECT_LE(FrameStepper().untilNext(), 1.0 / 60.0);
}

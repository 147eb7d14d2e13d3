#include "library/RefusalLog.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// One mistake repeated every frame uses up its own lines only: another kind
// of refusal afterwards is still written, and the repeated one keeps being
// counted.
TEST(RefusalLog, LimitsEachKindOnItsOwn)
{
    std::vector<std::string> lines;
    eng::LogSink old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    RefusalLog refusals;
    for (int i = 0; i < 1000; ++i)
        refusals.note("drawFrame refused: %s", "paused");
    refusals.note("drawFrame refused: %s", "after shutdown");
    for (int i = 0; i < 3; ++i)
        refusals.note("touchBegan(pointer %d) refused: outside the surface", i);
    // More kinds than the table holds: the rest share one count and are still logged at first.
    for (size_t k = 0; k < RefusalLog::kMaxKinds + 5; ++k)
        refusals.note("surfaceChanged refused: %zu x 1 pixels is not a surface size", k + 20000);
    eng::setLogSink(old);

    EXPECT_EQ(refusals.count(), 1000 + 1 + 3 + int(RefusalLog::kMaxKinds) + 5);
    ASSERT_GE(lines.size(), size_t(RefusalLog::kAlwaysLogged + 2 + 1 + 3));
    EXPECT_EQ(lines[0], "host: drawFrame refused: paused");
    EXPECT_EQ(lines[RefusalLog::kAlwaysLogged], "host: drawFrame refused: paused (500 times so far)");
    EXPECT_EQ(lines[RefusalLog::kAlwaysLogged + 1], "host: drawFrame refused: paused (1000 times so far)");
    EXPECT_EQ(lines[RefusalLog::kAlwaysLogged + 2], "host: drawFrame refused: after shutdown");
    EXPECT_EQ(lines[RefusalLog::kAlwaysLogged + 5], "host: touchBegan(pointer 2) refused: outside the surface");
    EXPECT_EQ(lines.size(), size_t(RefusalLog::kAlwaysLogged + 2 + 1 + 3) + RefusalLog::kMaxKinds + 5);
}

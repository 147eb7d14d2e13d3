/*
 * Checks where resources are looked for: a given folder is the only candidate, while an empty one
 * yields several places derived from the program's folder, in order.
 */
#include "desktop/ResourceLocator.h"

#include <gtest/gtest.h>

TEST(ResourceLocator, GivenDirectoryFirstThenBesideTheProgram)
{
    EXPECT_EQ(resourceCandidates("my/res", "/opt/x/bin"), std::vector<std::string>{"my/res"});

    std::vector<std::string> found = resourceCandidates("", "/opt/x/bin");
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[0], "/opt/x/bin/res");          // beside the program
    EXPECT_EQ(found[1], "/opt/x/res");              // the build tree
    EXPECT_EQ(found[2], "/opt/x/share/hookly/res"); // an installed prefix
}

// Any bytes as layout documents: the input is split at "\n--\n" into up to
// three documents a.json, b.json and c.json that may embed each other (and
// the shipped documents); building a node tree and a timeline from a.json
// must end in a tree or null, never a crash or a hang.
#include "FuzzSupport.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        fuzz::quietLog();
        auto* fu = eng::FileUtils::getInstance();
        fu->setSearchPaths({fuzz::scratchDir().string(), fuzz::resourceRoot()});
        return true;
    }();
    (void)once;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const char* names[] = {"a.json", "b.json", "c.json"};
    for (int i = 0; i < 3; ++i) {
        size_t cut = i < 2 ? in.find("\n--\n") : std::string_view::npos;
        std::string_view doc = in.substr(0, cut);
        fuzz::writeFile(fuzz::scratchDir() / names[i], reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
        in = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 4);
    }
    eng::LayoutLoader::clearCache();
    eng::RefPtr<eng::Node> node = eng::LayoutLoader::createNode("a.csb");
    eng::RefPtr<eng::ActionTimeline> timeline = eng::LayoutLoader::createTimeline("a.csb");
    if (node && timeline) {
        node->runAction(timeline.get());
        timeline->gotoFrameAndPlay(0, true);
        for (int i = 0; i < 3; ++i)
            timeline->step(1.0f / 60);
    }
    return 0;
}

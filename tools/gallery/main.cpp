// gallery: every screen and popup at each screen class, one contact sheet
// per class (gallery-<class>.png), for designers and for review.
//   gallery --res DIR --out DIR [--class NAME] [--full]
// --full also writes each picture at full size (<class>/<screen>.png).
#include "engine/backend/headless/PngWriter.h"
#include "engine/base/Log.h"
#include "tools/gallery/ContactSheet.h"
#include "tools/gallery/Gallery.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Ends with 2 for bad arguments or a missing resource folder, 1 when any picture has a fault or a
// sheet cannot be written, and 0 otherwise. Faults only count up, so the remaining classes are
// still rendered and their sheets written.
int main(int argc, char** argv)
{
    std::string res, out = ".", only;
    bool full = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that takes a value matches only when another argument follows, so a trailing
        // "--res" falls through to the usage message.
        if (a == "--res" && i + 1 < argc)
            res = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--class" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--full")
            full = true;
        else {
            std::fprintf(stderr, "usage: gallery --res DIR --out DIR [--class NAME] [--full]\n");
            return 2;
        }
    }
    if (res.empty() || !std::filesystem::is_directory(res)) {
        std::fprintf(stderr, "gallery: give the built resource folder with --res DIR\n");
        return 2;
    }
    // An absolute path names the same folder whatever a relative one would later be resolved
    // against.
    res = std::filesystem::absolute(res).string();
    std::filesystem::create_directories(out);
    eng::setLogSink([](const std::string&) {}); // the game's own log lines are not the gallery's output

    std::vector<gallery::ScreenClass> classes = gallery::screenClasses();
    for (const auto& c : gallery::extraTallClasses())
        classes.push_back(c);
    int faults = 0;
    for (const gallery::ScreenClass& c : classes) {
        // An empty `only` lets each class through, the extra tall ones included.
        if (!only.empty() && c.name != only) continue;
        std::vector<gallery::Picture> pictures = gallery::renderAll(c, res);
        for (const gallery::Picture& p : pictures)
            for (const std::string& f : gallery::findFaults(p)) {
                std::fprintf(stderr, "gallery: %s %s\n", c.name.c_str(), f.c_str());
                ++faults;
            }
        if (full) {
            // Pictures of different classes share screen names, so each class gets its own folder.
            std::filesystem::create_directories(std::filesystem::path(out) / c.name);
            for (const gallery::Picture& p : pictures)
                eng::writePng((std::filesystem::path(out) / c.name / (p.name + ".png")).string(), p.width, p.height,
                              p.rgba);
        }
        std::string title = c.name + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        gallery::Picture sheet = gallery::makeContactSheet(pictures, 6, 240, title);
        std::string path = (std::filesystem::path(out) / ("gallery-" + c.name + ".png")).string();
        // A sheet that cannot be written ends the run here and the later classes are not rendered.
        // Faults found so far are already on stderr.
        if (!eng::writePng(path, sheet.width, sheet.height, sheet.rgba)) return 1;
        std::printf("gallery: %s (%zu screens)\n", path.c_str(), pictures.size());
    }
    return faults ? 1 : 0;
}

#pragma once
// Images decoded once for the whole study instead of once per session.
// Each session runs in a forked copy of the study process and so starts
// with the images the study process holds (their sizes only, as headless
// play keeps them); it reports the images it still had to decode itself,
// and the study process decodes those too, for the sessions after it.
// Only the image cache and the file search path live in the study process;
// the game itself first starts in each session.
#include <string>
#include <vector>

// The study process's image cache: resources from resDir, sizes only.
void prepareSharedImages(const std::string& resDir);
// The images of this process's cache.
std::vector<std::string> sharedImageNames();
// Decodes `name` into this process's cache (no-op when it is there).
void shareImage(const std::string& name);

#pragma once
// Where the resource tree is. --res comes first; otherwise the program looks
// beside itself, so it runs from any directory: <bin>/res, the build tree
// (<build>/desktop/hookly → <build>/res), the installed share directory
// (<prefix>/bin/hookly → <prefix>/share/hookly/res), then the share
// directory it was configured to install into.
#include <string>
#include <vector>

// The places tried, in order, for a program that lives in `programDir`.
std::vector<std::string> resourceCandidates(const std::string& given, const std::string& programDir);
// The first candidate that is a directory or lies in a zip archive; empty
// when none is. `tried` gets
// the list that was searched (for the error message).
std::string findResourceDir(const std::string& given, std::vector<std::string>* tried = nullptr);
// Those of `names` the engine's file lookup cannot find in the resource
// paths set now (so it holds for whatever form the resources take).
std::vector<std::string> missingResources(const std::vector<std::string>& names);
// The directory of the running program (from /proc/self/exe).
std::string programDirectory();

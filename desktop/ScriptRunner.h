#pragma once
// Runs an automation script against the desktop runtime, command by command.
// Frames advance only through `frames` (and the moves of `drag`).
#include "desktop/Script.h"

#include <string>
#include <vector>

class DesktopRuntime;
namespace eng {
class Node;
}

class ScriptRunner {
  public:
    explicit ScriptRunner(DesktopRuntime& runtime) : rt_(runtime) {}
    // 0 when the script ran to its end (or `quit`); 2 with a message on
    // stderr naming the line for a bad command or a failed one.
    int runFile(const std::string& path);
    int run(const std::vector<ScriptCommand>& commands, const std::string& name);

    // The first visible node matching "A/B/C" (each a descendant of the one
    // before) under root, in tree order; null when none matches.
    static eng::Node* findNode(eng::Node* root, const std::string& path);

  private:
    bool execute(const ScriptCommand& c, std::string& error);
    DesktopRuntime& rt_;
};

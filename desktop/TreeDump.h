#pragma once
// Writes a node tree as JSON: each node {"name", "tag", "type", "visible",
// "position": [x, y] in design coordinates, "z", "children": [...]}.
#include <string>

namespace eng {
class Node;
}

namespace TreeDump {
std::string toJson(eng::Node* root);
// False (one log line naming the file) when the file cannot be written.
bool write(eng::Node* root, const std::string& path);
} // namespace TreeDump

/*
 * Serialises a scene subtree to compact JSON by recursion, parent before children, and stores it
 * as a file. ScriptRunner's `tree` command passes the running scene.
 */
#include "desktop/TreeDump.h"

#include "engine/base/Log.h"
#include "engine/file/OutputFile.h"
#include "engine/scene/Node.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// A position is given in the parent's space, so the parent converts it; a node without a parent
// has its own written unchanged. "visible" is the node's own flag, so a node under a hidden parent
// can still show true. Recursion goes as deep as the tree.
void writeNode(Writer& w, eng::Node* n)
{
    w.StartObject();
    w.Key("name");
    w.String(n->getName().c_str());
    w.Key("tag");
    w.Int(n->getTag());
    w.Key("type");
    w.String(n->getTypeName());
    w.Key("visible");
    w.Bool(n->isVisible());
    // The node's position point (its anchor) in world, i.e. design, space.
    eng::Vec2 p = n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    w.Key("position");
    w.StartArray();
    w.Double(p.x);
    w.Double(p.y);
    w.EndArray();
    w.Key("z");
    w.Int(n->getLocalZOrder());
    w.Key("children");
    w.StartArray();
    for (auto& c : n->getChildren())
        writeNode(w, c.get());
    w.EndArray();
    w.EndObject();
}

} // namespace

namespace TreeDump {

// A null root gives the text "null", so the file is valid JSON even when no scene runs.
std::string toJson(eng::Node* root)
{
    rapidjson::StringBuffer buf;
    Writer w(buf);
    if (root)
        writeNode(w, root);
    else
        w.Null();
    return buf.GetString();
}

bool write(eng::Node* root, const std::string& path)
{
    std::string text = toJson(root) + '\n';
    std::string why;
    if (!eng::writeWholeFile(path, text.data(), text.size(), why)) {
        eng::log("tree: cannot write '%s': %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

} // namespace TreeDump

/*
 * Builds node trees and timelines from JSON layout documents. A resource name is mapped to a
 * document path, load parses the file or takes it from the cache, and buildDocument and buildNode
 * walk the tree: a factory chosen by type creates each node, the common fields are applied, then
 * the children are added. A document can embed others, so a Build object travels along with the
 * chain of open documents and a flag for refused nesting. Wrong fields are logged and skipped,
 * missing embedded documents become empty nodes, and only a refusal gives up the whole tree.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextAtlas.h"

#include <algorithm>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
namespace {

using rapidjson::Value;

// `obj` must be a JSON object, as RapidJSON's FindMember requires; parse and buildNode check this
// before they pass one on.
const Value* member(const Value& obj, const char* key)
{
    auto m = obj.FindMember(key);
    return m == obj.MemberEnd() ? nullptr : &m->value;
}

// --- documents ----------------------------------------------------------------

struct Document {
    rapidjson::Document dom;
    std::string error;               // empty when usable
    RefPtr<ActionTimeline> timeline; // prototype, built on first request
    bool timelineBuilt = false;
};

// Keyed by full path. Entries are shared, so a document that is being built from outlives a
// clearCache.
std::unordered_map<std::string, std::shared_ptr<Document>>& cache()
{
    static std::unordered_map<std::string, std::shared_ptr<Document>> c;
    return c;
}

// Failures come back as a Document with its error text set, not as null, so that load can cache
// them too.
std::shared_ptr<Document> parse(const std::string& fullPath)
{
    auto doc = std::make_shared<Document>();
    bool ok = false;
    auto bytes = FileUtils::getInstance()->getDataFromFile(fullPath, &ok);
    if (!ok) {
        doc->error = "cannot be read";
        return doc;
    }
    doc->dom.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const Value& dom = doc->dom;
    // After a failed parse the DOM is not an object, hence the guard on both lookups. A document
    // without "format" is accepted; only a wrong value is refused.
    const Value* format = dom.IsObject() ? member(dom, "format") : nullptr;
    const Value* root = dom.IsObject() ? member(dom, "root") : nullptr;
    // Tested first, because the object test would also fail after a parse error and hide its
    // offset.
    if (doc->dom.HasParseError()) {
        doc->error = std::string("parse error at offset ") + std::to_string(doc->dom.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(doc->dom.GetParseError());
    } else if (!dom.IsObject()) {
        doc->error = "the document is not a JSON object";
    } else if (format && (!format->IsString() || std::string_view(format->GetString()) != "hookly-layout")) {
        doc->error = "\"format\" is not \"hookly-layout\"";
    } else if (!root || !root->IsObject()) {
        doc->error = "no \"root\" node object";
    }
    return doc;
}

// The parsed document, or null after logging why.
std::shared_ptr<Document> load(const std::string& docPath)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(docPath);
    if (full.empty()) {
        log("layout: document '%s' not found", docPath.c_str());
        return nullptr;
    }
    auto& c = cache();
    auto it = c.find(full);
    // A malformed file is parsed once and stays in the cache; later requests log the stored error
    // again without reading the file.
    if (it == c.end()) it = c.emplace(full, parse(full)).first;
    if (!it->second->error.empty()) {
        log("layout: document '%s' is malformed: %s", docPath.c_str(), it->second->error.c_str());
        return nullptr;
    }
    return it->second;
}

RefPtr<ActionTimeline> timelineOf(Document& doc, const std::string& docPath)
{
    const Value* t = member(doc.dom, "timeline");
    if (!t) return nullptr;
    if (!doc.timelineBuilt) {
        // Set before building, so a timeline that could not be built is not tried again on each
        // request.
        doc.timelineBuilt = true;
        doc.timeline = ActionTimeline::createFromJson(*t, docPath);
    }
    // Callers get a clone, so playing one leaves the cached prototype and the other callers'
    // timelines alone.
    return doc.timeline ? doc.timeline->clone() : nullptr;
}

// --- value helpers --------------------------------------------------------------

struct Build {
    std::vector<std::string> chain; // documents being built, outermost first
    // Tells a refusal (a cycle or too much depth) from a document that is missing or malformed;
    // buildDocument returns null for both.
    bool refused = false;
    // Needs a non-empty chain, which holds during node building because buildDocument pushes the
    // path first.
    const std::string& file() const { return chain.back(); }
};

void badField(Build& b, const char* key, const char* expected)
{
    log("layout: '%s': field \"%s\" should be %s (ignored)", b.file().c_str(), key, expected);
}

// On false `out` is left untouched.
bool readVec2(const Value& v, Vec2& out)
{
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    out = Vec2(v[0].GetFloat(), v[1].GetFloat());
    return true;
}

uint8_t byte(const Value& v)
{
    // Clamped before the cast, which then cuts off the fraction: 300 gives 255, -5 gives 0 and
    // 127.9 gives 127. The value must already be known to be a number.
    return static_cast<uint8_t>(std::clamp(v.GetDouble(), 0.0, 255.0));
}

// `n` may be at most 4, the size of `out`. A bad element after good ones leaves `out` partly
// filled, so it counts only when the result is true.
bool readColor(const Value& v, unsigned n, uint8_t out[4])
{
    if (!v.IsArray() || v.Size() != n) return false;
    for (unsigned i = 0; i < n; ++i) {
        if (!v[i].IsNumber()) return false;
        out[i] = byte(v[i]);
    }
    return true;
}

// A missing key gives "" silently, while a value of the wrong type gives "" with a log line.
std::string str(const Value& obj, const char* key, Build& b)
{
    const Value* v = member(obj, key);
    if (!v) return {};
    if (!v->IsString()) {
        badField(b, key, "a string");
        return {};
    }
    return v->GetString();
}

bool boolean(const Value& obj, const char* key, bool def, Build& b)
{
    const Value* v = member(obj, key);
    if (!v) return def;
    if (!v->IsBool()) {
        badField(b, key, "true or false");
        return def;
    }
    return v->GetBool();
}

int integer(const Value& obj, const char* key, int def, Build& b)
{
    const Value* v = member(obj, key);
    if (!v) return def;
    // A number no int holds (2.5e122) is refused like a wrong shape.
    if (!v->IsNumber() || !(v->GetDouble() > -2147483649.0 && v->GetDouble() < 2147483648.0)) {
        badField(b, key, "a number in the int range");
        return def;
    }
    // The fraction is cut off, so 7.9 gives 7. The open bounds above fit this: 2147483647.9 still
    // becomes the largest int, and a cast from outside the range would be undefined.
    return static_cast<int>(v->GetDouble());
}

// --- common fields: key → setter, applied in this order ---------------------------

using Setter = bool (*)(Node*, const Value&); // false: wrong shape

struct Field {
    const char* key;
    const char* expected;
    Setter set;
};

// A setter that returns false has not changed the node. The form (call, true) lets a void call end
// an && chain, so it runs only after the shape test has passed. "tag" accepts integers alone, so
// 3.0 is refused there, unlike in integer().
const Field kFields[] = {
    {"name", "a string", [](Node* n, const Value& v) { return v.IsString() && (n->setName(v.GetString()), true); }},
    {"tag", "an integer", [](Node* n, const Value& v) { return v.IsInt() && (n->setTag(v.GetInt()), true); }},
    {"anchor", "[ax, ay]",
     [](Node* n, const Value& v) {
         Vec2 a;
         return readVec2(v, a) && (n->setAnchorPoint(a), true);
     }},
    {"size", "[w, h]",
     [](Node* n, const Value& v) {
         Vec2 s;
         // The shape is tested before the type, so a malformed size is reported for a TextAtlas
         // too.
         if (!readVec2(v, s)) return false;
         if (std::string_view(n->getTypeName()) == "TextAtlas") return true; // follows its text
         if (auto* iv = dynamic_cast<ImageView*>(n)) iv->ignoreContentAdaptWithSize(false);
         n->setContentSize(Size(s.x, s.y));
         return true;
     }},
    {"position", "[x, y]",
     [](Node* n, const Value& v) {
         Vec2 p;
         return readVec2(v, p) && (n->setPosition(p), true);
     }},
    {"scale", "a number or [sx, sy]",
     [](Node* n, const Value& v) {
         Vec2 s;
         if (v.IsNumber())
             n->setScale(v.GetFloat());
         else if (readVec2(v, s))
             n->setScale(s.x, s.y);
         else
             return false;
         return true;
     }},
    {"rotation", "a number",
     [](Node* n, const Value& v) { return v.IsNumber() && (n->setRotation(v.GetFloat()), true); }},
    {"opacity", "a number 0 … 255",
     [](Node* n, const Value& v) { return v.IsNumber() && (n->setOpacity(byte(v)), true); }},
    {"color", "[r, g, b]",
     [](Node* n, const Value& v) {
         uint8_t c[4];
         return readColor(v, 3, c) && (n->setColor(Color3B(c[0], c[1], c[2])), true);
     }},
    {"visible", "true or false",
     [](Node* n, const Value& v) { return v.IsBool() && (n->setVisible(v.GetBool()), true); }},
};

// Never negative, as setExtraScreenHeight sees to that; at 0 docking moves nothing.
float g_extraScreenHeight = 0;

// "dock": where a node goes on a screen taller than the documents' design
// height. "top" keeps its distance to the top edge; "fill" keeps both edges,
// growing by the extra height with its bottom edge in place.
void applyDock(Node* n, const Value& obj, Build& b)
{
    const Value* v = member(obj, "dock");
    if (!v) return;
    // A value that is not a string becomes "", which matches neither mode and ends in the log line
    // below.
    std::string_view dock = v->IsString() ? std::string_view(v->GetString()) : std::string_view();
    const float extra = g_extraScreenHeight;
    if (dock == "top") {
        // The origin is at the bottom, so moving up by the extra height keeps the gap to the top:
        // with 100 extra, y 700 becomes 800.
        n->setPositionY(n->getPositionY() + extra);
    } else if (dock == "fill") {
        if (std::string_view(n->getTypeName()) == "TextAtlas") return; // its size follows its text
        if (auto* iv = dynamic_cast<ImageView*>(n)) iv->ignoreContentAdaptWithSize(false);
        Size s = n->getContentSize();
        n->setContentSize(Size(s.width, s.height + extra));
        // The position is that of the anchor, so it moves by the anchor's share of the growth. An
        // unscaled node of height 960 at y 480 with anchor 0.5 and 176 extra becomes 1136 high at
        // y 568, and its bottom edge stays at 0.
        n->setPositionY(n->getPositionY() + n->getAnchorPoint().y * extra);
    } else {
        badField(b, "dock", "\"top\" or \"fill\"");
    }
}

void applyFields(Node* n, const Value& obj, Build& b)
{
    for (const Field& f : kFields) {
        // An absent key leaves the node as its factory made it.
        const Value* v = member(obj, f.key);
        if (v && !f.set(n, *v)) badField(b, f.key, f.expected);
    }
    // Docking comes last because it shifts the position and size that the fields above have just
    // set, and reads the anchor.
    applyDock(n, obj, b);
}

// --- node types: name → factory ------------------------------------------------

RefPtr<Node> buildNode(const Value& obj, Build& b);
// Declared ahead because the calls form a ring: the ProjectNode factory calls buildDocument, which
// calls buildNode, which looks up a factory.
RefPtr<Node> buildDocument(const std::string& docPath, Build& b, std::shared_ptr<Document>* docOut);

void applyPanelFields(Panel* p, const Value& obj, Build& b)
{
    if (const Value* v = member(obj, "background")) {
        uint8_t c[4];
        if (readColor(*v, 4, c))
            p->setBackGroundColor(Color4B(c[0], c[1], c[2], c[3]));
        else
            badField(b, "background", "[r, g, b, a]");
    }
    std::string image = str(obj, "image", b);
    if (!image.empty()) p->setBackGroundImage(image);
    // The panel's current setting is the default, so an absent "clip" or "touch" changes nothing.
    p->setClippingEnabled(boolean(obj, "clip", p->isClippingEnabled(), b));
    p->setTouchEnabled(boolean(obj, "touch", p->isTouchEnabled(), b));
}

using Factory = RefPtr<Node> (*)(const Value& obj, Build& b);

// A factory reads only the fields special to its type; buildNode applies the common ones
// afterwards. ProjectNode is the one with a path that returns null, and it does so only after a
// refusal.
const std::unordered_map<std::string_view, Factory> kFactories = {
    {"Node", [](const Value&, Build&) { return Node::create(); }},
    {"Sprite",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto s = Sprite::create();
         std::string image = str(obj, "image", b);
         if (!image.empty()) s->setTexture(image);
         s->setFlippedX(boolean(obj, "flipX", false, b));
         return s;
     }},
    {"ImageView",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto v = ImageView::create();
         std::string image = str(obj, "image", b);
         if (!image.empty()) v->loadTexture(image);
         return v;
     }},
    {"Button",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto btn = Button::create();
         btn->loadTextures(str(obj, "normal", b), str(obj, "pressed", b), str(obj, "disabled", b));
         btn->setEnabled(boolean(obj, "enabled", true, b));
         return btn;
     }},
    {"TextAtlas",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto t = TextAtlas::create();
         t->setProperty(str(obj, "text", b), str(obj, "atlas", b), integer(obj, "charWidth", 0, b),
                        integer(obj, "charHeight", 0, b), str(obj, "startChar", b));
         t->setMaxWidth(static_cast<float>(integer(obj, "maxWidth", 0, b)));
         return t;
     }},
    {"Panel",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto p = Panel::create();
         applyPanelFields(p, obj, b);
         return p;
     }},
    {"PageView",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         auto p = PageView::create();
         applyPanelFields(p, obj, b);
         return p;
     }},
    {"ProjectNode",
     [](const Value& obj, Build& b) -> RefPtr<Node> {
         std::string file = str(obj, "file", b);
         if (file.empty()) {
             log("layout: '%s': ProjectNode without \"file\" (built as an empty Node)", b.file().c_str());
             return Node::create();
         }
         std::shared_ptr<Document> doc;
         std::string path = LayoutLoader::documentPathFor(file);
         RefPtr<Node> root = buildDocument(path, b, &doc);
         // Must come before the test for a missing root: both cases are null, but a refusal ends
         // the whole build while a missing document leaves an empty node in its place.
         if (b.refused) return nullptr;
         if (!root) return Node::create(); // missing or malformed: logged
         if (boolean(obj, "autoplay", false, b)) {
             // `doc` is set here, since buildDocument fills it in before it builds the root.
             if (RefPtr<ActionTimeline> tl = timelineOf(*doc, path)) {
                 root->runAction(tl);
                 tl->gotoFrameAndPlay(0, true);
             }
         }
         // buildNode goes on to apply the embedding object's fields to this root, so a "position"
         // given there replaces the embedded document's own, and its "children" are added as well.
         return root;
     }},
};

// Null means that nesting was refused somewhere below. Other trouble is logged and still gives a
// node: an unknown type becomes a plain Node, and a child that is not an object is skipped while
// its siblings are built.
RefPtr<Node> buildNode(const Value& obj, Build& b)
{
    std::string type = "Node";
    if (const Value* t = member(obj, "type")) {
        if (t->IsString())
            type = t->GetString();
        else
            badField(b, "type", "a string");
    }
    auto f = kFactories.find(type);
    if (f == kFactories.end()) {
        log("layout: '%s': unknown node type '%s' (built as Node)", b.file().c_str(), type.c_str());
        f = kFactories.find("Node");
    }
    RefPtr<Node> node = f->second(obj, b);
    if (!node) return nullptr; // refused
    applyFields(node, obj, b);

    const Value* children = member(obj, "children");
    if (!children) return node;
    if (!children->IsArray()) {
        badField(b, "children", "an array");
        return node;
    }
    // A PageView takes its children as pages through addPage instead of addChild, so "z" is not
    // read for them.
    auto* pageView = dynamic_cast<PageView*>(node.get());
    for (const Value& c : children->GetArray()) {
        if (!c.IsObject()) {
            badField(b, "children", "an array of node objects");
            continue;
        }
        RefPtr<Node> child = buildNode(c, b);
        if (!child) return nullptr; // refused: give up the whole tree
        if (pageView) {
            // A PageView is itself a Panel, so it has to be ruled out separately.
            if (auto* page = dynamic_cast<Panel*>(child.get()); page && !dynamic_cast<PageView*>(page)) {
                pageView->addPage(page);
            } else {
                log("layout: '%s': PageView '%s' has a child that is not a Panel (skipped)", b.file().c_str(),
                    node->getName().c_str());
            }
            continue;
        }
        // "z" is read from the child's object here because it is an argument of addChild, not one
        // of the common fields.
        node->addChild(child, integer(c, "z", 0, b));
    }
    return node;
}

// For the chain a.json, b.json and the last name a.json this gives "a.json -> b.json -> a.json".
std::string chainText(const std::vector<std::string>& chain, const std::string& last)
{
    std::string s;
    for (auto& c : chain)
        s += c + " -> ";
    return s + last;
}

RefPtr<Node> buildDocument(const std::string& docPath, Build& b, std::shared_ptr<Document>* docOut)
{
    // Paths are compared as text. That works across spellings because documentPathFor has already
    // brought "res/a.csb" and "a.json" to the same form.
    if (std::find(b.chain.begin(), b.chain.end(), docPath) != b.chain.end()) {
        log("layout: '%s' embeds itself (%s); refused", docPath.c_str(), chainText(b.chain, docPath).c_str());
        b.refused = true;
        return nullptr;
    }
    // The chain holds the documents already open, so at most kMaxDepth of them are open at once,
    // the outermost included.
    if (static_cast<int>(b.chain.size()) >= LayoutLoader::kMaxDepth) {
        log("layout: '%s' nests layouts deeper than %d (%s); refused", b.chain.front().c_str(), LayoutLoader::kMaxDepth,
            chainText(b.chain, docPath).c_str());
        b.refused = true;
        return nullptr;
    }
    // This shared pointer keeps the DOM alive while buildNode holds references into it.
    std::shared_ptr<Document> doc = load(docPath);
    if (!doc) return nullptr;
    if (docOut) *docOut = doc;
    b.chain.push_back(docPath);
    RefPtr<Node> root = buildNode(*member(doc->dom, "root"), b);
    b.chain.pop_back();
    // `chain` is popped on refusal as well, so it has the same content after the call as before.
    return b.refused ? nullptr : root;
}

} // namespace

void LayoutLoader::setExtraScreenHeight(float extra)
{
    // The comparison is false for negative values and for NaN, so both become 0.
    extra = extra > 0 ? extra : 0;
    // Timelines are built once per document with the docking of their time.
    if (extra != g_extraScreenHeight) clearCache();
    // Affects documents built from now on; nodes that exist already are not docked again.
    g_extraScreenHeight = extra;
}

float LayoutLoader::getExtraScreenHeight()
{
    return g_extraScreenHeight;
}

// "res/ui/Main.csb" becomes "ui/Main.json". One leading "res/" is dropped, and a name with another
// ending keeps it.
std::string LayoutLoader::documentPathFor(const std::string& name)
{
    std::string_view s(name);
    if (s.substr(0, 4) == "res/") s.remove_prefix(4);
    std::string out(s);
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, ".csb") == 0) out.replace(out.size() - 4, 4, ".json");
    return out;
}

// Null when the document is missing, malformed or refused; each call builds a new tree from the
// cached DOM.
RefPtr<Node> LayoutLoader::createNode(const std::string& resourceName)
{
    Build b;
    return buildDocument(documentPathFor(resourceName), b, nullptr);
}

// Null when the document cannot be used or has no timeline.
RefPtr<ActionTimeline> LayoutLoader::createTimeline(const std::string& resourceName)
{
    std::string path = documentPathFor(resourceName);
    std::shared_ptr<Document> doc = load(path);
    return doc ? timelineOf(*doc, path) : nullptr;
}

// Drops parsed documents, remembered errors and timeline prototypes alike, so the next request
// reads the file again.
void LayoutLoader::clearCache()
{
    cache().clear();
}

} // namespace eng

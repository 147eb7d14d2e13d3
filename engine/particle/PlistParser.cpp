/*
 * Reads a property list in one forward pass and builds a tree of PlistValue. PlistParser::parse()
 * runs a Reader, whose document() skips to the plist element and hands the root tag to value(),
 * which calls itself for the members of arrays and dicts. nextTag() and text() share the position
 * p_, and on success each leaves it just past what it consumed, so the order of the calls follows
 * the order of the file. Failures return false up the chain, with the reason held in why.
 */
#include "engine/particle/PlistParser.h"

#include <cstdlib>
#include <cstring>

namespace eng {

const PlistValue* PlistValue::find(const std::string& key) const
{
    // Members are kept in file order, so the first of two equal keys wins. The pointer leads into
    // this value's own list and dies with it.
    for (auto& kv : dict)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

double PlistValue::asNumber(double fallback) const
{
    switch (type) {
    case Type::Real:
    case Type::Integer:
    case Type::Bool:
        return number;
    case Type::String: {
        const char* s = text.c_str();
        char* end = nullptr;
        // strtod reads the longest numeric prefix, so "12px" gives 12; end stays at s when nothing
        // was read, as for "abc", and the fallback is returned.
        double v = std::strtod(s, &end);
        return end != s ? v : fallback;
    }
    default:
        return fallback;
    }
}

namespace {

// Deeper nesting than any particle file needs; stops stack exhaustion.
constexpr int kMaxDepth = 64;

class Reader {
  public:
    explicit Reader(const std::string& t) : s_(t) {}

    bool document(PlistValue& out)
    {
        std::string tag;
        bool selfClosing = false;
        // Skip the prolog up to <plist>.
        for (;;) {
            if (!nextTag(tag, selfClosing)) return fail("no <plist> element");
            if (tag == "plist") break;
        }
        if (selfClosing) return fail("empty <plist>");
        if (!nextTag(tag, selfClosing)) return fail("empty <plist>");
        if (!value(tag, selfClosing, out, 0)) return false;
        // Reading stops here, so whatever follows the closing plist tag is not looked at.
        if (!nextTag(tag, selfClosing) || tag != "/plist") return fail("missing </plist>");
        return true;
    }

    std::string why;

  private:
    bool fail(const char* reason)
    {
        // Keeps the first reason: the innermost failure knows the most, and the callers it passes
        // through must not overwrite it.
        if (why.empty()) why = reason;
        return false;
    }

    void skipSpace()
    {
        while (p_ < s_.size() && std::strchr(" \t\r\n", s_[p_]))
            ++p_;
    }

    // Reads the next tag, skipping text, comments, <?…?> and <!…>. The name
    // keeps a leading '/' for closing tags.
    bool nextTag(std::string& name, bool& selfClosing)
    {
        for (;;) {
            size_t lt = s_.find('<', p_);
            if (lt == std::string::npos) return false;
            p_ = lt;
            if (s_.compare(p_, 4, "<!--") == 0) {
                size_t e = s_.find("-->", p_ + 4);
                if (e == std::string::npos) return false;
                p_ = e + 3;
                continue;
            }
            if (s_.compare(p_, 2, "<?") == 0 || s_.compare(p_, 2, "<!") == 0) {
                size_t e = s_.find('>', p_);
                if (e == std::string::npos) return false;
                p_ = e + 1;
                continue;
            }
            size_t gt = s_.find('>', p_);
            if (gt == std::string::npos) return false;
            std::string inner = s_.substr(p_ + 1, gt - p_ - 1);
            p_ = gt + 1;
            // "true/" becomes the name "true" with selfClosing set, while "/dict" keeps its slash
            // because only the last character is tested.
            selfClosing = !inner.empty() && inner.back() == '/';
            if (selfClosing) inner.pop_back();
            // Cuts off attributes: plist version="1.0" leaves "plist". Without a space, sp is npos
            // and substr takes it all.
            size_t sp = inner.find_first_of(" \t\r\n");
            name = inner.substr(0, sp);
            return !name.empty();
        }
    }

    // Text up to the closing tag `</name>`, with entities decoded.
    bool text(const std::string& name, std::string& out)
    {
        std::string close = "</" + name + ">";
        size_t e = s_.find(close, p_);
        if (e == std::string::npos) return fail("unclosed element");
        const std::string raw = s_.substr(p_, e - p_);
        p_ = e + close.size();
        // The search above finds the next closing tag of the same name, so a '<' before it means a
        // nested element or a comment, both refused.
        if (raw.find('<') != std::string::npos) return fail("element inside a text value");
        static const struct {
            const char* entity;
            char c;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '&') {
                bool matched = false;
                for (auto& en : kEntities) {
                    size_t n = std::strlen(en.entity);
                    if (raw.compare(i, n, en.entity) == 0) {
                        out += en.c;
                        // The loop's own ++i takes the last step. Output is not scanned again, so
                        // "&amp;lt;" gives "&lt;" and not '<'.
                        i += n - 1;
                        matched = true;
                        break;
                    }
                }
                if (!matched) out += '&';
            } else {
                out += raw[i];
            }
        }
        return true;
    }

    static bool isNumber(const std::string& t, bool integer, double& out)
    {
        size_t b = t.find_first_not_of(" \t\r\n"), e = t.find_last_not_of(" \t\r\n");
        if (b == std::string::npos) return false;
        std::string core = t.substr(b, e - b + 1);
        char* end = nullptr;
        out = integer ? static_cast<double>(std::strtoll(core.c_str(), &end, 10)) : std::strtod(core.c_str(), &end);
        // The whole trimmed text has to be consumed: "3.5" as an integer stops at the point and is
        // refused.
        return end && *end == '\0';
    }

    bool value(const std::string& tag, bool selfClosing, PlistValue& out, int depth)
    {
        // The root has depth 0, so depth 64 still passes and 65 is refused.
        if (depth > kMaxDepth) return fail("nested too deeply");
        using T = PlistValue::Type;
        if (tag == "true" || tag == "false") {
            out.type = T::Bool;
            out.number = tag == "true" ? 1 : 0;
            if (!selfClosing) {
                std::string ignored;
                return text(tag, ignored);
            }
            return true;
        }
        if (tag == "string" || tag == "data" || tag == "date" || tag == "real" || tag == "integer") {
            out.type = T::String;
            if (!selfClosing && !text(tag, out.text)) return false;
            if (tag == "real" || tag == "integer") {
                out.type = tag == "real" ? T::Real : T::Integer;
                // A self-closing real or integer arrives with empty text and fails here as a bad
                // number.
                if (!isNumber(out.text, tag == "integer", out.number)) return fail("bad number");
            }
            return true;
        }
        if (tag == "array" || tag == "dict") {
            const bool isDict = tag == "dict";
            out.type = isDict ? T::Dict : T::Array;
            if (selfClosing) return true;
            const std::string close = "/" + tag;
            std::string t;
            bool sc = false;
            for (;;) {
                if (!nextTag(t, sc)) return fail("unclosed container");
                if (t == close) return true;
                if (isDict) {
                    if (t != "key") return fail("dict member without <key>");
                    std::string key;
                    if (!sc && !text("key", key)) return false;
                    if (!nextTag(t, sc)) return fail("key without value");
                    PlistValue v;
                    // A closing dict tag straight after a key arrives here as a value and fails as
                    // an unknown element.
                    if (!value(t, sc, v, depth + 1)) return false;
                    out.dict.push_back(PlistEntry{std::move(key), std::move(v)});
                } else {
                    PlistValue v;
                    if (!value(t, sc, v, depth + 1)) return false;
                    out.array.push_back(std::move(v));
                }
            }
        }
        return fail("unknown element");
    }

    const std::string& s_;
    size_t p_ = 0;
};

} // namespace

bool PlistParser::parse(const std::string& text, PlistValue& out, std::string& why)
{
    Reader r(text);
    // Clears what an earlier parse left. After a failure out may hold the part of the tree read so
    // far.
    out = PlistValue();
    bool ok = r.document(out);
    why = ok ? std::string() : (r.why.empty() ? std::string("truncated document") : r.why);
    return ok;
}

} // namespace eng

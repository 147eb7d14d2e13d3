/*
 * Feeds PlistParser small documents, first a valid one holding each kind of value and then many
 * broken ones. A successful parse fills a tree of PlistValue that is searched by key or indexed as
 * an array; a refusal returns false and leaves its reason in a string.
 */
#include "engine/particle/PlistParser.h"

#include "engine/file/FileUtils.h"

#include <gtest/gtest.h>
#include <string>

using namespace eng;

TEST(PlistParser, ReadsValuesOfEveryKind)
{
    const std::string doc = R"(<?xml version="1.0"?><!DOCTYPE plist><plist version="1.0"><dict>
        <key>n</key><integer>-3</integer> <key>r</key><real>2.5e1</real>
        <key>s</key><string>a &lt;b&gt; &amp; c</string> <key>empty</key><string/>
        <key>t</key><true/> <key>list</key><array><false/><dict/><array><real>1</real></array></array>
    </dict></plist>)";
    PlistValue v;
    std::string why;
    ASSERT_TRUE(PlistParser::parse(doc, v, why)) << why;
    EXPECT_EQ(v.find("n")->asNumber(0), -3);
    EXPECT_EQ(v.find("r")->asNumber(0), 25);
    // Entities are decoded in the stored text, so callers never see the escaped form.
    EXPECT_EQ(v.find("s")->text, "a <b> & c");
    EXPECT_EQ(v.find("empty")->text, "");
    EXPECT_EQ(v.find("t")->asNumber(0), 1);
    const PlistValue* list = v.find("list");
    ASSERT_EQ(list->array.size(), 3u);
    EXPECT_EQ(list->array[1].type, PlistValue::Type::Dict);
    EXPECT_EQ(list->array[2].array[0].asNumber(0), 1);
    // An absent key gives a null pointer, unlike the present but empty string above, so callers
    // must check before reading.
    EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(PlistParser, RefusesBrokenDocumentsWithoutCrashing)
{
    const std::string good = FileUtils::getInstance()->getStringFromFile(std::string(HOOKLY_TEST_DATA) +
                                                                         "/engine/particle/fixtures/burst.plist");
    ASSERT_FALSE(good.empty());
    PlistValue v;
    std::string why;
    // The whole file has to parse first, or the refusals of its shortened copies would prove
    // nothing.
    ASSERT_TRUE(PlistParser::parse(good, v, why));
    // Every cut before the closing tag is refused with a reason.
    const size_t end = good.rfind("</plist>");
    // Starts with the empty document and cuts seven bytes further each time, which lands inside
    // tags, names and values alike without trying each length.
    for (size_t n = 0; n < end; n += 7) {
        EXPECT_FALSE(PlistParser::parse(good.substr(0, n), v, why)) << n;
        EXPECT_FALSE(why.empty());
    }
    const char* bad[] = {
        "<plist><dict><real>1</real></dict></plist>", // value without key
        "<plist><dict><key>a</key></dict></plist>",   // key without value
        "<plist><integer>1.5</integer></plist>",      // not an integer
        "<plist><string>a<b/></string></plist>",      // markup in text
        "<plist><blob>1</blob></plist>",              // unknown element
        "<plist><array></dict></plist>",              // wrong closing tag
    };
    for (const char* doc : bad)
        EXPECT_FALSE(PlistParser::parse(doc, v, why)) << doc;
    // Ten thousand arrays opened and none closed. A parser recursing once per level without a
    // limit could exhaust the stack before it noticed the missing tags; this one has to return
    // false.
    std::string deep = "<plist>";
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    EXPECT_FALSE(PlistParser::parse(deep, v, why));
}

// Every value of a parsed JSON document sits at an address aligned for its
// type. RapidJSON's pools align to 4 bytes on 32-bit processors unless the
// build says otherwise, while a value (it holds doubles) needs 8 on 32-bit
// arm; a misaligned one is undefined behaviour, and a bus error wherever the
// compiler loads doubles with aligned instructions.
#include <cstdint>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

int misaligned(const rapidjson::Value& v)
{
    int bad = reinterpret_cast<uintptr_t>(&v) % alignof(rapidjson::Value) != 0;
    if (v.IsObject())
        for (const auto& m : v.GetObject())
            bad += misaligned(m.name) + misaligned(m.value);
    if (v.IsArray())
        for (const auto& e : v.GetArray())
            bad += misaligned(e);
    return bad;
}

} // namespace

TEST(JsonAlignment, EveryParsedValueIsAlignedForItsType)
{
    // Odd-length keys and strings between the numbers, as in a layout.
    rapidjson::Document doc;
    doc.Parse(R"({"a": 1, "abc": [0.5, "x", {"ab": 2.25, "abcde": [1, "yz", 3.5]}], "position": [12.5, -3],
                  "name": "Panel_bg", "children": [{"x": 1}, {"yy": 2}, {"zzz": [3, 4, "five"]}]})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(misaligned(doc), 0);
}

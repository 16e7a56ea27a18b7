/*
 * Feeds parse_json literal text and checks the JsonValue tree it returns or the JsonError it
 * throws. Numbers are compared as their source text, so a spelling such as "-1.5e3" has to survive
 * parsing.
 */
#include <gtest/gtest.h>

#include "data/json_reader.hpp"

namespace zelmar::data {
namespace {

TEST(JsonReader, ReadsTheShapesOfACatalogueExport) {
    const JsonValue doc = parse_json(
        R"( {"fields":["a","b"], "data":[["1.5",null],["x\"y\\z\u00e9\ud83d\ude00",true]], "count":2, "n":-1.5e3, "f":false, "o":{}} )");
    ASSERT_EQ(doc.kind, JsonValue::Kind::object);
    const JsonValue* data = doc.find("data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->items.size(), 2u);
    EXPECT_EQ(data->items[0].items[0].text, "1.5");
    EXPECT_TRUE(data->items[0].items[1].is_null());
    EXPECT_EQ(data->items[1].items[0].text, "x\"y\\z\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(data->items[1].items[1].boolean);
    EXPECT_EQ(doc.find("count")->text, "2");
    EXPECT_EQ(doc.find("n")->kind, JsonValue::Kind::number);
    EXPECT_EQ(doc.find("n")->text, "-1.5e3");
    EXPECT_EQ(doc.find("f")->kind, JsonValue::Kind::boolean);
    EXPECT_FALSE(doc.find("f")->boolean);
    EXPECT_TRUE(doc.find("o")->members.empty());
    EXPECT_EQ(doc.find("missing"), nullptr);
    EXPECT_EQ(data->find("a"), nullptr);  // an array has no members
}

TEST(JsonReader, RefusesBrokenText) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "[1] 2", "nul", "[01x]", "[1.]", "[\"\\q\"]",
                            "[\"a\nb\"]", "{1:2}"})
        EXPECT_THROW(parse_json(bad), JsonError) << bad;
}

TEST(JsonReader, BoundsTheNestingDepth) {
    // Deep input has to end in JsonError and not in an exhausted stack, which would end the whole
    // test program; 100 levels must still parse.
    EXPECT_THROW(parse_json(std::string(100000, '[')), JsonError);
    EXPECT_NO_THROW(parse_json(std::string(100, '[') + std::string(100, ']')));
}

}  // namespace
}  // namespace zelmar::data

/*
 * Pins down how property lists are parsed, converted, written and loaded. Some tests build values
 * or parse text in memory, where a failed parse leaves its reason in the string passed along. The
 * loading tests write files to a temporary folder and look for failures in the trace through
 * MissingEvents. Both routes give a result that tests false on failure, so it is asserted before
 * it is dereferenced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/Plist.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

// An XML declaration has to be the very first thing in a document, so the text starts right after
// the opening parenthesis. The keys are not in alphabetical order, which lets DictKeepsFileOrder
// tell file order from sorted order.
constexpr const char* kEveryType = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>zebra</key><string>first key</string>
    <key>count</key><integer>42</integer>
    <key>negative</key><integer>-7</integer>
    <key>ratio</key><real>0.75</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>blob</key><data>
        SGVs
        bG8=
    </data>
    <key>when</key><date>2014-03-01T10:20:30Z</date>
    <key>numberText</key><string>12.5</string>
    <key>empty</key><string/>
    <key>list</key>
    <array>
        <string>a</string>
        <integer>2</integer>
        <dict><key>inner</key><string>deep</string></dict>
    </array>
    <key>alpha</key><string>last key</string>
</dict>
</plist>
)";

TEST(Plist, ReadsEveryType) {
    std::string why;
    auto root = parsePlist(kEveryType, why);
    ASSERT_TRUE(root) << why;
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(root->stringFor("zebra"), "first key");
    EXPECT_TRUE(root->find("count")->isInteger());
    EXPECT_EQ(root->intFor("count"), 42);
    EXPECT_EQ(root->intFor("negative"), -7);
    EXPECT_TRUE(root->find("ratio")->isReal());
    EXPECT_DOUBLE_EQ(root->realFor("ratio"), 0.75);
    EXPECT_TRUE(root->find("yes")->isBool());
    EXPECT_TRUE(root->boolFor("yes"));
    // The fallback is the opposite of the stored value, so the check fails if a stored false is
    // mistaken for an absent key.
    EXPECT_FALSE(root->boolFor("no", true));
    ASSERT_TRUE(root->find("blob")->isData());
    // The base64 text is split over two indented lines, so the decoder has to skip whitespace to
    // arrive at these five bytes.
    EXPECT_EQ(root->find("blob")->asData(), (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(root->find("when")->isDate());
    EXPECT_EQ(root->stringFor("when"), "2014-03-01T10:20:30Z");
    // A key that is present but empty gives its empty text, not the fallback.
    EXPECT_EQ(root->stringFor("empty", "fallback"), "");
    const PlistValue* list = root->find("list");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(0)->asString(), "a");
    EXPECT_EQ(list->at(1)->asInt(), 2);
    EXPECT_EQ(list->at(2)->stringFor("inner"), "deep");
    EXPECT_EQ(list->at(3), nullptr);
}

TEST(Plist, DictKeepsFileOrder) {
    std::string why;
    auto root = parsePlist(kEveryType, why);
    ASSERT_TRUE(root);
    const auto& keys = root->keys();
    // The two lists run in parallel: the value at an index belongs to the key at the same index.
    ASSERT_EQ(keys.size(), root->values().size());
    std::vector<std::string> expected = {"zebra", "count", "negative",   "ratio", "yes",  "no",
                                         "blob",  "when",  "numberText", "empty", "list", "alpha"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(root->values().back().asString(), "last key");
}

TEST(Plist, NumberConversions) {
    // Reals and numeric texts lose their fraction toward zero, so 2.75 gives 2 and -3.9 gives -3.
    // Truth does not follow from the truncated number: the text with 0.5 is 0 as an integer and
    // still true. Spaces around a number are ignored.
    struct Case {
        PlistValue value;
        long long asInt;
        double asReal;
        bool asBool;
    } cases[] = {
        {PlistValue::integer(5), 5, 5.0, true},      {PlistValue::real(2.75), 2, 2.75, true},
        {PlistValue::real(-2.75), -2, -2.75, true},  {PlistValue::string("12"), 12, 12.0, true},
        {PlistValue::string(" 0.5 "), 0, 0.5, true}, {PlistValue::string("-3.9"), -3, -3.9, true},
        {PlistValue::string("0"), 0, 0.0, false},    {PlistValue::boolean(true), 1, 1.0, true},
        {PlistValue::integer(0), 0, 0.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.value.asString();
        EXPECT_DOUBLE_EQ(c.value.asReal(), c.asReal) << c.value.asString();
        EXPECT_EQ(c.value.asBool(false), c.asBool) << c.value.asString();
    }
}

TEST(Plist, WrongTypesAnswerSafely) {
    // Text that is not a number gives the caller's fallback, while container calls on the wrong
    // type give null, an empty list or size 0, so these calls need no type check first.
    PlistValue text = PlistValue::string("not a number");
    EXPECT_EQ(text.asInt(-1), -1);
    EXPECT_DOUBLE_EQ(text.asReal(-2), -2);
    EXPECT_EQ(text.find("x"), nullptr);
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_TRUE(text.keys().empty());
    EXPECT_EQ(text.at(0), nullptr);
    EXPECT_EQ(text.size(), 0u);
    PlistValue dict = PlistValue::dict();
    EXPECT_EQ(dict.asString("fallback"), "fallback");
    EXPECT_EQ(dict.intFor("absent", 9), 9);
    EXPECT_TRUE(dict.asData().empty());
    PlistValue array = PlistValue::array();
    EXPECT_EQ(array.find("x"), nullptr);
    EXPECT_FALSE(array.asBool());
}

TEST(Plist, SetReplacesInPlace) {
    PlistValue d = PlistValue::dict();
    d.set("a", PlistValue::integer(1));
    d.set("b", PlistValue::integer(2));
    // Setting an existing key changes its value but keeps its first position, so a stays ahead of
    // b.
    d.set("a", PlistValue::integer(3));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.intFor("a"), 3);
}

TEST(Plist, WriteThenReadGivesTheSameValues) {
    PlistValue root = PlistValue::dict();
    // The & and < have to be escaped on writing, or the result would not parse as XML.
    root.set("name", PlistValue::string("lion & <cat>"));
    root.set("n", PlistValue::integer(-12));
    // 0.1 has no exact binary form, so the writer must print enough digits for the reader to get
    // the same value back.
    root.set("r", PlistValue::real(0.1));
    root.set("t", PlistValue::boolean(true));
    // Five bytes do not fill whole groups of three, so this covers base64 padding as well as zero
    // and high bytes.
    root.set("d", PlistValue::data({0, 1, 2, 250, 255}));
    root.set("when", PlistValue::date("2020-01-01T00:00:00Z"));
    PlistValue list = PlistValue::array();
    list.push(PlistValue::string("x"));
    list.push(PlistValue::dict());
    root.set("list", list);
    std::string why;
    auto back = parsePlist(writePlist(root), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->keys(), root.keys());
    EXPECT_EQ(back->stringFor("name"), "lion & <cat>");
    EXPECT_EQ(back->intFor("n"), -12);
    EXPECT_DOUBLE_EQ(back->realFor("r"), 0.1);
    EXPECT_TRUE(back->boolFor("t"));
    EXPECT_EQ(back->find("d")->asData(), (std::vector<uint8_t>{0, 1, 2, 250, 255}));
    EXPECT_TRUE(back->find("when")->isDate());
    EXPECT_EQ(back->find("list")->size(), 2u);
    EXPECT_TRUE(back->find("list")->at(1)->isDict());
}

TEST(Plist, AtlasStrings) {
    auto rect = parsePlistRect("{{2,34},{100,50}}");
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (std::array<float, 4>{2, 34, 100, 50}));
    auto spaced = parsePlistRect("{ {1.5, -2} , {3, 4} }");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(*spaced, (std::array<float, 4>{1.5f, -2, 3, 4}));
    auto point = parsePlistPoint("{-3,4.25}");
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (std::array<float, 2>{-3, 4.25f}));
    // A point takes exactly two numbers in one pair of braces; a rectangle takes exactly two such
    // pairs inside an outer one.
    for (const char* bad : {"", "{1}", "{1,2,3}", "{a,b}", "{{1,2},{3}}"})
        EXPECT_FALSE(parsePlistPoint(bad)) << bad;
    for (const char* bad : {"{1,2}", "{{1,2},{3,4},{5,6}}", "{{1,x},{3,4}}"})
        EXPECT_FALSE(parsePlistRect(bad)) << bad;
}

TEST(Plist, RootWithoutPlistWrapper) {
    std::string why;
    auto root = parsePlist("<array><integer>1</integer></array>", why);
    ASSERT_TRUE(root) << why;
    EXPECT_EQ(root->at(0)->asInt(), 1);
}

TEST(Plist, MalformedFilesAreReported) {
    // The tags are balanced, so the 300 levels are well-formed XML and the depth check is what has
    // to reject them.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    struct Case {
        const char* label;
        std::string text;
        const char* why;
    } cases[] = {
        {"bad XML", "<plist><dict><key>a</key><string>x</dict></plist>", "bad XML"},
        {"not XML", "\x01\x02 binary", "bad XML"},
        {"empty file", "", "bad XML"},
        {"empty plist", "<plist version=\"1.0\"></plist>", "empty"},
        {"bad base64", "<plist><dict><key>d</key><data>!!!!</data></dict></plist>", "base64"},
        {"truncated base64", "<plist><data>SGVsbG8gd</data></plist>", "base64"},
        {"bad integer", "<plist><integer>12abc</integer></plist>", "bad integer"},
        {"bad real", "<plist><real>zero</real></plist>", "bad real"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "without a value"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>", "without a key"},
        {"unknown element", "<plist><colour/></plist>", "unknown element"},
        {"nesting too deep", "<plist>" + deep + "</plist>", "too deep"},
    };
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "broken" + std::to_string(n++) + ".plist";
        folder.write(name, c.text);
        // Each case gets its own recorder, because reported accepts exactly one event, and its own
        // file name, so an event can be tied to its case.
        MissingEvents missing;
        EXPECT_FALSE(loadPlist(name)) << c.label;
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
}

TEST(Plist, MissingFileIsReported) {
    AssetFolder folder;
    MissingEvents missing;
    EXPECT_FALSE(loadPlist("nowhere/absent.plist"));
    EXPECT_TRUE(missing.reported("nowhere/absent.plist", "not found"));
}

TEST(Plist, LoadsThroughSearchPaths) {
    AssetFolder folder;
    // The name later given to loadPlist is relative to the folder on the search path, and a
    // successful load must leave no missing event.
    folder.write("content/list.plist", kEveryType);
    MissingEvents missing;
    auto root = loadPlist("content/list.plist");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->intFor("count"), 42);
    EXPECT_TRUE(missing.lines().empty());
}

}  // namespace

// The worm's content file and atlas come from outside: damaged ones leave steps out, never crash,
// and whatever could be built still plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "WormPlay.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"

using namespace engine;
using namespace wormtest;

namespace {

// Falls back to an empty dictionary when the file does not load, so the changes made to it
// afterwards have to cope with absent lists.
PlistValue packContent() {
    auto list = loadPlist(kContentFile);
    return list ? *list : PlistValue::dict();
}

// Rebuilds the dictionary from its parallel key and value lists, keeping their order. A key that
// is not there leaves an equal copy.
PlistValue withoutKey(const PlistValue& dict, const std::string& key) {
    PlistValue out = PlistValue::dict();
    for (size_t i = 0; i < dict.keys().size(); ++i)
        if (dict.keys()[i] != key)
            out.set(dict.keys()[i], dict.values()[i]);
    return out;
}

// Stops at the shorter of n and the array's size, so asking for too many items copies the whole
// array and never dereferences a missing one.
PlistValue firstItems(const PlistValue& array, size_t n) {
    PlistValue out = PlistValue::array();
    for (size_t i = 0; i < n && i < array.size(); ++i) out.push(*array.at(i));
    return out;
}

// Replaces item `index` of the list `listKey` by what `change` makes of it.
void changeItem(PlistValue& root, const std::string& listKey, size_t index,
                const std::function<PlistValue(const PlistValue&)>& change) {
    // The list has to exist, as the result of find() is dereferenced at once. The reference points
    // into root, so the new array is completed before set() replaces the old one.
    const PlistValue& list = *root.find(listKey);
    PlistValue out = PlistValue::array();
    for (size_t i = 0; i < list.size(); ++i) out.push(i == index ? change(*list.at(i)) : *list.at(i));
    root.set(listKey, out);
}

// Sets one field of one list entry and leaves the entry's other fields alone. An index past the
// end changes nothing, because changeItem() then copies every item as it is.
void setField(PlistValue& root, const std::string& listKey, size_t index, const std::string& key,
              PlistValue value) {
    changeItem(root, listKey, index, [&](const PlistValue& item) {
        PlistValue copy = item;
        copy.set(key, value);
        return copy;
    });
}

// One way to damage the content file and what the game should still build from it. Either rawText
// or change is given: SetUp() writes rawText as it stands when it is not null, and otherwise calls
// change, which must then be set.
struct ContentCase {
    const char* name;
    // The file's text when it is not a property list made from the pack's content.
    const char* rawText;
    std::function<void(PlistValue&)> change;
    // These three counts are what stands on the layer right after opening, before any sweet is
    // dragged.
    size_t sweets;
    size_t bottles;
    size_t shadows;
    // The line the engine log shows for it.
    const char* logged;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

// The numbers are sweets, bottles and shadows; undamaged content gives 12, 3, 12. A sweet that is
// left out takes its shadow with it, so one bad tag gives 11, 3, 11. A bad position costs only the
// shadow: six positions give 12, 3, 6. TagAPlainInteger is the one change that must be accepted,
// so it has no log line, and its tag 70 stays outside the range that shadows() counts.
const ContentCase kCases[] = {
    {"NotAPropertyList", "this is not a property list", nullptr, 0, 0, 0, "s42wormInfolist.plist"},
    {"RootIsAnArray", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", nullptr, 0, 0, 0,
     "not a dictionary"},
    {"NoSweets", nullptr, [](PlistValue& c) { c = withoutKey(c, "sweet"); }, 0, 3, 0,
     "no array under \"sweet\""},
    {"SweetsNotAnArray", nullptr, [](PlistValue& c) { c.set("sweet", PlistValue::string("twelve")); }, 0, 3,
     0, "no array under \"sweet\""},
    {"FiveSweets", nullptr, [](PlistValue& c) { c.set("sweet", firstItems(*c.find("sweet"), 5)); }, 5, 3, 5,
     "\"sweet\" has no entry 5"},
    {"SweetEntryNotADictionary", nullptr,
     [](PlistValue& c) {
         // The list keeps its length and only entry 3 has the wrong type, so the entries after it
         // must still be built: 11 sweets, not 3.
         changeItem(c, "sweet", 3, [](const PlistValue&) { return PlistValue::string("x"); });
     },
     11, 3, 11, "\"sweet\" has no entry 3"},
    {"TagNotANumber", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 2, "tag", PlistValue::string("abc")); }, 11, 3, 11,
     "has no whole \"tag\""},
    {"TagPartlyANumber", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 2, "tag", PlistValue::string("3x")); }, 11, 3, 11,
     "has no whole \"tag\""},
    {"TagAReal", nullptr, [](PlistValue& c) { setField(c, "sweet", 2, "tag", PlistValue::real(31.5)); }, 11,
     3, 11, "has no whole \"tag\""},
    {"TagTooLarge", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 2, "tag", PlistValue::string("99999999999")); }, 11, 3, 11,
     "has no whole \"tag\""},
    {"TagOfTheWorm", nullptr, [](PlistValue& c) { setField(c, "sweet", 0, "tag", PlistValue::string("4")); },
     11, 3, 11, "another child uses"},
    {"TagOfTheBackButton", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 0, "tag", PlistValue::string("1")); }, 11, 3, 11,
     "another child uses"},
    {"TagOfAShadow", nullptr, [](PlistValue& c) { setField(c, "sweet", 9, "tag", PlistValue::string("55")); },
     11, 3, 11, "another child uses"},
    {"TagOfTheWord", nullptr, [](PlistValue& c) { setField(c, "sweet", 9, "tag", PlistValue::string("99")); },
     11, 3, 11, "another child uses"},
    {"TagOfNoSweet", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 9, "tag", PlistValue::string("111")); }, 11, 3, 11,
     "another child uses"},
    {"TagTwice", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 5, "tag", *c.find("sweet")->at(4)->find("tag")); }, 11, 3, 11,
     "another child uses"},
    {"TagAPlainInteger", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 2, "tag", PlistValue::integer(70)); }, 12, 3, 12, nullptr},
    {"NoPicture", nullptr,
     [](PlistValue& c) {
         // Takes the key away altogether, unlike UnknownPicture below, where the text is there but
         // names no frame.
         changeItem(c, "sweet", 7, [](const PlistValue& item) { return withoutKey(item, "img"); });
     },
     11, 3, 11, "has no \"img\" text"},
    {"UnknownPicture", nullptr,
     [](PlistValue& c) { setField(c, "sweet", 7, "img", PlistValue::string("s42nosuch.png")); }, 11, 3, 11,
     "Invalid spriteFrameName: s42nosuch.png"},
    {"NoPositions", nullptr, [](PlistValue& c) { c = withoutKey(c, "position"); }, 12, 3, 0,
     "no array under \"position\""},
    {"SixPositions", nullptr, [](PlistValue& c) { c.set("position", firstItems(*c.find("position"), 6)); },
     12, 3, 6, "\"position\" has no entry 6"},
    {"ShadowNotText", nullptr,
     [](PlistValue& c) { setField(c, "position", 0, "shadow_img", PlistValue::integer(3)); }, 12, 3, 11,
     "has no \"shadow_img\" text"},
    {"TwoBottles", nullptr, [](PlistValue& c) { c.set("bottle", firstItems(*c.find("bottle"), 2)); }, 12, 2,
     12, "\"bottle\" has no entry 2"},
    {"BottleHeightNotANumber", nullptr,
     [](PlistValue& c) { setField(c, "bottle", 1, "b_y", PlistValue::string("low")); }, 12, 2, 12,
     "has no whole \"b_y\""},
    {"BottleUnknownPicture", nullptr,
     [](PlistValue& c) { setField(c, "bottle", 0, "img", PlistValue::string("s42nosuch.png")); }, 12, 2, 12,
     "s42nosuch.png"},
};

// Runs the game on one damaged content file per case, with the atlas and the pictures still coming
// from the pack.
class DamagedContent : public WormPlay, public ::testing::WithParamInterface<ContentCase> {
  protected:
    void SetUp() override {
        const ContentCase& c = GetParam();
        std::string text;
        if (c.rawText) {
            text = c.rawText;
        } else {
            // Starts from the pack's own content, so the case's change is the only difference from
            // a good file.
            PlistValue content = packContent();
            c.change(content);
            text = writePlist(content);
        }
        // The file and the search path have to be in place before WormPlay::SetUp(), which opens
        // the game. open() puts the folders of searchFirst ahead of the asset folder, so this copy
        // is found before the pack's.
        fixture.write(kContentFile, text);
        searchFirst = {fixture.path()};
        // Damaged content may well report missing things, so the base class's TearDown() is
        // skipped. The test body checks for "missing" events itself where none are allowed.
        expectNoMissing = false;
        WormPlay::SetUp();
    }

    // Tags 51 to 62 are one for each of the twelve shadows. A sweet given a tag in this range
    // would be counted too, so the count also shows that TagOfAShadow's sweet was not added.
    size_t shadows() const {
        return h.findAll([](Node* n) { return n->getTag() >= 51 && n->getTag() <= 62; }).size();
    }
    // Counts by tag, 1 to 3, so a bottle left out in the middle does not hide the one after it.
    size_t bottles() const {
        size_t n = 0;
        for (int i = 0; i < 3; ++i) n += bottle(i) ? 1 : 0;
        return n;
    }
    // Looks for a part of the text, so a case can name just the telling words of a longer log
    // line.
    bool logged(const std::string& text) const {
        for (const auto* e : h.events("log"))
            if (e->str("text").find(text) != std::string::npos)
                return true;
        return false;
    }

    tuffles::testing::TempDir fixture;
};

}  // namespace

// Checks what was built, then plays on with it: one stray drag, a tap on the worm, and last the
// win, where it can be reached.
TEST_P(DamagedContent, LeavesTheDamagedStepsOutAndPlaysTheRest) {
    const ContentCase& c = GetParam();
    // The counts come first, because sorting takes sweets off the layer.
    EXPECT_EQ(sweets().size(), c.sweets);
    EXPECT_EQ(bottles(), c.bottles);
    EXPECT_EQ(shadows(), c.shadows);
    EXPECT_NE(wormSprite(), nullptr);
    // A case without a log line is one the game must accept in full, so it may not report anything
    // missing.
    if (c.logged) {
        EXPECT_TRUE(logged(c.logged)) << h.traceText();
    } else {
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }

    // A sweet dragged away and back, and the worm touched: nothing breaks.
    if (!sweets().empty()) {
        // The drop point is near the top of the 768 high screen. The wait lets the sweet settle
        // before the next touch.
        dropAt(sweets().front(), {640, 700});
        h.advance(0.7);
    }
    h.tap(kWormPlace.x, kWormPlace.y);
    h.advance(1);

    // With every bottle there, the sweets that could be put on the shelves win the game; no sweets
    // win nothing.
    if (c.sweets == 0) {
        // Waits as long as the win check below allows, so a win that came by mistake would have
        // time to show.
        h.advance(4);
        EXPECT_EQ(winScreen(), nullptr);
    }
    // sortAll() aims at the bottle of each sweet's kind and intoBottle() dereferences that bottle,
    // so all three have to exist. The cases with two bottles therefore stop before this.
    if (c.bottles == 3 && c.sweets > 0) {
        sortAll();
        EXPECT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 4)) << c.sweets << " sweets sorted";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedContent, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ContentCase>& info) {
                             // GoogleTest needs these names unique and made of letters, digits and
                             // underscores, which binds the names in kCases as well.
                             return std::string(info.param.name);
                         });

// Bottles wide enough that the left area and the middle one meet: the left one decides there.
class OverlappingBottles : public WormPlay {
  protected:
    static constexpr const char* kWideBottle = "s42bottleWide.png";
    void SetUp() override {
        PlistValue atlas = *loadPlist(kAtlas);
        // This is a copy, so the added frame reaches the atlas only when the list is set back
        // below.
        PlistValue frames = *atlas.find("frames");
        PlistValue wide = PlistValue::dict();
        // The rectangle just borrows whatever the page shows in that corner; only the size matters
        // here. Source size equals frame size and the offset is zero, so the picture is 400 by 230
        // with no trimmed border.
        wide.set("frame", PlistValue::string("{{0,0},{400,230}}"));
        wide.set("offset", PlistValue::string("{0,0}"));
        wide.set("rotated", PlistValue::boolean(false));
        wide.set("sourceColorRect", PlistValue::string("{{0,0},{400,230}}"));
        wide.set("sourceSize", PlistValue::string("{400,230}"));
        frames.set(kWideBottle, wide);
        atlas.set("frames", frames);
        fixture.write(kAtlas, writePlist(atlas));
        // The page beside the plist, under the name the plist gives it.
        const PlistValue* meta = atlas.find("metadata");
        // A fatal failure here leaves SetUp() before the game is opened, and GoogleTest then skips
        // the test body.
        ASSERT_TRUE(meta);
        std::string page = "iPad/Tuffle/worm/image/" + meta->stringFor("textureFileName");
        auto bytes = FileUtils::instance().readFile(page);
        ASSERT_TRUE(bytes);
        fixture.write(page, std::string(bytes->begin(), bytes->end()));

        PlistValue content = packContent();
        // Both bottles get the wide picture, while the third keeps its own.
        setField(content, "bottle", 0, "img", PlistValue::string(kWideBottle));
        setField(content, "bottle", 1, "img", PlistValue::string(kWideBottle));
        fixture.write(kContentFile, writePlist(content));
        searchFirst = {fixture.path()};
        WormPlay::SetUp();
    }
    // A point in both the left area and the middle one.
    Vec2 inBoth() const {
        // The left area is worked out as ending at 90% of the picture's width and reaching half a
        // height below it. If the left picture starts at x 100 and is 400 wide, its area ends at
        // 460; with the middle picture starting at 400, the point lies halfway between, at 430.
        // Its y is 20 above the higher of the two lower edges, so it clears both.
        Rect left = bottle(0)->getBoundingBox();
        Rect middle = bottle(1)->getBoundingBox();
        float leftAreaRight = left.getMinX() + 0.9f * left.size.width;
        float leftAreaBottom = left.getMinY() - left.size.height / 2;
        Vec2 p{(middle.getMinX() + leftAreaRight) / 2, std::max(middle.getMinY(), leftAreaBottom) + 20};
        // Guards the premise: if the bottles moved apart, the point would no longer lie in both
        // areas and the test would prove nothing.
        EXPECT_LT(middle.getMinX(), leftAreaRight) << "the areas meet";
        EXPECT_TRUE(middle.containsPoint(p));
        return p;
    }
    tuffles::testing::TempDir fixture;
};

// Kind 2 belongs to the middle bottle and kind 3 to the left one, by kBottleKinds. Dropping both
// at the same point shows which bottle decides there.
TEST_F(OverlappingBottles, WhereTwoAreasMeetTheLeftOneJudges) {
    Vec2 p = inBoth();
    dropAt(sweetOfKind(2), p);
    EXPECT_EQ(plays(kBottleSounds[1]), 0u) << "the middle bottle's own sweet is refused there";
    EXPECT_EQ(plays(kWrongSound), 1u);
    // Gives the refused sweet time to return before the next one is picked up.
    h.advance(0.7);
    dropAt(sweetOfKind(3), p);
    EXPECT_EQ(plays(kBottleSounds[0]), 1u) << "the left bottle takes its sweet";
    // One of the twelve is gone: the refused sweet is still on the layer and only the accepted one
    // left it.
    EXPECT_EQ(sweets().size(), 11u);
}

// The shipped content, as the screen shows it: a child sees every sweet whole, can put a finger on
// each without touching another, and can reach a part of every bottle that takes its sweets.
TEST_F(WormPlay, TheShippedContentLetsAChildReachEverySweetAndEveryBottle) {
    const Rect screen(0, 0, 1280, 768);
    std::vector<Rect> covers;
    // The order matters: 0 to 2 are the bottles, 3 is the worm, which the bottle loop below picks
    // by that index, and 4 is the back button.
    for (int i = 0; i < 3; ++i) covers.push_back(bottle(i)->getBoundingBox());
    covers.push_back(wormSprite()->getBoundingBox());
    // A square of 64 around the button's centre, from 32 to 96 across and 659.2 to 723.2 up.
    covers.push_back(Rect(kBackButton.x - 32, kBackButton.y - 32, 64, 64));

    auto shelf = sweets();
    ASSERT_EQ(shelf.size(), 12u);
    for (WormSprite* s : shelf) {
        Rect box = s->getBoundingBox();
        // Two opposite corners are enough, as both rectangles are upright.
        EXPECT_TRUE(screen.containsPoint({box.getMinX(), box.getMinY()}) &&
                    screen.containsPoint({box.getMaxX(), box.getMaxY()}))
            << "sweet " << s->getTag() << " lies wholly on the screen";
        Vec2 centre = s->getPosition();
        // Neighbours may overlap at their edges, but not over a sweet's position, which is where
        // dropAt() puts the finger down.
        for (WormSprite* other : shelf) {
            if (other != s) {
                EXPECT_FALSE(other->getBoundingBox().containsPoint(centre))
                    << "sweet " << other->getTag() << " covers the middle of " << s->getTag();
            }
        }
        for (const Rect& cover : covers) EXPECT_FALSE(cover.intersectsRect(box)) << "sweet " << s->getTag();
        // Tags 1 to 3 find the bottles and 4 the worm, so a sweet with a lower tag would be
        // mistaken for one of them.
        EXPECT_GE(s->getTag(), 5);
    }

    // Each bottle shows on the screen and its aiming point, low in its picture, is taken.
    for (int i = 0; i < 3; ++i) {
        Rect box = bottle(i)->getBoundingBox();
        EXPECT_TRUE(screen.containsPoint({box.getMinX(), box.getMinY()}) &&
                    screen.containsPoint({box.getMaxX(), box.getMaxY()}))
            << "bottle " << i;
        // Starting at i + 1 compares each pair of bottles once and never a bottle with itself.
        for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(box.intersectsRect(bottle(j)->getBoundingBox()));
        EXPECT_FALSE(box.intersectsRect(covers[3])) << "bottle " << i << " and the worm";
        // Takes a sweet of the kind this bottle accepts: 3 for the left, 2 for the middle, 1 for
        // the right. The aiming point is a quarter of the height above the lower edge.
        dropAt(sweetOfKind(kBottleKinds[i]), intoBottle(i));
        EXPECT_EQ(plays(kBottleSounds[i]), 1u) << "bottle " << i;
        // The next sweet is dropped only after this pause, so that the game takes touches again.
        h.advance(0.3);
    }
}

// A sweet whose frame no loaded atlas holds is not made; the log says which frame, and reports the
// failed check by the factory's name and place, as the other steps' failures are reported.
TEST_F(WormPlay, AnUnknownSweetFrameIsReportedWithTheFailedCheckAndMakesNothing) {
    // The missing frame is asked for on purpose, so the base class's check at the end is turned
    // off.
    expectNoMissing = false;
    EXPECT_EQ(WormSprite::createWithSpriteFrameName("s42nosuch.png"), nullptr);
    EXPECT_EQ(h.count("log", "text", "Invalid spriteFrameName: s42nosuch.png"), 1u) << h.traceText();
    // The text holds the function's name, place and line as literals, so it has to change together
    // with the message the factory reports.
    EXPECT_EQ(
        h.count("log", "text",
                "Assert failed in createWithSpriteFrameName (Classes/Tuffle/worm/TuffleWormlayer, line 25)"),
        1u)
        << h.traceText();
}

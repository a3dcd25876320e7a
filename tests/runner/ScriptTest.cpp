/*
 * Checks the script parser on text alone, with no runner or scene. parseScript turns a text into a
 * list of commands, each with its kind, source line, numbers and name, or into one error with a
 * line and a message. The tests cover accepted forms, refused forms, the largest allowed values
 * and the length of error messages. An error leaves the command list empty, so a caller never has
 * half a script to run.
 */
#include <gtest/gtest.h>

#include "Script.h"

using tuffles::CommandKind;
using tuffles::parseScript;

TEST(Script, EveryCommandParses) {
    auto parsed = parseScript(R"(# a comment line
wait 0.5
frames 3
down 1 2
move 3 4   # trailing comment
up 5 6
cancel 7 8
tap 9 10
drag 1 2 3 4 0.25
back
movie-end
quit-confirm
quit-cancel
background
foreground
surface-lost
network on
network off
dump
screenshot main-screen

)");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    // The comment line, the trailing comment and the empty line give no commands, which leaves 19.
    ASSERT_EQ(parsed.commands.size(), 19u);
    EXPECT_EQ(parsed.commands[0].kind, CommandKind::Wait);
    EXPECT_EQ(parsed.commands[0].line, 2);
    EXPECT_EQ(parsed.commands[7].kind, CommandKind::Drag);
    EXPECT_EQ(parsed.commands[7].numbers, (std::vector<double>{1, 2, 3, 4, 0.25}));
    EXPECT_EQ(parsed.commands[15].kind, CommandKind::NetworkOn);
    EXPECT_EQ(parsed.commands[18].name, "main-screen");
}

// A day is the upper limit for time: 86400 s, or 86400 * 60 = 5184000 frames. Hence 5184001 frames
// and 86400.5 s are each just past it, while 1e308 and 99999999999 try values that would overflow
// if converted before being checked.
TEST(Script, MalformedLinesAreNamed) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command"},
        {"tap 10\n", 1, "takes 2 numbers"},
        {"tap 10 20 30\n", 1, "takes 2 numbers"},
        {"wait soon\n", 1, "not a number"},
        {"wait -1\n", 1, "negative"},
        {"frames 1.5\n", 1, "whole number"},
        {"network maybe\n", 1, "'on' or 'off'"},
        {"\n\nscreenshot\n", 3, "one name"},
        {"screenshot ../../etc/x\n", 1, "may not contain"},
        {"drag 1 2 3 4\n", 1, "takes 5 numbers"},
        {"back now\n", 1, "takes 0 numbers"},
        {"frames 99999999999\n", 1, "beyond a day"},
        {"frames 5184001\n", 1, "beyond a day"},
        {"drag 0 0 1 1 1e12\n", 1, "beyond a day"},
        {"wait 1e308\n", 1, "beyond a day"},
        {"wait 86400.5\n", 1, "beyond a day"},
        {"monkey\n", 1, "takes 1 number"},
        {"monkey 2.5\n", 1, "whole number"},
        {"monkey -3\n", 1, "0 to 100000000"},
        {"monkey 1e12\n", 1, "0 to 100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto parsed = parseScript(c.script);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_NE(parsed.error->message.find(c.says), std::string::npos) << parsed.error->message;
        // In the first case "wait 1" is valid and comes before the bad line, yet it is not handed
        // out either.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

// The limits themselves are allowed: each value here is the last one accepted, and 0 is the least
// a monkey may be given.
TEST(Script, TheLongestAllowedRunsParse) {
    auto parsed = parseScript("wait 86400\nframes 5184000\ndrag 0 0 1 1 86400\nmonkey 100000000\nmonkey 0\n");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    EXPECT_EQ(parsed.commands.size(), 5u);
    EXPECT_EQ(parsed.commands[3].kind, CommandKind::Monkey);
}

// Tries the huge word in three places that report it differently: as a number, as a command and as
// a name. Each message must keep at least 60 of its characters, then three dots, and give the full
// length, 10 << 20 = 10485760.
TEST(Script, ErrorsQuoteOnlyTheStartOfHugeWords) {
    const std::string huge(10u << 20, 'x');
    for (const std::string& script : {"tap 1 " + huge + "\n", huge + "\n", "screenshot " + huge + "\n"}) {
        auto parsed = parseScript(script);
        ASSERT_TRUE(parsed.error);
        EXPECT_LT(parsed.error->message.size(), 160u) << parsed.error->message.substr(0, 200);
        EXPECT_NE(parsed.error->message.find(std::string(60, 'x') + "..."), std::string::npos);
        EXPECT_NE(parsed.error->message.find("10485760 characters"), std::string::npos);
    }
}

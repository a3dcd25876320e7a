// The question draw on its own: which word is asked, in which slot, and what the other slots show,
// for word lists of every length the castle can meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "puzzles/castle/ZVCastleLayer.h"

namespace {

using Question = ZVCastleLayer::Question;

// Draws the numbers given, in order.
struct Scripted {
    std::vector<uint32_t> numbers;
    size_t next = 0;
    uint32_t operator()() { return numbers.at(next++); }
};

TEST(QuestionDraw, FollowsTheDrawsAndRedrawsRepeatedWords) {
    struct Case {
        size_t words;
        std::vector<uint32_t> draws;
        int right;
        int asked;
        std::array<int, 3> slots;
    } cases[] = {
        // Right slot 5 % 3 = 2; asked 13 % 9 = 4; slot 0: 4 again, 22 % 9 = 4 again, then 7; slot 1:
        // 16 % 9 = 7 taken, then 1.
        {15, {5, 13, 4, 22, 7, 16, 1}, 2, 4, {7, 1, 4}},
        // Words after the ninth are never drawn: 9 % 9 = 0, 14 % 9 = 5.
        {15, {0, 9, 14, 17}, 0, 0, {0, 5, 8}},
        {9, {1, 8, 8, 3, 2}, 1, 8, {3, 8, 2}},
        // Fewer words: drawn among those there are (5 words: 7 % 5 = 2).
        {5, {3, 7, 2, 12, 4, 5}, 0, 2, {2, 4, 0}},
        // Two words fill two slots; the third stays empty.
        {2, {2, 1, 1, 0}, 2, 1, {0, -1, 1}},
        {1, {4, 6}, 1, 0, {-1, 0, -1}},
        // No words: no word is asked and every slot is empty.
        {0, {4}, 1, 0, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        Scripted draw{c.draws};
        Question q = ZVCastleLayer::drawQuestion(c.words, draw);
        EXPECT_EQ(q.rightPosition, c.right) << c.words << " words";
        EXPECT_EQ(q.questionIndex, c.asked) << c.words << " words";
        EXPECT_EQ(q.slots, c.slots) << c.words << " words";
        EXPECT_EQ(draw.next, c.draws.size()) << c.words << " words: every number was used";
    }
}

TEST(QuestionDraw, SlotsHoldDifferentAskableWordsWithTheRightOneAnywhere) {
    for (size_t words : {15u, 10u, 9u, 8u, 5u, 3u, 2u, 1u}) {
        std::mt19937 source(static_cast<unsigned>(words));
        auto draw = [&source] { return static_cast<uint32_t>(source()); };
        const int askable = static_cast<int>(std::min<size_t>(words, 9));
        std::set<int> asked;
        std::set<int> rightSlots;
        for (int round = 0; round < 300; ++round) {
            Question q = ZVCastleLayer::drawQuestion(words, draw);
            ASSERT_GE(q.rightPosition, 0);
            ASSERT_LT(q.rightPosition, 3);
            ASSERT_EQ(q.slots[static_cast<size_t>(q.rightPosition)], q.questionIndex);
            std::set<int> shown;
            for (int word : q.slots)
                if (word >= 0) {
                    ASSERT_LT(word, askable) << words << " words";
                    shown.insert(word);
                }
            const size_t filled = std::count_if(q.slots.begin(), q.slots.end(), [](int w) { return w >= 0; });
            EXPECT_EQ(filled, std::min<size_t>(3, static_cast<size_t>(askable))) << words << " words";
            EXPECT_EQ(shown.size(), filled) << words << " words: the pictures are different words";
            asked.insert(q.questionIndex);
            rightSlots.insert(q.rightPosition);
        }
        EXPECT_EQ(asked.size(), static_cast<size_t>(askable))
            << words << " words: every askable word comes up";
        EXPECT_EQ(rightSlots.size(), 3u) << words << " words";
    }
}

}  // namespace

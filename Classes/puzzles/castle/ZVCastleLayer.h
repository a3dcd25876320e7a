#pragma once
// The castle word quiz (scene 9): a character climbs a tower of floors. Each question shows and says
// a word and shows three pictures on boards; the matching picture sends a star to the star board,
// walks the character to the next ladder and climbs it while the tower moves down one floor. After
// fifteen climbs the character walks to the middle, a glow turns, and the result panel offers to
// build a new castle.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Armature.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

class ZVCastleLayer : public engine::Layer {
  public:
    static constexpr int kPictureSlots = 3;

    static engine::RefPtr<engine::Scene> scene();
    // Reads the word list.
    ZVCastleLayer();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;

    void addTheCastleFloors();
    void createTheQuestion();
    void selectedTheAnswer(int position);
    void actionThePombyCrawl();
    void actionThePombyFinished();
    void actionTheStarShake(engine::Node* star);
    void gameOver();
    void addTheWinLayer();
    void createTheWinLayer();
    void buttonClickedTheWinLayer(int code);
    void playSound(const std::string& file);
    void menuItemSelected(engine::Ref* sender);
    engine::RefPtr<engine::MenuItemSprite> createZVMenuItemImage(
        const std::string& normalPicture, const std::string& selectedPicture, engine::Vec2 anchor,
        float scaleX, float scaleY, ZVCastleLayer* target, void (ZVCastleLayer::*handler)(engine::Ref*));

    // What a test or a caller may look at.
    const std::vector<std::string>& words() const { return contentArray; }
    int rightSlot() const { return rightPosition; }
    int currentQuestion() const { return questionIndex; }
    // The word index each picture slot shows; -1 for an empty slot.
    const std::array<int, kPictureSlots>& slotWords() const { return slots; }
    int floorsClimbed() const { return floorCount; }
    bool answering() const { return isAnswering; }
    bool gameIsOver() const { return isGameOver; }
    engine::Armature* climberNode() const { return climber; }
    const std::string& idleName() const { return idleAnimation; }

    // The question draw on its own: the right slot, the word asked and the word of every slot, from
    // `count` words of which only the first nine are asked. With fewer than three words the slots
    // without a word of their own stay empty (-1). `draw` gives uniform 32-bit numbers.
    struct Question {
        int rightPosition = 0;
        int questionIndex = 0;
        std::array<int, kPictureSlots> slots{-1, -1, -1};
    };
    template <class Draw>
    static Question drawQuestion(size_t count, Draw&& draw);

  private:
    engine::Node* boardsBatch() const;
    engine::Node* starBoard() const;
    engine::Sprite* picture(int tag) const;
    engine::Node* ladder(int tag) const;
    float currentLadderX() const;
    void runAfter(engine::Node* node, float seconds, void (ZVCastleLayer::*step)());

    std::vector<std::string> contentArray;
    engine::Layer* floorLayer = nullptr;
    engine::Size winSize;
    int floorCount = 0;
    int rightPosition = 0;
    int questionIndex = 0;
    std::array<int, kPictureSlots> slots{-1, -1, -1};
    bool isTouching = false;
    int touchedTag = 0;
    engine::Armature* climber = nullptr;
    float climberScaleX = 1.0f;
    float climberY = 0;
    bool isAnswering = false;
    float floorHeight = 255;
    std::string idleAnimation, moveAnimation, climbAnimation;
    bool isGameOver = false;
};

// Only the first nine words are asked.
inline constexpr int kAskedWords = 9;

template <class Draw>
ZVCastleLayer::Question ZVCastleLayer::drawQuestion(size_t count, Draw&& draw) {
    Question q;
    const auto asked = static_cast<uint32_t>(std::min<size_t>(count, kAskedWords));
    q.rightPosition = static_cast<int>(draw() % kPictureSlots);
    if (asked == 0)
        return q;
    q.questionIndex = static_cast<int>(draw() % asked);
    q.slots[q.rightPosition] = q.questionIndex;
    // Every slot shows a different word; with fewer words than slots the last slots stay empty.
    uint32_t wordsLeft = asked - 1;
    for (int i = 0; i < kPictureSlots; ++i) {
        if (i == q.rightPosition)
            continue;
        if (wordsLeft == 0)
            break;
        int d;
        bool taken;
        do {
            d = static_cast<int>(draw() % asked);
            taken = d == q.questionIndex;
            for (int k = 0; k < i; ++k) taken = taken || q.slots[k] == d;
        } while (taken);
        q.slots[i] = d;
        --wordsLeft;
    }
    return q;
}

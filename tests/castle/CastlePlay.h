#pragma once
// Plays the castle from the scene loader (scene 9) in virtual time: taps pictures and buttons as a
// child would and reads what the layer shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "puzzles/castle/ZVCastleLayer.h"

namespace castletest {

constexpr int kFirstPicture = 11;
constexpr int kLabelTag = 10;
constexpr int kGlowTag = 120;
const engine::Vec2 kBackButton{77, 691};
const engine::Vec2 kContinueButton{500, 120};
constexpr const char* kQuestionSound = "castle/audio/s207_question.mp3";
constexpr const char* kWrongSound = "castle/audio/s207_wrong.mp3";
constexpr const char* kRightSound = "castle/audio/s207_right.mp3";
constexpr const char* kGameOverSound = "castle/audio/castle_gameover.mp3";
constexpr const char* kPanelSound = "winGame/winVoid.mp3";
constexpr const char* kMusic = "castle/audio/bgmusic_castle.mp3";

inline std::string wordSound(const std::string& word) {
    return "castle/content/audio/en_" + word + ".mp3";
}
inline std::string wordPicture(const std::string& word) {
    return "castle/content/pic/" + word + ".png";
}
// The pack's word list, in its order.
inline const std::vector<std::string>& packWords() {
    static const std::vector<std::string> words{"apple", "ball", "banana", "bear", "bird",
                                                "cake",  "car",  "cat",    "dog",  "duck",
                                                "egg",   "fish", "hat",    "milk", "sun"};
    return words;
}
// A word list file whose array holds the entries given, as written.
inline std::string wordListOf(const std::vector<std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
    for (const std::string& entry : entries) xml += entry;
    return xml + "</array></plist>\n";
}
inline std::string stringEntry(const std::string& word) {
    return "<string>" + word + "</string>";
}

class CastlePlay : public tuffles::testing::GamePlay {
  protected:
    // A folder searched before the asset pack, for a test's own word list.
    void useOwnAssets(const std::string& relative, const std::string& contents) {
        own.write(relative, contents);
        engine::FileUtils::instance().setSearchPaths({own.path(), TUFFLES_ASSET_DIR});
    }

    // Opens the castle through the loader, as the main screen does.
    void open() { ASSERT_NE(openThroughLoader(CastleScene, 0, "ZVCastleLayer"), nullptr) << h.traceText(); }

    ZVCastleLayer* castle() const { return dynamic_cast<ZVCastleLayer*>(game()); }
    engine::Node* panel() const { return h.findByClass("MyWinLayer"); }
    engine::Sprite* picture(int slot) const {
        return castle() ? dynamic_cast<engine::Sprite*>(castle()->getChildByTag(kFirstPicture + slot))
                        : nullptr;
    }
    std::string pictureFile(int slot) const {
        engine::Sprite* p = picture(slot);
        return p && p->getTexture() ? p->getTexture()->key() : std::string();
    }
    // The tower: the castle's only child at z-order 2.
    engine::Node* tower() const {
        if (!castle())
            return nullptr;
        for (const auto& child : castle()->getChildren())
            if (child->getZOrder() == 2)
                return child.get();
        return nullptr;
    }
    engine::Label* label() const {
        return castle() ? dynamic_cast<engine::Label*>(castle()->getChildByTag(kLabelTag)) : nullptr;
    }
    std::string askedWord() const {
        return castle()->words()[static_cast<size_t>(castle()->currentQuestion())];
    }
    engine::Vec2 centreOf(int slot) const {
        engine::Rect box = picture(slot)->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    int wrongSlot() const {
        for (int slot = 0; slot < ZVCastleLayer::kPictureSlots; ++slot)
            if (slot != castle()->rightSlot() && picture(slot) && picture(slot)->isVisible())
                return slot;
        return -1;
    }
    void tapSlot(int slot) {
        engine::Vec2 c = centreOf(slot);
        h.tap(c.x, c.y);
    }
    void answerRight() { tapSlot(castle()->rightSlot()); }
    // Answers right and waits for the next question (or the finale) to be ready.
    void climbOnce() {
        answerRight();
        ASSERT_TRUE(waitFor([this] { return !castle()->answering() || castle()->floorsClimbed() >= 15; }, 5));
    }
    // The full star of slot k (1 to 15) on the star board.
    engine::Node* fullStar(int k) const {
        engine::Node* board = castle()->getChildByTag(2);
        engine::Node* stars = board ? board->getChildByTag(2) : nullptr;
        return stars ? stars->getChildByTag(k) : nullptr;
    }
    int litStars() const {
        int lit = 0;
        for (int k = 1; k <= 15; ++k)
            if (fullStar(k) && fullStar(k)->isVisible())
                ++lit;
        return lit;
    }

    tuffles::testing::TempDir own;
};

}  // namespace castletest
